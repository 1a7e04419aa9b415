/*
 * Sets up a pop-up test and restores the globals afterwards. SetUp puts a recording renderer in
 * place of MainRenderer, a texture loader that reads no file, one fixed font, a 1536 screen with
 * no current scene, and reset gameplay params, boosters, money and event bus. It also sends
 * analytics, message boxes and log lines into the fixture's recorders. TearDown undoes these
 * before the save folder goes. Helpers write layout files, show a scene over a parent, tap buttons
 * at their centre, and query bound textures and log lines.
 */
#pragma once
// A pop-up under test: a temporary save folder (layout files and "settings.txt" live there), a
// recording renderer, a small fixed-width font, and recorders for message boxes, game events
// and log lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../common/SaveFolderFixture.h"
#include "Engine/Font/Font.h"
#include "Engine/Render/DrawHelpers.h"
#include "Engine/Render/RecordingRenderer.h"
#include "Engine/Text/Scrambler.h"
#include "Engine/Texture/Texture.h"
#include "Engine/Texture/TextureBinding.h"
#include "game/core/gui/GUIElementRef.h"
#include "Engine/Texture/TextureHost.h"
#include "Platform/Log.h"
#include "Platform/MessageBox.h"
#include "game/core/model/GameplayParams.h"
#include "game/core/events/GameEventBus.h"
#include "game/core/gui/GUIElementRegistry.h"
#include "game/core/scene/BaseScene.h"
#include "game/core/scene/SceneSwitch.h"
#include "game/core/settings/SettingsStore.h"
#include "game/meta/BoosterHost.h"

// Every event the pop-ups send, one line each.
struct EventRecorder : AnalyticsSystem {
  // One line per call, in arrival order. OnBoosterAdded(5, 1, 12, …) gives "added 5 1 12".
  std::vector<std::string> lines;
  // The unnamed int and float arguments are left out of the purchase line.
  void OnPurchaseStarted(const std::string& id, int32_t, float, const LevelWithType& level, int32_t kind,
                         int32_t payment) override {
    lines.push_back("purchase " + id + " " + level.ToString() + " " + std::to_string(kind) + " " +
                    std::to_string(payment));
  }
  void OnResourceSpent(int32_t first, int32_t second, int32_t sink, int32_t item, const LevelWithType&) override {
    lines.push_back("spent " + std::to_string(first) + " " + std::to_string(second) + " " + std::to_string(sink) +
                    " " + std::to_string(item));
  }
  void OnBoosterAdded(int32_t item, int32_t amount, int32_t source, const LevelWithType&) override {
    lines.push_back("added " + std::to_string(item) + " " + std::to_string(amount) + " " + std::to_string(source));
  }
  void OnBoosterUsed(int32_t item, int32_t count, int32_t target, const LevelWithType& level) override {
    lines.push_back("used " + std::to_string(item) + " " + std::to_string(count) + " " + std::to_string(target) +
                    " " + level.ToString());
  }
  void OnRewardedVideoStarted(const LevelWithType&, int32_t placement) override {
    lines.push_back("video started " + std::to_string(placement));
  }
  void OnRewardedVideoWatched(const LevelWithType&, int32_t placement) override {
    lines.push_back("video watched " + std::to_string(placement));
  }
  void OnRewardedVideoFailed(const LevelWithType&, int32_t placement) override {
    lines.push_back("video failed " + std::to_string(placement));
  }
  // Only the step is kept; the second argument is ignored.
  void OnFunnelStep(int32_t step, int32_t) override { lines.push_back("funnel " + std::to_string(step)); }
};

class ShopFixture : public SaveFolderFixture {
 protected:
  // Glyphs 'a' and 'b', 10 x 10 each, no spacing: a text of n letters is 10n wide.
  static constexpr const char* kFixedFont =
      "info spacing=0,0\n"
      "common lineHeight=10 base=8 scaleW=128 scaleH=128\n"
      "page id=0 file=fixed_0.png\n"
      "char id=97 x=0 y=0 width=10 height=10 xoffset=0 yoffset=0 xadvance=10 page=0\n"
      "char id=98 x=10 y=0 width=10 height=10 xoffset=0 yoffset=0 xadvance=10 page=0\n";

