#include "game/scenes/startup/ComicsScene.h"

#include <set>

#include <algorithm>

#include "Engine/Anim/SkeletalAnimation.h"
#include "Engine/Font/Font.h"
#include "Engine/Store/LocalizedStrings.h"
#include "Engine/Render/DrawHelpers.h"
#include "Engine/Store/Store.h"
#include "Engine/Text/ScriptReader.h"
#include "Engine/Text/StringUtils.h"
#include "Engine/Texture/TextureHost.h"
#include "Platform/Log.h"
#include "game/core/loop/Frame.h"
#include "game/core/scene/SceneSwitch.h"
#include "game/core/gui/SceneDrawing.h"
#include "game/core/gui/WrappedText.h"
#include "game/core/settings/SettingsStore.h"
#include "game/effects/AnimationNames.h"
#include "game/core/graphics/AnimationRegistry.h"
#include "game/online/Funnel.h"
#include "game/scenes/startup/LoadingScene.h"

namespace {
// A missing picture or skeleton is named once, not on every page or visit.
void LogMissingOnce(const char* what, const std::string& name) {
  static std::set<std::string> logged;
  if (logged.insert(std::string(what) + name).second) LogDebug("Comics: no %s \"%s\"\n", what, name.c_str());
}

Texture* FindPicture(const std::string& name) { return FindTexture(name); }

// The captions read in cream with a dark outline on every page, light or dark.
const Color kCaptionText(0xf6 / 255.0f, 0xe7 / 255.0f, 0xc1 / 255.0f, 1.0f);
const Color kCaptionOutline(0x1a / 255.0f, 0x33 / 255.0f, 0x24 / 255.0f, 1.0f);
constexpr float kCaptionOutlinePctg = 8.0f;
constexpr int kCaptionFont = 0;  // the regular face; its outline companion follows it
// The caption's band in the page's units (the page is 1600 units square at the window's long side).
constexpr float kCaptionBandTop = 370.0f, kCaptionBandBottom = 281.0f, kPageUnits = 1600.0f;
// The widest caption, in the page's units; and the margin kept from the window's sides, as a share
// of its width.
constexpr float kCaptionMostWidth = 1100.0f;
constexpr float kCaptionSideShare = 0.06f;
}  // namespace

FloatRect ComicsCaptionRect(float width, float height) {
  const float unit = std::max(width, height) / kPageUnits;
  const float middle = height / 2;
  const float half = std::min(width * (0.5f - kCaptionSideShare), kCaptionMostWidth * unit / 2);
  return FloatRect(width / 2 - half, middle - kCaptionBandTop * unit, width / 2 + half,
                   middle - kCaptionBandBottom * unit);
}

std::vector<ComicsPage> ParseComicsPages(const std::string& text, Texture* (*find)(const std::string& name)) {
  std::vector<ComicsPage> pages;
  ScriptReader reader(text);
  while (const ScriptReader::Var* block = reader.NextBlock()) {
    if (block->name != "<Page>") continue;
    ScriptReader body(block->value);
    ComicsPage page;
    body.GetString("Animation", page.animation);
    body.GetString("Sequence", page.sequence);
    body.GetFloat("Time", page.time);
    body.GetBool("Looped", page.looped);
    body.GetString("Caption", page.caption);
    if (body.GetString("Back", page.backName) && !page.backName.empty()) {
      page.back = find ? find(page.backName) : nullptr;
      if (!page.back) LogMissingOnce("picture", page.backName);
    }
    pages.push_back(page);
  }
  return pages;
}

std::vector<ComicsPage>& ComicsPages() {
  static std::vector<ComicsPage> pages;
  return pages;
}

void LoadComicsPages(const std::string& fileName) {
  std::string text;
  if (!GetStore().ReadText(fileName, text, true)) return;  // the store names a missing file
  ReplaceControlChars(text);
  std::vector<ComicsPage> pages = ParseComicsPages(text, &FindPicture);
  // Known opaque on loading, a page is copied instead of blended.
  for (ComicsPage& page : pages)
    if (page.back && !page.back->atlas) page.back->measureOpaqueColumns = true;
  ComicsPages().insert(ComicsPages().end(), pages.begin(), pages.end());
}

ComicsScene::ComicsScene() : BaseScene(kSceneId) { name = "comics"; }

ComicsScene& GetComicsScene() {
  static ComicsScene scene;
  return scene;
}

BaseScene& TheComicsScene() { return GetComicsScene(); }

void ComicsScene::StartPage() {
  if (currentPage >= ComicsPages().size()) return;
  const ComicsPage& page = ComicsPages()[currentPage];
  pageTimeLeft = page.time;
  float length = 0;
  if (!PlayAnimation(page.animation, "", page.sequence, page.looped, 0, &length) && !page.animation.empty())
    LogMissingOnce("skeleton", page.animation);
  // Exactly 0: the animation's length (a page without one lasts a single frame).
  if (pageTimeLeft == 0) pageTimeLeft = length;
}

