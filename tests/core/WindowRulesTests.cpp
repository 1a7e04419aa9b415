#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "Platform/IniFile.h"
#include "Platform/Window.h"
#include "game/core/model/LevelWithType.h"
#include "game/core/model/TileSize.h"

TEST(WindowSize, DefaultAndIniRules) {
  struct Case {
    int sw, sh, iniW, iniH, w, h;
  } cases[] = {
      {1280, 1024, 0, 0, 1024, 768},  {1920, 1080, 0, 0, 1536, 864}, {1920, 1080, 800, 0, 1536, 864},
      {1920, 1080, 800, 600, 800, 600}, {1366, 768, 0, 0, 1092, 614}, {1920, 1080, 4000, 3000, 1920, 1080},
      // Below 320 x 240 the ini size is absent: a 1 x 1 window never gets past loading.
      {1920, 1080, 1, 1, 1536, 864},    {1920, 1080, 319, 600, 1536, 864}, {1920, 1080, 800, 239, 1536, 864},
      {1920, 1080, 320, 240, 320, 240},
  };
  for (const Case& c : cases) {
    WindowSize s = ComputeWindowSize(c.sw, c.sh, c.iniW, c.iniH);
    EXPECT_EQ(s.width, c.w) << c.sw << "x" << c.sh << " ini " << c.iniW << "x" << c.iniH;
    EXPECT_EQ(s.height, c.h);
    EXPECT_GE(s.left, 0);
    EXPECT_GE(s.top, 0);
    // The whole window on the screen.
    EXPECT_LE(s.left + s.width, c.sw) << c.sw << "x" << c.sh << " ini " << c.iniW << "x" << c.iniH;
    EXPECT_LE(s.top + s.height, c.sh) << c.sw << "x" << c.sh << " ini " << c.iniW << "x" << c.iniH;
  }
}

// A window opens 10 px off the screen's corner; one that would then reach past the right or bottom
// edge comes nearer, so it shows whole: clamped to the screen it fills it from 0, 0.
TEST(WindowSize, AWindowStaysWholeOnTheScreen) {
  const struct {
    const char* what;
    int sw, sh, iniW, iniH, left, top;
  } cases[] = {
      {"room to spare", 1920, 1080, 1280, 800, 10, 10},
      {"the default size", 1280, 1024, 0, 0, 10, 10},
      {"clamped to the screen", 1920, 1080, 4000, 3000, 0, 0},
      {"clamped across only", 1600, 1000, 2000, 800, 0, 10},
      {"5 px to spare", 1280, 1024, 1275, 1019, 5, 5},
      {"exactly 10 px to spare", 1280, 1024, 1270, 1014, 10, 10},
      {"an unknown screen", 0, 0, 800, 600, 10, 10},
  };
  for (const auto& c : cases) {
    const WindowSize s = ComputeWindowSize(c.sw, c.sh, c.iniW, c.iniH);
    EXPECT_EQ(s.left, c.left) << c.what;
    EXPECT_EQ(s.top, c.top) << c.what;
  }
}

// Every size given in the ini that the window cannot take is named once and ignored: negative,
// zero, tiny, half given or not a number; no size at all says nothing.
TEST(WindowSize, AnIniSizeTheWindowCannotTakeIsNamed) {
  struct Case {
    const char* ini;
    int w, h;
    bool named;
  } cases[] = {
      {"", 0, 0, false},
      {"[Window]\nWidth=800\nHeight=600\n", 800, 600, false},
      {"[Window]\nWidth=320\nHeight=240\n", 320, 240, false},
      {"[Window]\nWidth=-800\nHeight=-600\n", 0, 0, true},
      {"[Window]\nWidth=0\nHeight=0\n", 0, 0, true},
      {"[Window]\nWidth=100\nHeight=80\n", 0, 0, true},
      {"[Window]\nWidth=800\n", 0, 0, true},
      {"[Window]\nWidth=big\nHeight=tall\n", 0, 0, true},
      {"[Services]\nWidth=5\n", 0, 0, false},
  };
  for (const Case& c : cases) {
    IniFile ini;
    ini.Parse(c.ini);
    int w = -1, h = -1;
    const std::string line = ReadIniWindowSize(ini, w, h);
    EXPECT_EQ(w, c.w) << c.ini;
    EXPECT_EQ(h, c.h) << c.ini;
    EXPECT_EQ(!line.empty(), c.named) << c.ini;
    if (c.named) {
      EXPECT_NE(line.find("Pebblequest.ini size"), std::string::npos) << line;
    }
  }
}

