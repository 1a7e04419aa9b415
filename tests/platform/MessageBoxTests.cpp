// The system's message box, for messages before the game can draw: SDL's own box first (no helper
// program on X11), then the helper, and the message on standard error where neither shows. The
// ways are recorders here: no test ever opens a box.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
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
