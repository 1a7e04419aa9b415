#pragma once
// The alchemy board's private state, opened for tests that set up or inspect it directly:
// ProbeAlchemy(field).state, ProbeAlchemy(&field).slots[0], ...
#include "game/board/alchemy/AlchemyField.h"

#define ALCHEMY_FIELD_PROBE_MEMBERS \
  X(groups) \
  X(currentTask) \
  X(baseRow) \
  X(state) \
  X(stateTime) \
  X(popupTimer) \
  X(firstPick) \
  X(secondPick) \
  X(heldElement) \
  X(dropTarget) \
  X(currentReaction) \
  X(reactionsMade) \
  X(centreRect) \
  X(slots) \
  X(slotCursor) \
  X(reservedSlots)

struct AlchemyProbe {
#define X(name) decltype(AlchemyField::name)& name;
  ALCHEMY_FIELD_PROBE_MEMBERS
#undef X
#define X(name) name(field.name),
  explicit AlchemyProbe(AlchemyField& field) : ALCHEMY_FIELD_PROBE_MEMBERS board(field) {}
#undef X
  AlchemyField& board;

  // The board's own steps, for setting up a case.
  void ChooseFreeSlot() { board.ChooseFreeSlot(); }
};

#undef ALCHEMY_FIELD_PROBE_MEMBERS

inline AlchemyProbe ProbeAlchemy(AlchemyField& field) { return AlchemyProbe(field); }
inline AlchemyProbe ProbeAlchemy(AlchemyField* field) { return AlchemyProbe(*field); }
