#pragma once
// What the match-3 board asks of the tutorial, the statistics, the funnel, the achievements,
// sound and the end-of-level pictures. The base classes are the silent versions for headless
// runs, tools and tests: no step ever runs and every effect lasts no time.
#include <string>
#include <vector>

#include "Platform/Types.h"
#include "game/core/model/TileIdx.h"

// The running tutorial step, as the board sees it.
class FieldTutorial {
 public:
  virtual ~FieldTutorial() = default;
  virtual bool StepRunning() const { return false; }
  // The step holds the board: no hint, the press belongs to the step, the chain must have its length.
  virtual bool RestrictsBoard() const { return false; }
  // The step takes the touch for an action of its own.
  virtual bool PicksTileForAction() const { return false; }
  // A touch completes the step.
  virtual bool AdvancesOnTap() const { return false; }
  // The host waits for any tap on the board.
  virtual bool AdvancesOnBoardTap() const { return false; }
  virtual bool IsCellLocked(TileIdx cell) const { (void)cell; return false; }
  // The exact chain length the step wants.
  virtual int ChainLength() const { return 0; }
  // Cells the step wants new bonuses on; none leaves the choice to the board.
  virtual void BonusTargetCells(std::vector<TileIdx>& out) const { out.clear(); }
  // Logs the step for the funnel, begins the next one and reports the tutorial complete past
  // the last (under `textKey`).
  virtual void Advance(const std::string& textKey) { (void)textKey; }
  // The active action was applied: advances only a step that waits for it.
  virtual void AdvanceOnAction(const std::string& textKey) { (void)textKey; }
  // The step keeps a used booster from being announced.
  virtual bool HidesBoosterUse() const { return false; }
  // The running tutorial darkens the board behind its text.
  virtual bool FadesBoard() const { return false; }
  virtual void ShowText() {}
  virtual void CentreOn(Vec2 point) { (void)point; }
  virtual std::string TextKey() const { return {}; }
  virtual WString Text() const { return {}; }
};

// Sounds, events and pictures of the board's own phases.
class FieldEvents {
 public:
  virtual ~FieldEvents() = default;
  // The board entered state `to` from `from` with `timeLeft` ms on its clock, before the entry
  // action runs; nested changes are told too, in their order.
  virtual void StateEntered(int from, int to, float timeLeft) { (void)from, (void)to, (void)timeLeft; }
  // A chain grew or shrank to `count` cells; `kind` is the cell kind that joined.
  virtual void ChainSelectSound(int count, int kind) { (void)count, (void)kind; }
  virtual void Match3Sound(int index) { (void)index; }
  virtual void ActionSound(int action) { (void)action; }
  // A move was made (the level funnel).
  virtual void MoveLogged() {}
  // The level ended; `won` with the longest run of chains for the statistics.
  virtual void LevelEnded(bool won) { (void)won; }
  virtual void BonusesCreated(int count) { (void)count; }
  // A fired bonus's blast plays as its source tile goes: kinds 1-3 a line explosion from the
  // source to the far ends, 4 and 5 a small explosion to each target.
  virtual void BlastFX(int kind, TileIdx source, const TileIdx* targets, int count) {
    (void)kind, (void)source, (void)targets, (void)count;
  }
  // A tile of `kind` breaks at `cell` (the chip-break effect).
  virtual void ChipBreakFX(TileIdx cell, int kind) { (void)cell, (void)kind; }
  virtual void ChipMatchSound(int kind, bool jingle) { (void)kind, (void)jingle; }
  // A destroyed diamond flies to the diamond counter.
  virtual void DiamondFlight(TileIdx cell) { (void)cell; }
  // `count` tiles broke a background layer in one frame (the tiles-destroyed event).
  virtual void TilesDestroyed(int count) { (void)count; }
  // The end-of-level wave and character; each returns its length in ms (0: nothing to show).
  virtual float StartEndWave(bool won) { (void)won; return 0; }
  virtual float StartEndCharacter(bool won, Vec2 centre, float speed) { (void)won, (void)centre, (void)speed; return 0; }
};

// The game's versions: sounds through the sound host, effects through the effect host.
class GameFieldEvents : public FieldEvents {
 public:
  void BlastFX(int kind, TileIdx source, const TileIdx* targets, int count) override;
  void ChipBreakFX(TileIdx cell, int kind) override;
  void DiamondFlight(TileIdx cell) override;
  void ChainSelectSound(int count, int kind) override;
  void Match3Sound(int index) override;
  void ActionSound(int action) override;
  void ChipMatchSound(int kind, bool jingle) override;
  // The move's funnel step, the level's end in the statistics, the tiles' achievement event.
  void MoveLogged() override;
  void LevelEnded(bool won) override;
  void TilesDestroyed(int count) override;
};

FieldTutorial& NullFieldTutorial();
FieldEvents& NullFieldEvents();
GameFieldEvents& TheGameFieldEvents();
