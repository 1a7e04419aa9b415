/*
 * Lists the match-3 board's private members once as an X-macro and expands that list twice. The
 * first expansion gives FieldProbe a reference member per name, and the second binds each
 * reference to the field in the constructor. A probe is a value holding references, so it must not
 * outlive the PQField it came from.
 */
#pragma once
// The match-3 board's private state, opened for tests that set up or inspect it directly:
// Probe(field).state, Probe(&field).tiles[0], ...
#include "game/board/match3/PQField.h"

// Each name here becomes both a reference and an initialiser. A name that PQField lacks stops
// compilation.
#define PQ_FIELD_PROBE_MEMBERS \
  X(tiles) \
  X(shuffleTiles) \
  X(state) \
  X(stateTimeLeft) \
  X(stateDurations) \
  X(chainActive) \
  X(lastCell) \
  X(prevCell) \
  X(playTime) \
  X(moveTimes) \
  X(idleTime) \
  X(chainStartTimer) \
  X(totalTime) \
  X(centreEffectTimer) \
  X(recheck) \
  X(settleAfterChain) \
  X(fastMode) \
  X(reshuffleDone) \
  X(movesFound) \
  X(reshuffleFailed) \
  X(reshuffleRequest) \
  X(endBonusRunning) \
  X(boosterBonusRunning) \
  X(introCount) \
  X(rowRects) \
  X(hints) \
  X(adjacentHit) \
  X(chainColourMarks) \
  X(chainPulseClock) \
  X(boardClock) \
  X(dropsMode) \
  X(dropExitRow) \
  X(blastRecords) \
  X(lineBonusExtra) \
  X(jingle) \
  X(pendingSpecialChips) \
  X(moreTasksState) \
  X(tutorial) \
  X(events) \
  X(scoreFlights) \
  X(chipFlights) \
  X(shuffleCount) \
  X(frameQuads) \
  X(frameCorners) \
  X(decorations) \
  X(idleTimer) \
  X(ownEffects) \
  X(swapFlight) \
  X(pendingBonuses) \
  X(bonusAccumulator) \
  X(bonusFlyStart) \
  X(boosterTarget) \
  X(endBonusStep)

// The constructor's expansion leaves a trailing comma after the last member, which is why
// board(field) closes the initialiser list.
struct FieldProbe {
#define X(name) decltype(PQField::name)& name;
  PQ_FIELD_PROBE_MEMBERS
#undef X
#define X(name) name(field.name),
  explicit FieldProbe(PQField& field) : PQ_FIELD_PROBE_MEMBERS board(field) {}
#undef X
  // Declared after the macro's references, matching the order of the initialiser list.
  PQField& board;

  // The board's own operations, for setting up a case.
  Tile* GetTile(unsigned row, unsigned column) { return board.CellAt(row, column); }
  // The TileIdx form of the row-and-column lookup above.
  Tile* GetTile(TileIdx cell) { return board.CellAt(cell); }
  void SetState(int s) { board.SetState(s); }
  void NextState() { board.NextState(); }
  void FireAllBonuses() { board.FireAllBonuses(); }
};

#undef PQ_FIELD_PROBE_MEMBERS

inline FieldProbe Probe(PQField& field) { return FieldProbe(field); }
// The pointer forms dereference at once, so they need a live board.
inline FieldProbe Probe(PQField* field) { return FieldProbe(*field); }
// Tests read through const boards too; the probe itself never writes.
inline FieldProbe Probe(const PQField& field) { return FieldProbe(const_cast<PQField&>(field)); }
inline FieldProbe Probe(const PQField* field) { return FieldProbe(const_cast<PQField&>(*field)); }
