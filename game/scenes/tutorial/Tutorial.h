#pragma once
// Tutorial steps: small objects that answer what the board and the scenes may do while the step
// is current. The host (TutorialHost) owns them and asks the current one.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/core/model/TileIdx.h"

class Tutorial {
 public:
  virtual ~Tutorial() = default;

  bool firstLaunchOnly = false;
  bool hasText = true;

  // The queries, in this order; the base answers are those of a step that asks nothing.
  virtual bool RestrictsBoard() const { return false; }                    // chain length fixed, no hints
  virtual bool IsCellLocked(TileIdx cell) const { (void)cell; return false; }
  virtual int32_t GetChainLength() const { return 0; }
  virtual bool PicksTileForAction() const { return false; }                // touches pick the action's cell
  virtual bool AdvancesOnTap() const { return false; }                     // a tap on either board
  virtual bool IsPauseLocked() const { return false; }
  virtual bool IsAlchemyLogLocked() const { return false; }
  virtual bool IsActionLocked(int32_t action) const { (void)action; return false; }
  virtual bool IsApplyLocked() const { return false; }
  virtual bool IsCancelLocked() const { return false; }
  virtual bool IsTargetAction(int32_t action) const { (void)action; return false; }  // usable with no stock
  virtual bool HighlightsMovesTime() const { return false; }
  virtual bool AdvancesOnBoardTap() const { return false; }                // a tap on the match-3 board
  virtual bool SuppressesBoosterReport() const { return false; }
  virtual int32_t GetAlchemyElement() const { return 0; }
  virtual int32_t GetAlchemyValue() const { return -1; }
  virtual bool GuidesAlchemy() const { return false; }
  virtual void GetChain(std::vector<TileIdx>& out) const { (void)out; }  // leaves `out` alone
  virtual void Begin() {}
};

// Text-only steps wait for a tap and keep every button but pause.
class TextTutorial : public Tutorial {
 public:
  bool AdvancesOnTap() const override { return true; }
  bool IsAlchemyLogLocked() const override { return true; }
  bool IsActionLocked(int32_t) const override { return true; }
  bool IsApplyLocked() const override { return true; }
  bool IsCancelLocked() const override { return true; }
};

class MovesTimeTutorial : public TextTutorial {
 public:
  bool HighlightsMovesTime() const override { return true; }
};

// Every button locked; the board held by the step.
class LockingTutorial : public Tutorial {
 public:
  bool RestrictsBoard() const override { return true; }
  bool IsPauseLocked() const override { return true; }
  bool IsAlchemyLogLocked() const override { return true; }
  bool IsActionLocked(int32_t) const override { return true; }
  bool IsApplyLocked() const override { return true; }
  bool IsCancelLocked() const override { return true; }
};

class TileChainTutorial : public LockingTutorial {
 public:
  std::vector<TileIdx> chain;
  std::vector<TileIdx> bonusCells;

  bool IsCellLocked(TileIdx cell) const override;
  int32_t GetChainLength() const override { return (int32_t)chain.size(); }
  void GetChain(std::vector<TileIdx>& out) const override { out = chain; }
};

class TileForActionTutorial : public LockingTutorial {
 public:
  std::vector<TileIdx> cells;

  bool IsCellLocked(TileIdx cell) const override;
  bool PicksTileForAction() const override { return true; }
};

class ApplyActionTutorial : public LockingTutorial {
 public:
  std::vector<TileIdx> cells;

  bool IsCellLocked(TileIdx cell) const override;
  bool IsApplyLocked() const override { return false; }
  bool SuppressesBoosterReport() const override { return true; }
};

class TouchActionTutorial : public LockingTutorial {
 public:
  int32_t action = -1;

  bool IsCellLocked(TileIdx) const override { return true; }
  bool IsActionLocked(int32_t a) const override { return a != action; }
  bool IsTargetAction(int32_t a) const override { return a == action; }
};

// Buttons locked but the board free; the grant happens as the step begins.
class GrantingTutorial : public Tutorial {
 public:
  bool IsPauseLocked() const override { return true; }
  bool IsAlchemyLogLocked() const override { return true; }
  bool IsActionLocked(int32_t) const override { return true; }
  bool IsApplyLocked() const override { return true; }
  bool IsCancelLocked() const override { return true; }
};

class AddActionTutorial : public GrantingTutorial {
 public:
  int32_t booster = -1;
  int32_t count = 0;

  bool AdvancesOnBoardTap() const override { return true; }
  void Begin() override;
};

class AddDiamondsTutorial : public GrantingTutorial {
 public:
  int32_t amount = 0;

  void Begin() override;
};

class AlchemyTutorial : public LockingTutorial {
 public:
  int32_t element = 0;
  int32_t value = -1;

  int32_t GetAlchemyElement() const override { return element; }
  int32_t GetAlchemyValue() const override { return value; }
  bool GuidesAlchemy() const override { return true; }
};

// The step waits for the alchemy log button, the one control it leaves open.
class AlchemyLogTutorial : public LockingTutorial {
 public:
  bool IsAlchemyLogLocked() const override { return false; }
};

// Builds the step a "TutorialN" token list describes and appends it to the host's list; null
// (and nothing appended) for an empty list or an unknown keyword.
Tutorial* CreateTutorialStep(std::vector<std::string> tokens);
// The step alone, for tools and tests.
std::unique_ptr<Tutorial> ParseTutorialStep(std::vector<std::string> tokens);
// Decimal integer at the start of the token; 0 when it has no digits.
int32_t ParseTutorialNumber(const std::string& token);
// The keyword that makes the step's class ("tilechain", ...), for tools and logs.
const char* TutorialStepKeyword(const Tutorial& step);
