/*
 * Checks that the command-line parser recognises the logging and drawing switches and returns
 * everything it does not know, and that the event log listener writes one captured line per bus
 * event. The event test resets the bus before and after, and routes log output into a local vector
 * until the capture is cleared.
 */
#include "game/core/events/EventLogListener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Log.h"
#include "game/core/events/GameEventBus.h"
#include "game/app/CommandLine.h"

namespace {

TEST(CommandLineTest, LogOptionsAreKnownOthersReturned) {
  std::vector<std::string> unknown;
  EXPECT_FALSE(ParseCommandLine({}, unknown).logEvents);
  EXPECT_TRUE(ParseCommandLine({"--log-events"}, unknown).logEvents);
  EXPECT_TRUE(ParseCommandLine({"--log-textures"}, unknown).logTextures);
  EXPECT_FALSE(ParseCommandLine({"--log-events"}, unknown).logTextures);
  EXPECT_TRUE(ParseCommandLine({"--log-frame-times"}, unknown).logFrameTimes);
  EXPECT_FALSE(ParseCommandLine({"--log-textures"}, unknown).logFrameTimes);
  EXPECT_TRUE(unknown.empty());
  // "--log" is not one of the known switches, so both words come back as unknown and no logging
  // flag is set.
  EXPECT_FALSE(ParseCommandLine({"--log", "x"}, unknown).logEvents);
  EXPECT_EQ(unknown, (std::vector<std::string>{"--log", "x"}));
}

TEST(CommandLineTest, DrawingOptions) {
  std::vector<std::string> unknown;
  const CommandLineOptions o = ParseCommandLine({"--trace-draws", "120", "--no-layer-cache", "--check-layer-cache"}, unknown);
  EXPECT_EQ(o.traceDrawsFrame, 120);
  EXPECT_TRUE(o.noLayerCache);
  EXPECT_TRUE(o.checkLayerCache);
  EXPECT_TRUE(unknown.empty());
  EXPECT_EQ(ParseCommandLine({"--trace-draws", "0"}, unknown).traceDrawsFrame, 0);
  EXPECT_EQ(unknown, (std::vector<std::string>{"--trace-draws 0"}));
  EXPECT_FALSE(ParseCommandLine({}, unknown).noLayerCache);
}

TEST(EventLogTest, OneLinePerEventFromOneListener) {
  GameEventBus::ResetState();
  std::vector<std::string> lines;
  SetLogCapture([&](const std::string& line) { lines.push_back(line); });
  AttachEventLog();
  // A second attach adds no listener: the shared list still holds one entry.
  AttachEventLog();  // attached once
  EXPECT_EQ(StatListeners::Get()->size(), 1u);
  LevelSnapshot s;
  s.levelKey = "level001";
  s.progressPercent = 50;
  GameEventBus::BroadcastFunnelStep(3, 12);
  GameEventBus::NotifyLevelProgress(50, s, false);
  GameEventBus::NotifySessionCount(2);
  SetLogCapture(nullptr);
  GameEventBus::ResetState();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "event: FunnelStep 3 12\n");
  // rfind at position 0 only tests the line's start, so whatever follows the level key is not
  // checked.
  EXPECT_EQ(lines[1].rfind("event: LevelProgress 50 level001", 0), 0u) << lines[1];
  EXPECT_EQ(lines[2], "event: SessionCount 2\n");
}

}  // namespace
