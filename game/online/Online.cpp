#include "game/online/Online.h"

#include "Platform/Clock.h"

Statistics statistics;
RFMHost rfmHost;
GameNotifications* gameNotifications = nullptr;
GameFacebook* gameFacebook = nullptr;

void Statistics::OnSessionStart() {
  sessionStartTime = GetTimeNow();
  ++sessionCount;
}

std::string Statistics::Save() const {
  return "{\n   \"SessionCount\" : " + std::to_string(sessionCount) + "\n}\n";
}

void RFMHost::UpdatePlayingDays() {}
void RFMHost::Save() {}