  void SetUp() override {
    SaveFolderFixture::SetUp();
    // Saved so TearDown can put the real renderer back.
    savedRenderer = MainRenderer;
    MainRenderer = &renderer;
    BoundTexture = nullptr;
    // Each texture gets glName 7 without reading an image.
    SetTextureLoader([](Texture* t) { t->glName = 7; });
    InitTextureHost();
    // Old fonts go first, so Fonts holds only the fixed font and CurrentFont 0 indexes it.
    DestroyFonts();
    RegisterTexture("fixed_0.png");
    Font* font = new Font();
    font->loadFontText(kFixedFont, "fixed.fnt");
    Fonts.push_back(font);
    CurrentFont = 0;
    ScreenWidth = ScreenHeight = 1536;  // layouts at scale 1
    currentScene = pendingScene = nullptr;
    GUIElementRegistry::DestroyAll();
    ResetGameplayParams();
    boosterHost = BoosterHost{};
    for (int32_t& m : SettingsStore::Money) m = 0;
    GameEventBus::ResetState();
    // The recorder joins the listener list, so game analytics calls arrive as lines in `events`.
    StatListeners::Get()->push_back(&events);
    // Only the title is kept; the message text is dropped.
    SetMessageBoxHandler([this](const std::string& title, const std::string&) { boxes.push_back(title); });
    SetLogCapture([this](const std::string& line) { log.push_back(line); });
  }
  // The capture hooks are cleared first because their lambdas hold `this`.
  void TearDown() override {
    SetLogCapture(nullptr);
    SetMessageBoxHandler(nullptr);
    GameEventBus::ResetState();
    GUIElementRegistry::DestroyAll();
    currentScene = pendingScene = nullptr;
    DestroyFonts();
    DestroyTextures();
    SetTextureLoader(nullptr);
    BoundTexture = nullptr;
    MainRenderer = savedRenderer;
    SaveFolderFixture::TearDown();
  }

  // A layout file of "<GUIControl>" sections, one per "name x0 y0 x1 y1 [texture]" line.
  void WriteLayout(const std::string& file, const std::vector<std::string>& lines) {
    // sscanf returns how many fields matched. With all six, a Texture entry is written; with at
    // least the four coordinates, a Rect entry with the values cut to int. A name alone gives a
    // section with just Name. %95s keeps each string within its 96-byte buffer. "rect_button_play
    // 200 1000 600 1100" becomes Rect = {200, 1000, 600, 1100}.
    std::string text;
    for (const std::string& line : lines) {
      char name[96] = {}, texture[96] = {};
      float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      const int n = std::sscanf(line.c_str(), "%95s %f %f %f %f %95s", name, &x0, &y0, &x1, &y1, texture);
      text += "<GUIControl>\n{\n   Name = {" + std::string(name) + "}\n";
      if (n == 6) text += "   Texture = {" + std::string(texture) + "}\n";
      if (n >= 5)
        text += "   Rect = {" + std::to_string((int)x0) + ", " + std::to_string((int)y0) + ", " +
                std::to_string((int)x1) + ", " + std::to_string((int)y1) + "}\n";
      text += "}\n";
    }
    WritePlain(file, text);
  }
  // Shows the pop-up over `over` as the scene switch would.
  void Show(BaseScene& scene, BaseScene& over) {
    // Parent and current scene are set before Enter, so Enter runs with them in place.
    scene.parent = &over;
    scene.layoutScreenSize = {-1, -1};
    currentScene = &scene;
    scene.Enter();
  }
  // A press and release at the centre of `element`'s rectangle (a button).
  template <class B>
  void Tap(BaseScene& scene, const B* button) {
    // Uses the centre of the unpressed rectangle, so the press lands inside the button.
    const FloatRect r = button->NormalRect();
    Tap(scene, r.Center().x, r.Center().y);
  }
  template <class B>
  void Tap(BaseScene& scene, const GUIElementRef<B>& button) {
    Tap(scene, button.Get());
  }
  // A press and release at one point, with no move between them.
  void Tap(BaseScene& scene, float x, float y) {
    scene.OnTouchDown(x, y);
    scene.OnTouchUp(x, y);
  }
  bool Bound(const std::string& textureName) const {
    Texture* t = FindTexture(textureName);
    // True if the named texture was bound at any point during the renderer's recording.
    for (Texture* b : renderer.boundTextures)
      if (b == t) return true;
    return false;
  }
  int LogLinesWith(const std::string& text) const {
    int n = 0;
    // A line counts once however often the text appears in it.
    for (const std::string& l : log) n += l.find(text) != std::string::npos;
    return n;
  }

  RecordingRenderer renderer;
  Renderer* savedRenderer = nullptr;
  EventRecorder events;
  std::vector<std::string> boxes;
  std::vector<std::string> log;
};
