#pragma once
// The running level's board.
class BaseField;

// The board of the running level; null outside a level. Set through the calls below.
extern BaseField* CurrentField;
// `field` becomes the running level's board (null: none). A board the level loader made is
// deleted through DeleteCurrentField; a headless run's stays with its caller.
void SetCurrentField(BaseField* field);
// Deletes the running level's board, if any; none from here on.
void DeleteCurrentField();