void ComicsScene::NextPage() {
  if (currentPage >= ComicsPages().size()) return;
  const ComicsPage& page = ComicsPages()[currentPage];
  UnregisterAnimation(page.animation, page.sequence);
  ++currentPage;
  StartPage();
}

void ComicsScene::Enter() {
  exited = false;
  LoadAnimationsFile("comics.ani");
  currentPage = 0;
  pageTimeLeft = 0;
  pageOnScreen = SIZE_MAX;
  StartPage();
  if (SettingsStore::FirstLaunch) ReportComicsStarted();
  BaseScene::Enter();
}

void ComicsScene::Leave(bool returningToParent) {
  UnloadAllTextures();
  if (SettingsStore::FirstLaunch) ReportComicsFinished();
  BaseScene::Leave(returningToParent);
}

void ComicsScene::Update() {
  BaseScene::Update();
  if (exited) return;  // the exit transition runs; the pages stay where they are
  pageTimeLeft -= frameStep;
  if (pageTimeLeft <= 0) NextPage();
  if (currentPage >= ComicsPages().size()) OnBack();
}

void ComicsScene::OnTouchUp(float, float) {
  if (!exited) NextPage();
}

bool ComicsScene::OnBack() {
  if (exited) return true;  // one level load, refresh and loader per visit
  exited = true;
  if (SettingsStore::FirstLaunch)
    PrepareLevelStart({1, 0});  // straight into level 1; the map loader if it does not load
  else
    CreateMapLoader();
  SwitchScene(&GetLoadingScene());
  return true;
}

void ComicsScene::Draw(const Color&) {
  if (currentPage >= ComicsPages().size()) return;
  const ComicsPage& page = ComicsPages()[currentPage];
  const Vec2 centre(ScreenWidth * 0.5f, ScreenHeight * 0.5f);
  const Color white(1, 1, 1, 1);
  if (page.back) {
    SetTexture(page.back);
    // Opaque in every column: the page replaces what lies under it, and copying gives the same
    // bytes as blending at full alpha for less work.
    const Texture& back = *page.back;
    const bool opaque = !back.atlas && back.imageWidth > 0 && back.opaqueColumnFrom == 0 &&
                        back.opaqueColumnTo == back.imageWidth - 1;
    if (opaque && AlphaBlendOn()) {
      SetBlendMode(kBlendModeCopy);
      DrawScreenQuad(centre, white);
      RestoreBlend();
    } else {
      DrawScreenQuad(centre, white);
    }
  }
  SkeletalAnimation* animation = FindPlayingAnimation(page.animation, page.sequence);
  if (animation && animation->playing && animation->alpha > 0) {
    animation->position = centre;
    animation->Draw(false, white);
  }
  DrawCaption(page);
  if (layoutAnimation) layoutAnimation->Draw(false, white);
  if (state == kShown && !exited && pageOnScreen != currentPage) {
    pageOnScreen = currentPage;
    LogWhenPresented("comics: page " + std::to_string(currentPage + 1) + " on screen");
  }
}

float ComicsCaptionScale(const std::vector<WString>& captions, const FloatRect& rect) {
  float scale = 0;
  for (const WString& text : captions) {
    if (text.empty()) continue;
    const float s = FitTextInRect(text, rect).scale;
    scale = scale > 0 ? std::min(scale, s) : s;
  }
  return scale;
}

void ComicsScene::DrawCaption(const ComicsPage& page) {
  if (page.caption.empty()) return;
  const WString text = GetLocalizedString(page.caption);
  if (text.empty()) return;
  SetOutlineFont(kCaptionFont, kCaptionFont + 1);
  SetFontWithOutline(kCaptionFont, kCaptionText, kCaptionOutline, kCaptionOutlinePctg);
  const FloatRect rect = ComicsCaptionRect(ScreenWidth, ScreenHeight);
  // Every page's caption at the one size the longest fits at; measured again for another window.
  static FloatRect measuredIn;
  static float scale = 0;
  if (scale <= 0 || rect.Width() != measuredIn.Width() || rect.Height() != measuredIn.Height()) {
    std::vector<WString> captions;
    for (const ComicsPage& p : ComicsPages())
      if (!p.caption.empty()) captions.push_back(GetLocalizedString(p.caption));
    measuredIn = rect;
    scale = ComicsCaptionScale(captions, rect);
  }
  const FittedText fitted = scale > 0 ? FitTextLargest(text, rect, scale) : FitTextInRect(text, rect);
  DrawFitted(fitted);
  // Logged per page ("comics: text caption2 at ..."), for the layout check to find each whole.
  LogTextPlacement(*this, "caption" + std::to_string(currentPage + 1), fitted, rect);
}
