// The on-screen notice: how long it stands and fades, where its banner goes, and which way the
// game's message boxes take before and after the fonts are loaded.
#include "game/core/gui/OnScreenNotice.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "Engine/Font/Font.h"
#include "Platform/MessageBox.h"

namespace {

TEST(OnScreenNotice, StandsThenFadesAndAShowStartsAgain) {
  notice::Clear();
  EXPECT_FALSE(notice::Shown());
  notice::Show("No connection", "Try again later.");
  EXPECT_TRUE(notice::Shown());
  notice::Update(notice::kShowMs - notice::kFadeMs);
  EXPECT_FLOAT_EQ(notice::Alpha(notice::kFadeMs), 1.0f);
  EXPECT_FLOAT_EQ(notice::Alpha(notice::kFadeMs / 2), 0.5f);
  notice::Update(notice::kFadeMs / 2);
  EXPECT_TRUE(notice::Shown());
  notice::Show("No video", "Later.");  // a new message stands its full time
  notice::Update(notice::kShowMs - 1);
  EXPECT_TRUE(notice::Shown());
  notice::Update(1);
  EXPECT_FALSE(notice::Shown());
  notice::Update(-50);  // a clock step back never brings it back
  EXPECT_FALSE(notice::Shown());
}

TEST(OnScreenNotice, BannerNearTheTopCentredAndCapped) {
  struct Case {
    float w, h;
    FloatRect want;
  } cases[] = {
      {1000, 800, {150, 32, 850, 224}},
      {2560, 1440, {830, 57.6f, 1730, 273.6f}},  // capped at 900 x 216
      // A tall window: the shape of the wide window of its sides, as wide as its width allows
      // (at 0.7 of its width and a quarter of its height the message broke into three lines).
      {800, 1280, {32, 51.2f, 768, 243.2f}},
      {600, 1400, {24, 56, 576, 200}},
  };
  for (const Case& c : cases) {
    const FloatRect r = notice::PanelRect(c.w, c.h);
    EXPECT_FLOAT_EQ(r.x0, c.want.x0);
    EXPECT_FLOAT_EQ(r.y0, c.want.y0);
    EXPECT_FLOAT_EQ(r.x1, c.want.x1);
    EXPECT_FLOAT_EQ(r.y1, c.want.y1);
  }
}

TEST(OnScreenNotice, PanelKeepsClearOfButtons) {
  const FloatRect panel = notice::PanelRect(1000, 800);  // 150,32 850,224
  // Nothing under it, or buttons beside it: it stays.
  const FloatRect side(900, 40, 980, 120);
  EXPECT_FLOAT_EQ(notice::PanelClearOf(panel, 800, {side}).y0, 32);
  // A close button and a bar counter under it: it goes down past the lower one.
  const FloatRect r = notice::PanelClearOf(panel, 800, {side, {820, 100, 880, 160}, {600, 0, 700, 40}});
  EXPECT_GE(r.y0, 160);
  EXPECT_LE(r.y0, 160 + 8);
  EXPECT_FLOAT_EQ(r.Height(), panel.Height());
  // No free place on the screen: its own place.
  EXPECT_FLOAT_EQ(notice::PanelClearOf(panel, 800, {{0, 0, 1000, 800}}).y0, 32);
}

TEST(OnScreenNotice, MessageBoxesWaitForTheFonts) {
  setenv("PQ_NO_MESSAGEBOX", "1", 1);  // the system box is never opened here
  notice::Clear();
  notice::InstallAsMessageBoxHandler();
  FontsLoaded = false;
  ShowMessageBox("Pebblequest", "OpenGL could not be started on this display.");
  EXPECT_FALSE(notice::Shown());  // before the fonts: the system box's way
  SetMessageBoxHandler(nullptr);
}

}  // namespace
