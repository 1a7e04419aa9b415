#pragma once
// The first scene of every run: drives the game loader one stage per frame behind splash and
// title pictures, starts the menu music, then hands over to the first real scene.
#include <string>

#include "game/core/scene/BaseScene.h"

struct Texture;
class GameLoader;

class TitleScreen : public BaseScene {
 public:
  static constexpr int kSceneId = 27;
  int splashIndex = 0;
  float splashTime = -1.0f;  // ms left for the splash on screen; <= 0: none showing
  int splashOnScreen = 0;    // the splash last named on the screen ("titlescreen: splash 1 on screen")
  GameLoader* loader = nullptr;  // the game loader; tests drive a fake one

  TitleScreen();
  void Suspend() override;
  void Update() override;
  void Draw(const Color& tint) override;
  // Nothing up front: the loading bar's pictures load when the overlay first draws them, after
  // the splash, so the first frame waits for no picture but the splash.
  void LoadTextures() override {}
  void PrefetchOpening() override { PrefetchOpeningSound(); }
  void UnloadTextures() override;
  void LoadLayout(bool initial) override;
  void OnTouchUp(float, float) override {}
  bool OnBack() override { return false; }

  // One splash step: count down, then move to the next picture (1500 ms; +3000 ms for the first
  // in full screen) or end the row at the first missing one.
  void AdvanceSplash();
  Texture* CurrentPicture() const;

  // Pure helpers, tested without GL.
  static FloatRect CoverTexRect(float width, float height);
};

BaseScene* TitleScene();
TitleScreen& GetTitleScreen();

// Tests replace the picture lookup ("splash<N>.jpg", "titlescreen.jpg").
void SetTitlePictureLookup(Texture* (*lookup)(const std::string& name));
