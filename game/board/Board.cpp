/*
 * Holds the running board pointer, which these calls set or delete.
 */
#include "game/board/BaseField.h"
#include "game/board/Board.h"

BaseField* CurrentField = nullptr;

void SetCurrentField(BaseField* field) { CurrentField = field; }

void DeleteCurrentField() {
  delete CurrentField;
  CurrentField = nullptr;
}
