// The system's message box, for messages before the game can draw: SDL's own box first (no helper
// program on X11), then the helper, and the message on standard error where neither shows. The
// ways are recorders here: no test ever opens a box.
#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/Log.h"
#include "Platform/MessageBox.h"

namespace {
// The switch every test run sets, taken off while recorders stand in for the boxes.
class WithoutTheSwitch {
 public:
  WithoutTheSwitch() {
    for (auto& [name, value] : saved_) {
      if (const char* v = getenv(name)) value = v;
      unsetenv(name);
    }
  }
  ~WithoutTheSwitch() {
    for (auto& [name, value] : saved_)
      if (value) setenv(name, value->c_str(), 1);
  }

 private:
  std::pair<const char*, std::optional<std::string>> saved_[2] = {{"PQ_NO_MESSAGEBOX", {}}, {"CI", {}}};
};
}  // namespace

TEST(SystemMessageBox, SdlsOwnBoxFirstThenTheHelperThenStandardErrorOnly) {
  const std::vector<SystemMessageBoxWay> system = SystemMessageBoxWays();
  ASSERT_EQ(system.size(), 2u);
  EXPECT_STREQ(system[0].name, "SDL on X11");
  EXPECT_STREQ(system[1].name, "zenity");

  struct Case {
    const char* what;
    bool sdlShows, helperShows;
    std::vector<std::string> tried;
    bool shown;
  } cases[] = {
      {"SDL's own box", true, true, {"SDL on X11"}, true},
      {"no box on X11: the helper", false, true, {"SDL on X11", "zenity"}, true},
      {"neither", false, false, {"SDL on X11", "zenity"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> tried;
    const auto way = [&tried](const char* name, bool shows) {
      return SystemMessageBoxWay{name, [&tried, name, shows](const std::string& title, const std::string& text,
                                                             std::string& why) {
                                   EXPECT_EQ(title + "|" + text, "Pebblequest|Pebblequest is already running.");
                                   tried.push_back(name);
                                   why = std::string(name) + " failed";
                                   return shows;
                                 }};
    };
    SetSystemMessageBoxWays({way("SDL on X11", c.sdlShows), way("zenity", c.helperShows)});
    std::vector<std::string> lines;
    SetLogCapture([&](const std::string& line) { lines.push_back(line); });
    bool shown = false;
    {
      WithoutTheSwitch off;
      shown = ShowSystemMessageBox("Pebblequest", "Pebblequest is already running.");
    }
    SetLogCapture(nullptr);
    SetSystemMessageBoxWays({});
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(tried, c.tried);
    if (!c.shown) {
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_EQ(lines[0], "MessageBox: not shown (SDL on X11: SDL on X11 failed; zenity: zenity failed)\n");
    }
  }

  // With the switch (every test run), nothing is tried.
  std::vector<std::string> tried;
  SetSystemMessageBoxWays({{"SDL on X11", [&](const std::string&, const std::string&, std::string&) {
                              tried.push_back("SDL on X11");
                              return true;
                            }}});
  setenv("PQ_NO_MESSAGEBOX", "1", 1);
  EXPECT_FALSE(ShowSystemMessageBox("Pebblequest", "text"));
  SetSystemMessageBoxWays({});
  EXPECT_TRUE(tried.empty());
}

// The box's text in lines no longer than its width, broken between words; the lines the message
// has stay, and a folder's path longer than a line is broken after its "/"s.
TEST(SystemMessageBox, TheMessageIsBrokenIntoLinesOfTheBoxsWidth) {
  const std::string folder = "/home/a-player-with-a-long-name/.local/share/Fernhollow/pebblequest/";
  const std::string running = "Pebblequest is already running.\n\nAnother copy of the game is using the save folder " +
                              folder + "; only one copy can run at a time. Switch to it, or close it before starting "
                              "the game again.";
  struct Case {
    const char* what;
    std::string text;
    size_t width;
    std::string lines;
  } cases[] = {
      {"short: as it is", "Pebblequest is already running.", 60, "Pebblequest is already running."},
      {"a line's words", "OpenGL could not be started on this display.", 20,
       "OpenGL could not be\nstarted on this\ndisplay."},
      {"its own lines and empty ones stay", "one two three\n\nfour", 9, "one two\nthree\n\nfour"},
      {"a path after its slashes", "in /aaaa/bbbb/cccc/dd here", 10, "in /aaaa/\nbbbb/cccc/\ndd here"},
      {"no slash: at the width", "abcdefghijkl mn", 5, "abcde\nfghij\nkl mn"},
      {"characters, not bytes", "\xc3\xa9t\xc3\xa9 \xc3\xa9t\xc3\xa9", 7, "\xc3\xa9t\xc3\xa9 \xc3\xa9t\xc3\xa9"},
  };
  for (const Case& c : cases) EXPECT_EQ(BreakMessageLines(c.text, c.width), c.lines) << c.what;

  // The game's two refusals as the box gets them: every line within the width, no word lost.
  for (const std::string& text : {running, std::string("OpenGL could not be started on this display.")}) {
    std::string shown;
    SetSystemMessageBoxWays({{"SDL on X11", [&](const std::string&, const std::string& lines, std::string&) {
                               shown = lines;
                               return true;
                             }}});
    {
      WithoutTheSwitch off;
      EXPECT_TRUE(ShowSystemMessageBox("Pebblequest", text));
    }
    SetSystemMessageBoxWays({});
    std::string words, line;
    size_t longest = 0;
    for (std::istringstream in(shown); std::getline(in, line);) longest = std::max(longest, line.size());
    EXPECT_LE(longest, kMessageBoxLineLength) << shown;
    for (char c : shown) words += c == '\n' ? ' ' : c;
    std::string joined;
    for (char c : text) joined += c == '\n' ? ' ' : c;
    const auto squeeze = [](std::string s) {
      std::string out;
      for (char c : s)
        if (c != ' ') out += c;
      return out;
    };
    EXPECT_EQ(squeeze(words), squeeze(joined));
  }
  EXPECT_NE(running.find(folder), std::string::npos);
}
