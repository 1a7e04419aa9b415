#include "game/online/Online.h"

#include "game/online/Backends.h"

#include "Engine/Store/LocalizedStrings.h"
#include "Engine/Text/StringUtils.h"
#include "game/online/Players.h"

SocialBackend* socialBackend = nullptr;
GameFacebook* gameFacebook = nullptr;

// ---- Level results ----

namespace {
constexpr const char* kOpenGraphBase = "https://pebblequest.example.net/fb/og";
}  // namespace

bool IsFacebookLoggedIn() { return socialBackend && socialBackend->IsLoggedIn(); }

std::string OpenGraphObjectUrl(const std::string& title, int32_t score) {
  return std::string(kOpenGraphBase) + "/complete_level.php?title=" + title + "&score=" + std::to_string(score);
}

void GameFacebook::ShareLevelResult(int32_t levelNumber, int32_t score) {
  if (!socialBackend) return;
  const WString title = GetLocalizedString("fb_level") + Widen(" " + std::to_string(levelNumber));
  socialBackend->PostAction(GetLocalPlayerId(), OpenGraphObjectUrl(UrlEncode(ToUtf8(title)), score));
}

void GameFacebook::Login() {
  if (socialBackend) socialBackend->Login();
}
