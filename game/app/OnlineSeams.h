#pragma once
// What the online hosts ask of the meta-game, answered by the meta-game's own parts: the special
// offers hear each finished level, the lives refill timer tells the notifications when the lives
// will be full. Start-up installs them with the statistics; tests that need them do it too.
void InstallOnlineSeams();
// Back to none: the analytics tell nobody of a finished level, the notifications wait for no lives.
void RemoveOnlineSeams();