// The line says what is wrong with the size as it was written, and a size larger than the screen
// is clamped with a line.
TEST(WindowSize, TheLineSaysWhatIsWrong) {
  struct Case {
    const char* ini;
    const char* said;
  } cases[] = {
      {"[Window]\nWidth=abc\nHeight=600\n", "Width \"abc\" is not a number; using the default size"},
      {"[Window]\nWidth=1000\n", "Height is not given; using the default size"},
      {"[Window]\nHeight=700\n", "Width is not given; using the default size"},
      {"[Window]\nWidth=big\nHeight=-\n", "Width \"big\" is not a number, Height \"-\" is not a number"},
      {"[Window]\nWidth=100\nHeight=80\n", "size 100 x 80 is below 320 x 240"},
  };
  for (const Case& c : cases) {
    IniFile ini;
    ini.Parse(c.ini);
    int w = -1, h = -1;
    const std::string line = ReadIniWindowSize(ini, w, h);
    EXPECT_NE(line.find(c.said), std::string::npos) << c.ini << " said: " << line;
    EXPECT_EQ(line.find(" 0 x"), std::string::npos) << line;
  }
  EXPECT_EQ(IniWindowSizeClampedLine(1920, 1080, 40000, 30000),
            "Window: Pebblequest.ini size 40000 x 30000 is larger than the screen 1920 x 1080; clamped to 1920 x 1080\n");
  EXPECT_NE(IniWindowSizeClampedLine(1920, 1080, 800, 1200).find("clamped to 800 x 1080"), std::string::npos);
  EXPECT_EQ(IniWindowSizeClampedLine(1920, 1080, 1920, 1080), "");
  EXPECT_EQ(IniWindowSizeClampedLine(1920, 1080, 100, 100000), "");  // not taken: the default size
}

TEST(DisplayMode, DepthThenWidthThenHeightFirstOfEqualsWins) {
  EXPECT_EQ(SelectDisplayModeIndex({}), 0);
  EXPECT_EQ(SelectDisplayModeIndex({{16, 1920, 1080}, {32, 800, 600}, {32, 1024, 768}, {24, 4000, 3000}}), 2);
  EXPECT_EQ(SelectDisplayModeIndex({{32, 1024, 600}, {32, 1024, 768}, {32, 1024, 768}}), 1);
}

