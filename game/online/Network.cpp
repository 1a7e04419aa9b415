/*
 * Answers the availability check with a message box and false, and frees the pending callback
 * records at shut-down.
 */
#include "game/online/Network.h"

#include "Engine/Store/LocalizedStrings.h"
#include "Engine/Text/StringUtils.h"
#include "Platform/MessageBox.h"

std::vector<Network::CBData*> Network::pendingCallbacks;

Network::CBData::~CBData() {
  // The data block is released only when both the block and its release function are set.
  if (data && freeData) freeData(data);
}

bool Network::IsAvailable() {
  ShowMessageBox(ToUtf8(GetLocalizedString("nonetwork_title")), ToUtf8(GetLocalizedString("nonetwork_message")));
  return false;
}

void Network::Shutdown() {
  for (CBData*& record : pendingCallbacks) {
    delete record;
    record = nullptr;
  }
  std::vector<CBData*>().swap(pendingCallbacks);
}
