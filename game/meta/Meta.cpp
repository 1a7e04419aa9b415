#include "game/meta/Meta.h"

#include "Engine/Text/ScriptWriter.h"