// Only an error that means the game's own window is gone ends the game; one about another window
// or a library's request is not its end.
TEST(DisplayLost, OnlyTheGamesWindowGoneEndsTheGame) {
  const unsigned long game = 0x2400007, other = 0x2600003;
  const int glx = 160;  // GLX's first error code
  struct Case {
    const char* what;
    int code;
    unsigned long resource, window;
    bool ends;
  } cases[] = {
      {"BadWindow, the game's", 3, game, game, true},
      {"BadDrawable, the game's", 9, game, game, true},
      {"BadWindow, another window", 3, other, game, false},
      {"BadDrawable, another drawable", 9, other, game, false},
      {"BadWindow, the game's window unknown", 3, other, 0, true},
      {"BadMatch about the game's window", 8, game, game, false},
      {"BadAccess (a library's grab)", 10, other, game, false},
      {"BadAlloc", 11, 0, game, false},
      {"GLXBadDrawable, the game's", glx + 2, game, game, true},
      {"GLXBadDrawable, another", glx + 2, other, game, false},
      {"GLXBadWindow, the game's", glx + 12, game, game, true},
      {"GLXBadCurrentWindow", glx + 5, 0, game, true},
      {"GLXBadCurrentDrawable", glx + 11, 0, game, true},
      {"GLXBadContext", glx + 0, game, game, false},
      {"another extension's error", 200, game, game, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(XErrorMeansWindowGone(c.code, c.resource, c.window, glx), c.ends) << c.what;
  EXPECT_FALSE(XErrorMeansWindowGone(glx + 5, 0, game, -1)) << "no GLX: its codes mean nothing";
  // The game has a second context, the GL worker's, current on a hidden window of its own: a
  // current drawable lost is the game's window only where that is the one current.
  const unsigned long workerWindow = 0x2400012;
  struct Current {
    const char* what;
    int code;
    unsigned long current;
    bool ends;
  } currents[] = {
      {"GLXBadCurrentWindow on the frame thread", glx + 5, game, true},
      {"GLXBadCurrentDrawable on the frame thread", glx + 11, game, true},
      {"GLXBadCurrentWindow on the worker", glx + 5, workerWindow, false},
      {"GLXBadCurrentDrawable on the worker", glx + 11, workerWindow, false},
      {"GLXBadCurrentDrawable, the current one unknown", glx + 11, 0, true},
      {"BadWindow about the game's window, met on the worker", 3, workerWindow, true},
  };
  for (const Current& c : currents)
    EXPECT_EQ(XErrorMeansWindowGone(c.code, c.code == 3 ? game : 0, game, glx, c.current), c.ends) << c.what;
}

TEST(CursorSize, HalfCellAgainstSteps) {
  struct Case {
    float cell;
    int size;
  } cases[] = {{10, 32}, {64, 32}, {65, 48}, {100, 64}, {192, 96}, {193, 128}, {250, 128}};
  for (const Case& c : cases) EXPECT_EQ(CursorSizeForCell(c.cell), c.size) << c.cell;
}

TEST(TileSize, MarginsAndSquareScreens) {
  // Wide screens: the seven cells alone would fill the height; the board and its frame fit.
  EXPECT_FLOAT_EQ(ComputeTileSizeFor(1536, 864), 114.0f);         // (864 - 8) / 7.5 = 114.1
  EXPECT_FLOAT_EQ(ComputeTileSizeFor(1920, 1080), 141.0f);        // margin 8: (1080 - 16) / 7.5 = 141.9
  // Near square (768/1024 = 0.75 > 0.74 takes 0.9 of 108 and 145), the HUD's columns of 284 / 1536
  // of the height at both ends leave less: (1024 - 2 x 142 - 8) / 7.625 = 96,
  // (1280 - 2 x 189.3 - 8) / 7.625 = 117.2.
  EXPECT_FLOAT_EQ(ComputeTileSizeFor(1024, 768), 96.0f);
  EXPECT_FLOAT_EQ(ComputeTileSizeFor(1280, 1024), 117.0f);
  EXPECT_FLOAT_EQ(ComputeTileSizeFor(1024, 1280), 108.0f);  // tall: bars of 334: (1280 - 445.3 - 8) / 7.625
  EXPECT_FLOAT_EQ(ComputeTileSizeFor(0, 0), 0.0f);
  // The seven rows (6.85 cells: they narrow towards the top) and the frame's band (0.32 of a cell
  // outside them on each side) stay inside the window on every shape.
  for (auto [w, h] : {std::pair{1280, 800}, {1920, 1080}, {1024, 768}, {1280, 1024}, {800, 1280}, {2560, 1080}}) {
    const float cell = ComputeTileSizeFor(w, h);
    EXPECT_LE(cell * (6.85f + 2 * 0.32f), std::min(w, h)) << w << "x" << h;
  }
}

TEST(LevelWithType, TextFormRoundTrips) {
  struct Case {
    LevelWithType key;
    const char* text;
  } cases[] = {{{1, 0}, "level001"}, {{42, 1}, "alchemy042"}, {{7, 2}, "level007branch"},
               {{1234, 0}, "level1234"}, {{3, 3}, "comics003"}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.key.ToString(), c.text);
    EXPECT_EQ(LevelWithType::Parse(c.text), c.key) << c.text;
  }
  EXPECT_EQ(LevelWithType::Parse("level012.lvl"), LevelWithType(12, 0));
  EXPECT_EQ(LevelWithType::Parse("bogus"), LevelWithType(-1, 0));
  EXPECT_EQ(LevelWithType::Parse("level99999999999"), LevelWithType(2147483647, 0));
}
