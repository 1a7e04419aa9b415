/*
 * Test fixture that swaps the renderer for a recording one, turns texture loading into a stub, and
 * parses hand-written font files into the global Fonts registry.
 */
#include "FontFixture.h"

#include "Engine/Render/DrawHelpers.h"
#include "Engine/Texture/Texture.h"
#include "Engine/Texture/TextureHost.h"

// Four glyphs and one kerning pair (A then B, -1) on one 256x128 page. The page file is quoted
// here, and the parser is expected to strip the quotes.
const char* const kSmallFont =
    "info face=\"Small\" size=20 spacing=1,0 outline=0\n"
    "common lineHeight=40 base=30 scaleW=256 scaleH=128 pages=1\n"
    "page id=0 file=\"small_0.png\"\n"
    "chars count=5\n"
    "char id=65 x=0 y=0 width=8 height=20 xoffset=3 yoffset=5 xadvance=10 page=0\n"
    "char id=66 x=10 y=0 width=6 height=22 xoffset=1 yoffset=4 xadvance=9 page=0\n"
    "char id=86 x=20 y=0 width=9 height=20 xoffset=0 yoffset=5 xadvance=9 page=0\n"
    "char id=88 x=40 y=0 width=50 height=20 xoffset=0 yoffset=0 xadvance=52 page=0\n"
    "kerning first=65 second=66 amount=-1\n";

// Two glyphs, 'a' and 'b', on a 128x128 page whose file name is unquoted.
const char* const kFixedFont =
    "info spacing=0,0\n"
    "common lineHeight=10 base=8 scaleW=128 scaleH=128\n"
    "page id=0 file=fixed_0.png\n"
    "char id=97 x=0 y=0 width=10 height=10 xoffset=0 yoffset=0 xadvance=10 page=0\n"
    "char id=98 x=10 y=0 width=10 height=10 xoffset=0 yoffset=0 xadvance=10 page=0\n";

namespace {
// Pages "load" without pixels: a device name is all the draw path looks at.
void FakeLoad(Texture* t) { t->glName = 7; }
}  // namespace

// The previous renderer is saved so TearDown can put it back. Fonts and registry state from an
// earlier test are cleared before each test.
void FontTest::SetUp() {
  renderer = std::make_unique<RecordingRenderer>();
  savedRenderer = MainRenderer;
  MainRenderer = renderer.get();
  BoundTexture = nullptr;
  SetTextureLoader(&FakeLoad);
  InitTextureHost();
  DestroyFonts();
  CurrentFont = 0;
  FontsLoaded = false;
}

void FontTest::TearDown() {
  DestroyFonts();
  DestroyTextures();
  SetTextureLoader(nullptr);
  BoundTexture = nullptr;
  MainRenderer = savedRenderer;
}

// Both page images are registered on every call, whichever one the text names, so a page line can
// find its texture. An unregistered name such as "missing.png" leaves its page null. The Font goes
// into Fonts, which DestroyFonts empties in TearDown.
Font* FontTest::AddFont(const std::string& text) {
  // Page images are known to the texture host before fonts load, as in the game.
  RegisterTexture("small_0.png");
  RegisterTexture("fixed_0.png");
  Font* font = new Font();
  font->loadFontText(text, "test.fnt");
  Fonts.push_back(font);
  return font;
}
