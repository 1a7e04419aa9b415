#include "game/scenes/DeveloperPopups.h"

#include <map>

#include "Platform/Log.h"
#include "game/core/loop/GameOptions.h"

namespace {
std::map<std::string, DeveloperPopupOpener>& Openers() {
  static std::map<std::string, DeveloperPopupOpener> openers;
  return openers;
}
bool requestHandled = false;
}  // namespace

void RegisterDeveloperPopup(const std::string& name, DeveloperPopupOpener open) { Openers()[name] = std::move(open); }

bool OpenDeveloperPopup(const std::string& request, BaseScene& over) {
  const size_t colon = request.find(':');
  const std::string name = request.substr(0, colon);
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

bool OpenRequestedDeveloperPopupOnce(BaseScene& over) {
  if (requestHandled || GameOptions().popup.empty()) return false;
  requestHandled = true;
  return OpenDeveloperPopup(GameOptions().popup, over);
}
