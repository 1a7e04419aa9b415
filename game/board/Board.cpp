#include "game/board/Board.h"

BaseField* CurrentField = nullptr;
