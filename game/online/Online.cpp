/*
 * Defines the social back-end pointer, which stays null until something attaches one.
 */
#include "game/online/Online.h"

#include "game/online/Backends.h"

#include "Engine/Store/LocalizedStrings.h"
#include "Engine/Text/StringUtils.h"
#include "game/online/Players.h"

SocialBackend* socialBackend = nullptr;

