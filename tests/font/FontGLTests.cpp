// The data set's fonts on a real GL context: the data step renders them, the store and the
// texture host find them, and a title text comes out white with a dark outline.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "Engine/Font/Font.h"
#include "Engine/Render/DrawHelpers.h"
#include "Engine/Store/Store.h"
#include "Engine/Text/ScriptReader.h"
#include "Engine/Texture/TextureHost.h"
#include "GLFixture.h"
#include "Platform/Folders.h"

namespace {

namespace fs = std::filesystem;

class DataFontsGL : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const char* src = std::getenv("PQ_SOURCE_DIR");
    const char* bin = std::getenv("PQ_BINARY_DIR");
    ASSERT_TRUE(src && bin);
    root_ = fs::current_path() / "font_gl_data";
    fs::remove_all(root_);
    fs::create_directories(root_ / "data");
    fs::create_directories(root_ / "save");
    const std::string cmd = std::string("BUILD='") + bin + "' SRC='" + src + "/data-src' OUT='" +
                            (root_ / "data").string() + "' ROOT='" + src + "' bash '" + src +
                            "/tools/data-steps/20-fonts.sh'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }

  void SetUp() override {
    REQUIRE_GL();
    DataFolder() = (root_ / "data").string();
    SaveFolder() = (root_ / "save").string() + "/";
    GetStore().Init();
    InitTextureHost();
    CreateAllTextures();
    std::string desc;
    ASSERT_TRUE(GetStore().ReadText("fonts.desc", desc, true));
    std::vector<std::string> names;
    ASSERT_TRUE(ScriptReader(desc).GetStringList("Fonts", names));
    ASSERT_GE(names.size(), 4u);
    LoadFonts(names);
    SetOutlineFont(0, 1);
    SetOutlineFont(2, 3);
    ResetDrawState();
    ApplyDrawState();
    SetupScreenProjection();
    ApplyDrawState();
    SetBlendMode(kBlendModeAlpha);
    Color blue(0, 0, 0.6f, 1);
    MainRenderer->Clear(&blue);
  }
  void TearDown() override {
    DestroyFonts();
    DestroyTextures();
    BoundTexture = nullptr;
  }

  struct Counts {
    int text = 0, outline = 0, background = 0;
  };
  // Classifies every pixel of a screen rectangle.
  static Counts Count(int x0, int y0, int x1, int y1) {
    Counts c;
    std::vector<uint8_t> px((size_t)(x1 - x0) * (y1 - y0) * 4);
    FlushDrawing();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x0, kWindowH - y1, x1 - x0, y1 - y0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    for (size_t i = 0; i < px.size(); i += 4) {
      const int r = px[i], g = px[i + 1], b = px[i + 2];
      if (r > 220 && g > 220 && b > 220) ++c.text;
      else if (r < 40 && g < 40 && b < 40) ++c.outline;
      else if (r < 10 && g < 10 && b > 140) ++c.background;
    }
    return c;
  }

  static fs::path root_;
};
fs::path DataFontsGL::root_;

TEST_F(DataFontsGL, FourFontsWithGlyphsPagesAndKerning) {
  ASSERT_EQ(Fonts.size(), 4u);
  for (Font* f : Fonts) {
    EXPECT_GT(f->lineHeight, 0);
    ASSERT_FALSE(f->pages.empty());
    ASSERT_NE(f->pages[0], nullptr);
    f->DrawText(u"A", {0, 0}, 1, 1, false, false, false);  // a page loads with its first text
    EXPECT_TRUE(f->pages[0]->IsLoaded());
    for (WChar c : WString(u"Az09!~ÀÿéÖ…€")) EXPECT_NE(f->GetCharInfo(c), nullptr) << (int)c;
    EXPECT_LT(f->GetKerning(u'A', u'V'), 0);
  }
  // The outline font's glyphs are the grown shapes at the same pen advances.
  const CharInfo* a = Fonts[0]->GetCharInfo(u'A');
  const CharInfo* ao = Fonts[1]->GetCharInfo(u'A');
  EXPECT_GT(ao->width, a->width);
  EXPECT_LT(ao->xoffset, a->xoffset);
  EXPECT_EQ(ao->xadvance, a->xadvance);
}

TEST_F(DataFontsGL, TitleTextDrawsWhiteWithDarkOutline) {
  // As the title screen labels its texts: font 0, white, black outline.
  SetFontWithOutline(0, Color(1, 1, 1), Color(0, 0, 0), 0);
  GetCurrentFont()->DrawText(u"Loading…", {320, 120}, 1.0f, 1.0f, true, true, false);
  SetFont(0, Color(1, 1, 1));
  GetCurrentFont()->DrawText(u"Play", {320, 320}, 1.0f, 1.0f, true, true, false);
  EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);

  const Counts outlined = Count(160, 80, 480, 160);
  EXPECT_GT(outlined.text, 300);
  EXPECT_GT(outlined.outline, 300);
  EXPECT_GT(outlined.background, 5000);
  const Counts plain = Count(200, 280, 440, 360);
  EXPECT_GT(plain.text, 200);
  EXPECT_LT(plain.outline, 5);
  // Nothing is drawn away from the texts.
  const Counts empty = Count(0, 200, 640, 260);
  EXPECT_EQ(empty.text + empty.outline, 0);
}

}  // namespace
