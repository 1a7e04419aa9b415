#include "game/online/Online.h"

#include "game/online/Backends.h"

SocialBackend* socialBackend = nullptr;
GameFacebook* gameFacebook = nullptr;

void QueueFriendRequestEntities() {}
void LoadCrossPromoDesc(const ScriptReader&) {}
