/*
 * Tests that Network::IsAvailable answers no and shows one localized message box on every call. It
 * also tests that Shutdown frees each pending callback record through its freeData function and
 * leaves the list empty.
 */
#include "game/online/Network.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Store/LocalizedStrings.h"
#include "Platform/MessageBox.h"

namespace {

// Title and text are joined with "|". The é is compared as its UTF-8 bytes, and two calls give two
// boxes: repeated calls do not suppress the box.
TEST(Network, EveryCheckShowsOneBoxAndAnswersNo) {
  std::vector<std::string> boxes;
  SetMessageBoxHandler([&](const std::string& title, const std::string& text) { boxes.push_back(title + "|" + text); });
  ClearLocalizedStrings();
  AddLocalizedStrings(u"nonetwork_title = No connection\nnonetwork_message = Caf\u00e9 offline\n");
  EXPECT_FALSE(Network::IsAvailable());
  EXPECT_FALSE(Network::IsAvailable());
  EXPECT_EQ(boxes, (std::vector<std::string>(2, "No connection|Caf\xc3\xa9 offline")));

  ClearLocalizedStrings();  // a missing text shows its key
  boxes.clear();
  EXPECT_FALSE(Network::IsAvailable());
  EXPECT_EQ(boxes, std::vector<std::string>{"nonetwork_title|nonetwork_message"});
  SetMessageBoxHandler(nullptr);
}

TEST(Network, ShutdownFreesPendingRecords) {
  Network::Shutdown();  // empty: nothing to free
  EXPECT_TRUE(Network::pendingCallbacks.empty());
  // It is static so the lambda below, which captures nothing, can count the frees.
  static int freed = 0;
  for (int i = 0; i < 2; ++i) {
    auto* record = new Network::CBData;
    record->data = new int(i);
    record->freeData = [](void* p) {
      delete static_cast<int*>(p);
      ++freed;
    };
    Network::pendingCallbacks.push_back(record);
  }
  Network::Shutdown();
  EXPECT_EQ(freed, 2);
  EXPECT_TRUE(Network::pendingCallbacks.empty());
}

}  // namespace
