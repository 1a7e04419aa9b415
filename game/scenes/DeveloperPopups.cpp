/*
 * Keeps a name-to-opener map and hands out this run's --popup entries one per call. Each entry is
 * split at its first ':' into a name and an argument. nextRequest counts how many entries have
 * been taken, and each call rescans the list from its start to find the next one.
 */
#include "game/scenes/DeveloperPopups.h"

#include <map>

#include "Platform/Log.h"
#include "game/core/loop/GameOptions.h"
#include "game/core/scene/SceneSwitch.h"

namespace {
std::map<std::string, DeveloperPopupOpener>& Openers() {
  // A function-local static is built on first use, so registrations made during static
  // initialisation still find it.
  static std::map<std::string, DeveloperPopupOpener> openers;
  return openers;
}
size_t nextRequest = 0;  // index into this run's comma-separated --popup list
}  // namespace

// Registering a name again replaces its earlier opener.
void RegisterDeveloperPopup(const std::string& name, DeveloperPopupOpener open) { Openers()[name] = std::move(open); }

bool OpenDeveloperPopup(const std::string& request, BaseScene& over) {
  const size_t colon = request.find(':');
  const std::string name = request.substr(0, colon);
  // "fire:3" gives name "fire" and argument "3". Without a colon, the whole text is the name and
  // the argument is empty.
  const std::string arg = colon == std::string::npos ? std::string() : request.substr(colon + 1);
  auto it = Openers().find(name);
  if (it == Openers().end()) {
    LogDebug("--popup: no pop-up named \"%s\"\n", name.c_str());
    return false;
  }
  if (!it->second(arg, over)) {
    LogDebug("--popup: \"%s\" did not open with \"%s\"\n", name.c_str(), arg.c_str());
    return false;
  }
  LogDebug("--popup: opened %s\n", request.c_str());
  return true;
}

bool OpenNextRequestedDeveloperPopup(BaseScene& over) {
  // One at a time: the next waits until the last one has opened and closed again.
  if (pendingScene) return false;
  const std::string& list = GameOptions().popup;
  size_t start = 0;
  // Skips one comma per entry already taken. For "a,b:1,c" with nextRequest 2, start lands on "c".
  for (size_t i = 0; i < nextRequest && start != std::string::npos; ++i) {
    start = list.find(',', start);
    if (start != std::string::npos) ++start;
  }
  // An empty list, a finished list or a trailing comma opens nothing, and the count does not
  // advance.
  if (start == std::string::npos || start >= list.size()) return false;
  // The count advances before opening, so a failed entry is skipped rather than retried.
  ++nextRequest;
  const size_t end = list.find(',', start);
  return OpenDeveloperPopup(list.substr(start, end == std::string::npos ? std::string::npos : end - start), over);
}
