#pragma once
// The check every online action asks first. This game has no network service: the check tells
// the player so and answers no, and the caller abandons the action.
#include <vector>

class Network {
 public:
  // A pending callback of asynchronous network work; owns its data block.
  struct CBData {
    void* data = nullptr;
    void (*freeData)(void*) = nullptr;  // how the block is released
    ~CBData();
  };

  // Shows the "nonetwork_title" / "nonetwork_message" box, then returns false.
  static bool IsAvailable();
  // Shut-down: frees every pending record and its data, then the list.
  static void Shutdown();

  static std::vector<CBData*> pendingCallbacks;
};
