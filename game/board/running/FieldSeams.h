#pragma once
// What the match-3 board asks of the tutorial, the statistics, the funnel, the achievements,
// sound and the end-of-level pictures. Every operation is pure: the game's versions fill them
// all, and headless runs, tools and tests write out their own silent ones.
#include <string>
#include <vector>

#include "Platform/Types.h"
#include "game/core/model/TileIdx.h"

// The running tutorial step, as the board sees it.
class FieldTutorial {
 public:
  virtual ~FieldTutorial() = default;
  virtual bool StepRunning() const = 0;
  // The step holds the board: no hint, the press belongs to the step, the chain must have its length.
  virtual bool RestrictsBoard() const = 0;
  // The step takes the touch for an action of its own.
  virtual bool PicksTileForAction() const = 0;
  // A touch completes the step.
  virtual bool AdvancesOnTap() const = 0;
  // The host waits for any tap on the board.
  virtual bool AdvancesOnBoardTap() const = 0;
  virtual bool IsCellLocked(TileIdx cell) const = 0;
  // The exact chain length the step wants (0: any).
  virtual int ChainLength() const = 0;
  // Cells the step wants new bonuses on; none (cleared) leaves the choice to the board.
  virtual void BonusTargetCells(std::vector<TileIdx>& out) const = 0;
  // Logs the step for the funnel, begins the next one and reports the tutorial complete past
  // the last (under `textKey`).
  virtual void Advance(const std::string& textKey) = 0;
  // The active action was applied: advances only a step that waits for it.
  virtual void AdvanceOnAction(const std::string& textKey) = 0;
  // The step keeps a used booster from being announced.
  virtual bool HidesBoosterUse() const = 0;
  // The running tutorial darkens the board behind its text.
  virtual bool FadesBoard() const = 0;
  virtual void ShowText() = 0;
  virtual void CentreOn(Vec2 point) = 0;
  virtual std::string TextKey() const = 0;
  virtual WString Text() const = 0;
};

// Sounds, events and pictures of the board's own phases.
class FieldEvents {
 public:
  virtual ~FieldEvents() = default;
  // The board entered state `to` from `from` with `timeLeft` ms on its clock, before the entry
  // action runs; nested changes are told too, in their order.
  virtual void StateEntered(int from, int to, float timeLeft) = 0;
  // A chain grew or shrank to `count` cells; `kind` is the cell kind that joined.
  virtual void ChainSelectSound(int count, int kind) = 0;
  // The drawn chain now ends at `last` with `count` cells: a press began it, a move added a cell
  // or took one back; `count` 0: a press on the waiting board began none.
  virtual void ChainDrawn(int count, TileIdx last) = 0;
  // A press let go on the waiting board: the drawn chain of `count` cells accepted (resolved as a
  // move) or refused; `count` 0: no chain was drawn.
  virtual void ChainReleased(int count, bool accepted) = 0;
  // The chain being drawn, of `count` cells, was cancelled: the press ended without a release
  // (another scene came over the level, the window lost it), or a new press began another chain.
  virtual void ChainCancelled(int count) = 0;
  // A chain resolves, the one the statistics record: its cells from the first drawn (a bonus fired
  // alone, by a booster or the level's end: its one cell).
  virtual void ChainTaken(const std::vector<TileIdx>& cells) = 0;
  virtual void Match3Sound(int index) = 0;
  virtual void ActionSound(int action) = 0;
  // A move was made (the level funnel).
  virtual void MoveLogged() = 0;
  // The level ended; `won` with the longest run of chains for the statistics.
  virtual void LevelEnded(bool won) = 0;
  virtual void BonusesCreated(int count) = 0;
  // A fired bonus's blast plays as its source tile goes: kinds 1-3 a line explosion from the
  // source to the far ends, 4 and 5 a small explosion to each target.
  virtual void BlastFX(int kind, TileIdx source, const TileIdx* targets, int count) = 0;
  // A tile of `kind` breaks at `cell` (the chip-break effect).
  virtual void ChipBreakFX(TileIdx cell, int kind) = 0;
  virtual void ChipMatchSound(int kind, bool jingle) = 0;
  // A destroyed diamond flies to the diamond counter.
  virtual void DiamondFlight(TileIdx cell) = 0;
  // `count` tiles broke a background layer in one frame (the tiles-destroyed event).
  virtual void TilesDestroyed(int count) = 0;
  // The end-of-level character at `centre` played at `speed`; returns its length in ms (0: nothing
  // to show).
  virtual float StartEndCharacter(bool won, Vec2 centre, float speed) = 0;
};

// The sound set a chain cell of `kind` plays its select steps from: its chip colour's name (the
// level's colour at the kind's slot), "a" for a wildcard, none ("") for any other kind.
std::string ChainSoundSet(int kind, const std::vector<std::string>& colourNames, const std::vector<unsigned>& slotOrder);

// The game's versions: sounds through the sound host, effects through the effect host.
class GameFieldEvents : public FieldEvents {
 public:
  // One log line per state change, for scripts watching the board.
  void StateEntered(int from, int to, float timeLeft) override;
  void BlastFX(int kind, TileIdx source, const TileIdx* targets, int count) override;
  void ChipBreakFX(TileIdx cell, int kind) override;
  void DiamondFlight(TileIdx cell) override;
  void ChainSelectSound(int count, int kind) override;
  // One log line each, for scripts that draw chains: what the board drew, let go and took.
  void ChainDrawn(int count, TileIdx last) override;
  void ChainReleased(int count, bool accepted) override;
  void ChainCancelled(int count) override;
  void ChainTaken(const std::vector<TileIdx>& cells) override;
  void Match3Sound(int index) override;
  void ActionSound(int action) override;
  void ChipMatchSound(int kind, bool jingle) override;
  // The move's funnel step, the level's end in the statistics, the tiles' and bonuses'
  // achievement events.
  void MoveLogged() override;
  void LevelEnded(bool won) override;
  void BonusesCreated(int count) override;
  void TilesDestroyed(int count) override;
  // The end-of-level character in the effect layer over the board.
  float StartEndCharacter(bool won, Vec2 centre, float speed) override;
};

GameFieldEvents& TheGameFieldEvents();
