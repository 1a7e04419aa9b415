#pragma once
// The picture story: pages of a background picture with a skeletal animation over it, each shown
// for its time or its animation's length; a tap skips a page. On the first launch the story ends
// in level 1, otherwise on the map.
#include <cstdint>
#include <string>
#include <vector>

#include "game/core/scene/BaseScene.h"

struct Texture;

struct ComicsPage {
  std::string animation;   // skeleton name
  std::string sequence;    // animation within the skeleton
  Texture* back = nullptr; // background picture; none when absent
  std::string backName;    // its name as the file gives it
  std::string caption;     // key of the localised caption drawn over the picture; none when empty
  float time = 0;          // ms; 0: the animation's length
  bool looped = false;
};

// The "<Page>" blocks of a text, in order; other blocks are ignored, missing keys keep their
// defaults. `find` looks the pictures up (FindTexture in the game).
std::vector<ComicsPage> ParseComicsPages(const std::string& text, Texture* (*find)(const std::string& name));

// Reads a pages file through the store and appends its pages to the comics' list.
void LoadComicsPages(const std::string& fileName);
std::vector<ComicsPage>& ComicsPages();

class ComicsScene : public BaseScene {
 public:
  static constexpr int kSceneId = 4;
  size_t currentPage = 0;
  float pageTimeLeft = 0;  // ms
  bool exited = false;     // the story ended (or back was pressed) on this visit
  // The page last named on the screen ("comics: page 2 on screen", once a page is drawn with the
  // curtains open); past the last page: none yet on this visit.
  size_t pageOnScreen = SIZE_MAX;

  ComicsScene();
  void Enter() override;
  void Leave(bool returningToParent) override;
  void Update() override;
  void Draw(const Color& tint) override;
  void OnTouchUp(float x, float y) override;
  bool OnBack() override;

  void StartPage();
  void NextPage();

 private:
  void DrawCaption(const ComicsPage& page);
};

// Where a page's caption is fitted in a W x H window: the band the page's moving parts keep clear
// (281 to 370 units of 1600 over the middle, at the window's long side), as wide as the window
// less a margin on each side, never wider than the page's middle on a wide window.
FloatRect ComicsCaptionRect(float width, float height);
// The one scale every caption of a comic is drawn at in `rect`: the largest at which each of them
// fits there (broken into lines where that draws it larger), with the current font; 0 for none.
float ComicsCaptionScale(const std::vector<WString>& captions, const FloatRect& rect);

ComicsScene& GetComicsScene();
