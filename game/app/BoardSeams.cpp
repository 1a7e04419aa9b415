/*
 * Points the board's play-records, booster-stock and level-tutorial hooks at the game's own
 * singletons, or clears all three back to null.
 */
#include "game/app/BoardSeams.h"

#include "game/meta/GameBoosterStock.h"
#include "game/online/GamePlayRecords.h"
#include "game/scenes/tutorial/GameLevelTutorials.h"

void InstallBoardSeams() {
  SetPlayRecords(&TheGamePlayRecords());
  SetBoosterStock(&TheGameBoosterStock());
  SetLevelTutorials(&TheGameLevelTutorials());
}

void RemoveBoardSeams() {
  SetPlayRecords(nullptr);
  SetBoosterStock(nullptr);
  SetLevelTutorials(nullptr);
}
