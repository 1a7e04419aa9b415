/*
 * Wires the online hosts to the meta-game. Installing points the level-outcome listener at the
 * offer notes and the lives schedule at the refill timer; removing sets both back to null.
 */
#include "game/app/OnlineSeams.h"

#include "game/meta/LivesRefillTimer.h"
#include "game/meta/OfferLevelNotes.h"
#include "game/online/LevelOutcomeListener.h"
#include "game/online/LivesRefillSchedule.h"

void InstallOnlineSeams() {
  SetLevelOutcomeListener(&TheOfferLevelNotes());
  SetLivesRefillSchedule(&livesRefillTimer);
}

void RemoveOnlineSeams() {
  SetLevelOutcomeListener(nullptr);
  SetLivesRefillSchedule(nullptr);
}
