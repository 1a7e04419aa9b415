#include "game/scenes/tutorial/TutorialBoard.h"

#include "Engine/Store/LocalizedStrings.h"
#include "game/board/level/AlchemyDesc.h"
#include "game/board/BaseField.h"
#include "game/board/Board.h"
#include "game/board/level/LevelByKey.h"
#include "game/core/model/LevelWithType.h"
#include "game/core/scene/SceneHelpers.h"
#include "game/online/Funnel.h"
#include "game/scenes/tutorial/TutorialHost.h"

namespace {
// The board's own steps only: the tutorial of a pop-up over the level (the continue offer's) is
// none of the board's, which would light its own cells for that tutorial's step numbers.
bool BoardStep() { return TutorialHost::IsStepCurrent() && !TutorialHost::IsSceneTutorial(); }
const Tutorial* Step() { return BoardStep() ? TutorialHost::CurrentStep() : nullptr; }
}  // namespace

bool GameFieldTutorial::StepRunning() const { return BoardStep(); }
bool GameFieldTutorial::RestrictsBoard() const { return Step() && Step()->RestrictsBoard(); }
bool GameFieldTutorial::PicksTileForAction() const { return Step() && Step()->PicksTileForAction(); }
// A tap moves a step on only once its text has stood on the screen: a press made before (in the
// level's intro, or while the text came in) would pass a step the player never read.
bool GameFieldTutorial::AdvancesOnTap() const {
  return Step() && Step()->AdvancesOnTap() && TutorialHost::IsTextOnScreen();
}
bool GameFieldTutorial::AdvancesOnBoardTap() const {
  return BoardStep() && TutorialHost::AdvancesOnBoardTap() && TutorialHost::IsTextOnScreen();
}
bool GameFieldTutorial::IsCellLocked(TileIdx cell) const { return BoardStep() && TutorialHost::IsTileLocked(cell); }
int GameFieldTutorial::ChainLength() const { return Step() ? Step()->GetChainLength() : 0; }
bool GameFieldTutorial::HidesBoosterUse() const { return Step() && Step()->SuppressesBoosterReport(); }
bool GameFieldTutorial::FadesBoard() const { return BoardStep() && TutorialHost::FadeField(); }
int GameFieldTutorial::StepIndex() const { return TutorialHost::CurrentIndex(); }

void GameFieldTutorial::BonusTargetCells(std::vector<TileIdx>& out) const {
  out.clear();
  if (Step()) Step()->GetChain(out);
}

void GameFieldTutorial::Advance(const std::string& textKey) {
  (void)textKey;  // the key of the step that ends; the character speaks for the next one
  if (!TutorialHost::IsStepCurrent()) return;
  LevelWithType level;
  GetCurrentLevel(level);
  LogFunnelTutorialStep(TutorialHost::CurrentIndex(), level);
  TutorialHost::NextStep();
  ShowCharacterForCurrent();
}

void GameFieldTutorial::AdvanceOnAction(const std::string& textKey) {
  const Tutorial* step = Step();
  if (dynamic_cast<const TouchActionTutorial*>(step) || dynamic_cast<const ApplyActionTutorial*>(step))
    Advance(textKey);
}

void GameFieldTutorial::ShowText() {
  if (TutorialHost::IsStepCurrent() && shownIndex != TutorialHost::CurrentIndex()) ShowCharacterForCurrent();
}

void GameFieldTutorial::ShowCharacterForCurrent() {
  shownIndex = TutorialHost::CurrentIndex();
  const std::string key = CurrentField ? CurrentField->GetTutorialTextKey() : TextKey();
  TutorialHost::ShowCharacter(key);
  if (!TutorialHost::IsStepCurrent()) shownIndex = -1;
}

void GameFieldTutorial::CentreOn(Vec2 point) { TutorialHost::SetCenter(point); }

std::string GameFieldTutorial::TextKey() const { return TutorialHost::LevelStepTextKey(); }

WString GameFieldTutorial::Text() const {
  const Tutorial* step = Step();
  if (!step || !step->hasText) return {};
  return GetLocalizedStringOrEmpty(TextKey());
}

AEType GameFieldTutorial::NamedElement() const {
  const Tutorial* step = Step();
  return step && step->GuidesAlchemy() ? (AEType)step->GetAlchemyElement() : 0;
}

int GameFieldTutorial::SlotFor(AEType element) const { return TutorialHost::FindStepValue((int32_t)element); }

GameFieldTutorial& TheGameFieldTutorial() {
  static GameFieldTutorial tutorial;
  return tutorial;
}
