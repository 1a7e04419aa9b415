#pragma once
// The chain-drawing match-3 board: 7 x 7 cells, a timed state machine that runs a level from
// its opening to its win or loss, and the chain the player draws.
//
// Sections, one file each:
//   PQField.cpp           construction, set-up, start, state queries
//   PQFieldStates.cpp     state timers, entry and leave actions, transitions, the frame update
//   PQFieldInput.cpp      layout, hit test, chain input, cell collections
//   PQFieldObstacles.cpp  neighbours, obstacle moves and their idle counters
//   PQFieldSettle.cpp     items at the column bottoms, views after a settle
//   PQFieldResolve.cpp    which cells a chain destroys, and when; the destruction countdown
//   PQFieldGravity.cpp    falls, diagonal slides and the refill
//   PQFieldDraw.cpp       the board's layers on screen
//   PQFieldFrame.cpp      the frame around the field and its corner decorations
//   PQFieldMotion.cpp     opening drop, fall timing and idle animations
//   PQFieldScoring.cpp    tile values, score and goal flights, items, counts
//   PQFieldBonuses.cpp    earned and start bonuses, boosters
//   PQFieldEndBonus.cpp   the end-of-level bonus
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Effects/FX.h"
#include "game/board/BaseField.h"
#include "game/core/model/BoosterKinds.h"
#include "game/board/running/FieldSeams.h"
#include "game/board/match3/HintChainHost.h"
#include "game/board/tiles/Obstacle.h"
#include "game/board/tiles/Tile.h"

enum PQState : int {
  kStateOpening = 0,
  kStateWaitInput = 1,
  kStateIntro = 2,
  kStateIntroPass = 3,
  kStateIntroEnd = 4,
  kStateResolve = 5,
  kStateSettle = 6,
  kStateCollect = 7,
  kStateReshuffle = 8,
  kStateBoosterBonusA = 9,
  kStateBoosterBonusB = 10,
  kStateTargetBooster = 11,
  kStateEndBonusWait = 12,
  kStateEndBonus = 13,
  kStateEndCheck = 14,
  kStateUnused = 15,
  kStateWon = 16,
  kStateWonCharacter = 17,
  kStateWonDone = 18,
  kStateLost = 19,
  kStateLostDone = 20,
};
constexpr int kStateCount = 21;
constexpr int kCellCount = kBoardSize * kBoardSize;

// Built-in durations in ms; -1 waits for an event.
extern const std::array<float, kStateCount> kStateDurations;
// "Opening", "WaitInput", ...; "?" out of range.
const char* StateName(int state);

class PQField : public BaseField, public ObstacleBoard {
 public:

  // One blast of a fired bonus, played when its source tile goes.
  static constexpr int kMaxBlastCells = 16;
  struct BlastRecord {
    std::array<TileIdx, kMaxBlastCells> targets;
    int count = 0;
    TileIdx source;
    int kind = 0;  // 1 row line, 2 column line, 4 small cross, 5 square
  };

  PQField();
  ~PQField() override;
  PQField(const PQField&) = delete;
  PQField& operator=(const PQField&) = delete;

  // ---- Driven from outside: load, continue, prizes ----
  // Configure at load: the tutorial the board asks, the events it reports, and fast mode (short
  // end pictures, for runs without a player).
  void Configure(FieldTutorial& fieldTutorial, FieldEvents& fieldEvents, bool fast);
  // The board goes on from `s` as if it had just entered it: no leave action, no state event.
  void ResumeIn(int s);
  // Extra moves or time were granted: a running end bonus stops and play waits for input again.
  void ResumePlay();
  // One more bonus of `kind` for the next placement of the pending bonuses.
  void GrantBonus(int kind);
  // The in-game scene starts the "more tasks" announcement: true once for each announcement.
  bool TakeMoreTasksAnnouncement();

  // ---- What the scenes and tools read ----
  int State() const { return state; }
  const std::array<Tile, kCellCount>& Tiles() const { return tiles; }
  bool ChainActive() const { return chainActive; }
  // Whether a touch on the board now moves the running tutorial step on (its text is up).
  bool TapAdvancesTutorial() const;
  bool FastMode() const { return fastMode; }
  int ShuffleCount() const { return shuffleCount; }
  HintChainHost& Hints() const { return *hints; }
  const std::array<int, 7>& PendingBonuses() const { return pendingBonuses; }
  float BonusAccumulator() const { return bonusAccumulator; }
  int EndBonusSteps() const { return endBonusStep; }
  int FinaleSteps() const override { return endBonusStep + remainingBonusesFired; }

  // ---- Cells ----
  // Read only: the board alone changes its cells (tests through FieldProbe).
  const Tile* GetTile(unsigned row, unsigned column) const { return CellAt(row, column); }
  const Tile* GetTile(TileIdx cell) const { return CellAt(cell); }
  bool CellCentre(TileIdx cell, Vec2& out) const override;
  TileIdx FindTileCell(const Tile* tile) const;
  // The board cell size, never under 1.
  float CellSize() const;

  // ---- Set-up and start ----
  void Reset();
  void SetupLevel() override;
  void StartLevel() override;

  // ---- State machine ----
  void RestartStateTimer();
  virtual void OnEnterState();
  void OnLeaveState();
  int NextStateAfter(int from);
  void Update(float step) override;
  // The per-item delay of a tile move of `length` cells, in ms.
  virtual float GetMoveDuration(int length) const;

  // ---- Queries ----
  bool IsPlaying() const override { return !IsWon() && state != kStateLostDone; }
  bool IsOpening() const override { return state == kStateOpening; }
  bool IsWon() const override { return state == kStateWonDone; }
  // From the settle that met the goal on (the end bonus follows, then the win).
  bool ReachedGoal() const override;
  bool IsIntro() const override { return state == kStateIntro; }
  bool IsStarting() const override {
    return IsOpening() || IsIntro() || state == kStateIntroPass || state == kStateIntroEnd;
  }
  bool IsLosing() const override { return state == kStateLost; }
  // The intro has been seen (past its first half): the HUD shows the goal panel from here on.
  bool IsIntroSeen() const override { return introCount >= 1; }
  bool AcceptsActions() const override;
  float GetStateProgress() const override;
  float GetStateTime() const override { return stateTimeLeft; }
  void SkipToNextState() override { NextState(); }
  void OnLayoutChanged() override;
  float GetCellFraction() const override { return 0.3f; }
  std::string GetTutorialTextKey() const override { return tutorial->TextKey(); }
  WString GetTutorialText() const override { return tutorial->Text(); }
  std::vector<FloatRect> GetTutorialTargets() const override;
  float GetTutorialFade() const override;
  void OnSpeedUpCheck() override;
  bool CanSpeedUp() const;
  // From the settle that met the goal to the win's wave: the end bonus, the bonuses it fires and
  // the settles between them (never while a tutorial step runs, which takes the press itself).
  bool HurryOnPress() override;
  bool CanHurryOnPress() const override;
  // The level clock runs: playing, past the opening and the intro, no tutorial step.
  bool CanCountLevelTime() const override;

  // ---- Layout and input ----
  void SetCenter(Vec2 centre) override { LayoutField(centre); }
  void LayoutField(Vec2 centre);
  void PlaceTiles();
  TileIdx HitTestTile(Vec2 point) const;
  void OnTouchDown(float x, float y) override;
  void OnTouchMove(float x, float y) override;
  void OnTouchUp(float x, float y) override;
  // Cancels the chain being drawn (the board waiting for input); told as "chain cancelled".
  void OnTouchCancel() override;
  // Every chain mark off the board, the chain being drawn with them (told when `tell`).
  void DropChain(bool tell);
  void StartChain(float x, float y);
  void DragChain(float x, float y);
  void AddToChain(TileIdx cell);
  void RemoveLastFromChain(TileIdx cell);
  void FinishChain();
  void ClearChainMarks(bool withSound);
  int CountChainTiles(bool inChainOnly) const;
  void CollectChain(bool inChainOnly, bool passedOnly, std::vector<TileIdx>& out) const;
  void CollectChainFromLast(std::vector<TileIdx>& out) const;
  void CollectCellsWithBonus(std::vector<TileIdx>& out) const;
  void CollectMarkedCells(std::vector<TileIdx>& out) const;
  void CollectBonusTargetCells(std::vector<TileIdx>& out) const;
  void PlayChainSelectSound(int count, int kind);

  // ---- Obstacles ----
  // The cells around `cell` (itself and cells outside the field excluded); see the source.
  void CollectNeighbours(TileIdx cell, std::vector<TileIdx>& out, bool onlyChain, bool onlyFree, bool diagonals) const;
  void StartObstacleMove(TileIdx cell);
  void TickObstacleTimers();
  // Some obstacle is walking to `tile`: no chain may take it.
  bool IsObstacleTarget(const Tile* tile) const;
  void RestartHintSearch() override;
  void RequestRecheck() override { recheck = true; }
  // Obstacles that stand still and cells outside the field hold up the refill for good; a moving
  // obstacle passes on.
  bool SealsRefill(const Tile& cell) const override;

  // ---- Chain resolution (modes: 2 destroy, 3 hint simulation, 5 prediction while drawing) ----
  void ResolveDestruction(int mode);
  void FireTileBonuses(TileIdx cell, int mode);
  void MarkBlastCells(TileIdx source, const TileIdx* cells, const int* distances, int count, int mode);
  void RedirectLineBonus(TileIdx source, TileIdx target);
  void ClearPredictionMarks();
  void MergeChainBonuses(bool onlyChain);
  // counts[k]: chain tiles carrying bonus kind k. Folds them into what the chain fires.
  static void CombineChainBonuses(std::array<int, 7>& counts, int& extra);
  void UpdateChainColours();
  bool HasNoChainColour() const;
  void MarkAdjacentHits(bool flagsOnly);
  void HitMarkedCell(TileIdx cell);
  void CountMarkedHits(TileIdx cell, bool dryRun, int& obstaclesOut, int& othersOut);
  void KeepItemsInChain();
  bool NoPlatesLeft() const override;
  bool NoObstaclesLeft() const override;
  // After each change of the drawn chain: what it would destroy.
  void PredictChain();
  // State 5 entry: the released chain's destruction is marked and timed.
  void ResolveChain();
  // Each set delay falls by dt; tiles reaching 0 go (blasts, hits, layers, effects).
  void RunDestructionCountdown(float dt);
  // Leaving state 5: tiles whose delay a long frame skipped go now.
  void FinishDestruction();
  void PlayTileFlights(TileIdx cell);
  void PlayScoreFlight(TileIdx cell);

  // ---- Gravity, slides and refill ----
  bool IsFixedCell(const Tile& tile) const { return tile.obstacle || tile.IsOutside(); }
  static bool IsLeaving(const Tile& tile) { return tile.IsInChainOrPassed() || tile.kind == kKindEmpty; }
  void ApplyGravity(bool refill);
  // `run`: a column's cells between fixed cells, bottom first.
  void SettleRun(const std::vector<TileIdx>& run, bool refill, std::vector<TileIdx>& newCells);
  bool CanSlide(TileIdx cell, TileIdx& source) const;
  bool AnySlidePossible() const;
  void SlideAll();
  void SlideTile(TileIdx source, TileIdx target);
  void PlaceDropItem(std::vector<TileIdx>& newCells);
  void PlaceDiamond(std::vector<TileIdx>& newCells);
  void StartFallAnimations();
  // State 6 entry: gravity, then slides while any is possible.
  void SettleBoard();

  // ---- Scoring, goal flights and items (PQFieldScoring.cpp) ----
  // Points of a destroyed tile, waiting for the tile to go.
  struct ScoreFlyFXTile {
    int row = -1, column = -1;
    int points = 0;
    bool inChain = false;  // the tile was in chain state 1 or 4
    bool flies = false;    // the points fly to the panel; otherwise they are added at once
  };
  // A chip of a task flying to the panel as its tile goes.
  struct ChipFlyFXTile {
    int row = -1, column = -1;
    int tallyEntry = 0;
    bool completes = false;  // the last chip of a chain task
    int taskIndex = 0;
  };
  // Tally of the kinds in `cells` (obstacle cells skipped): chips by colour, second-kind chips,
  // the wildcard, then bonus kinds 1..6 (see TallySize).
  void CountTileKinds(const std::vector<TileIdx>& cells, std::vector<int32_t>& tally) const;
  void ScoreChain();
  int QueueScoreFlights(const std::vector<TileIdx>& cells, int fixedPoints);
  void StartCollectFlights();
  bool AnyItemAtBottom() const;
  bool ItemAtColumnBottom() const { return AnyItemAtBottom(); }
  void CollectItems();
  void GuideBlockedDrops();
  int CountItems() const;
  void ListItemCells(std::vector<TileIdx>& out) const;
  int CountFieldCells() const;
  void CountPlatesByLevel(int32_t out[3]) const override;
  int CountPlates() const;
  void CountObstaclesByType(int32_t out[5]) const override;
  int CountObstacles() const override;
  // Layers 0..2 and obstacle types over every cell, and the cells holding a tile.
  bool CountStartTallies(int32_t layers[3], int32_t obstacles[5], int32_t& occupied) const override;
  FloatRect CellRect(TileIdx cell) const;
  void RefreshChangedViews();

  // ---- Hints, reshuffle and the end of a level ----
  static constexpr int kMaxShuffleAttempts = 100;
  // Weighs list[from..] both ways, keeping the better order of each chain.
  void WeighHintChains(std::vector<WeightedTileChain>& list, size_t from);
  // A dry run of the chain's destruction; the board is left exactly as it was. `items`: the
  // cells of the items in drops mode.
  int32_t EvaluateChain(const std::vector<TileIdx>& chain, const std::vector<TileIdx>& items);
  void ShowHint();
  // Shuffles the movable chips until a chain exists (bounded); the results in reshuffleDone
  // and movesFound.
  void EnsureMove(bool animate);
  // False when no chain exists; then, with `enter`, the board reshuffles.
  bool CheckMovesOrReshuffle(bool enter);
  void ShuffleToSecondBoard();
  // Some colour has 3 chips, or the colours 3 together and a wildcard exists.
  static bool HasEnoughChips(const std::array<Tile, kCellCount>& board);
  void CopyBackShuffle();
  void StartShuffleAnimation();
  // Length of the wave in ms.
  float StartEndWave(bool won);
  void ScatterTiles(Vec2 centre);

  // ---- Drawing, frame and motion ----
  // A textured quad of the frame: screen rectangle and the rectangle of the frame image.
  struct FrameQuad {
    FloatRect rect, tex;
  };
  // One decoration at a frame corner: its point, screen rectangle and frame of "match3_decal".
  struct Decoration {
    Vec2 point;
    FloatRect rect;
    int frame = 0;
  };

  void Draw() override;
  // Frame edge bits of an in-field cell: 1 above, 2 below, 4 left, 8 right open; 16, 32, 64, 128
  // the open corners top-left, top-right, bottom-left, bottom-right.
  int GetFrameEdgeMask(TileIdx cell) const;
  // Inner-corner bits of a cell outside the field: 16 above and left in the field, 32 above and
  // right, 64 below and left, 128 below and right.
  int GetOuterEdgeMask(TileIdx cell) const;
  // The edge look of a cell's background layers, from its mask: 3 with the bottom-right corner
  // bit, else 2 with the right edge, else 1 with the bottom edge, else 0.
  int GetEdgeLook(TileIdx cell) const;
  // Frame quads from the current layout; decorations are chosen the first time only.
  void BuildFrameGeometry();
  // Where the frame's band ends outside the in-field cells, on the screen (the corner
  // decorations aside); empty without an in-field cell.
  FloatRect FrameBounds() const;
  void AddFrameCorner(Vec2 point, float size);
  void StartOpeningDrop();
  void ClearShuffleHighlight();
  void PlayIdleAnimations(float dt);
  // Whether the chip at `cell` is drawn at full brightness.
  bool IsChipLit(TileIdx cell) const;
  // Brightness of a chip that is not lit.
  float UnlitBrightness() const;
  void DrawChips();
  // Starts an effect of the board's own list.
  FXBase* AddOwnEffect(std::unique_ptr<FXBase> fx);
  void UpdateOwnEffects(float dt);
  void DrawOwnEffects();
  // ---- Bonuses and boosters (PQFieldBonuses.cpp) ----
  // The record of the booster being used (kNoActiveBooster with no cells when none).
  static constexpr int32_t kNoActiveBooster = 10;
  static_assert(!IsInGameBooster(kNoActiveBooster), "none must be a number the board does not apply");
  struct ActiveBooster {
    int32_t booster = kNoActiveBooster;
    TileIdx cell1, cell2;
    int32_t cell1Flag = 0, cell2Flag = 0;
    void SetTargetCell(TileIdx cell);
    bool HasTarget() const;
    void GetTargetFlags(bool& first, bool& second) const;
    void Reset() { *this = ActiveBooster(); }
  };
  // The two chips of "SwapChips" flying to each other's cell; they trade on landing.
  struct SwapFlight {
    static constexpr float kMs = 500.0f;
    TileIdx first, second;
    Vec2 bend;           // the first chip's curve bends through its midpoint plus this, the second's minus
    float timeLeft = 0;  // ms; 0: none
  };
  bool SwapFlying() const { return swapFlight.timeLeft > 0; }
  void StartSwapFlight(TileIdx first, TileIdx second);
  void UpdateSwapFlight(float dt);
  // The chips land now and trade kinds, bonuses and looks.
  void FinishSwapFlight();
  void ComputePendingBonuses(bool dryRun);
  int CountPendingBonuses() const;
  void PlacePendingBonuses();
  void StartBonusFlight(TileIdx cell, int kind);
  // A bonus flight landed on `cell`: kind 6 makes a wildcard, others set the bonus.
  void SetTileBonus(TileIdx cell, int32_t kind) override;
  void PlaceStartBonuses();
  // A bonus flight is still in the air.
  bool BonusEffectFlying() const;
  // The end tests wait for score and chip flights: states 6 and 14 hold while one is in the air.
  bool WaitsForFlights() const;
  void SetActiveBooster(int booster) override;
  int GetActiveBooster() const override { return boosterTarget.booster; }
  bool CanApplyBooster() const override { return CanUseBooster(); }
  bool CanUseBooster() const;
  void UseActiveBooster() override;
  void ApplyBooster();
  void StartBoosterTargeting();
  void OnBoosterTap(TileIdx cell);
  void EndBoosterTargeting();
  void StopLocateEffects();
  void FireAllSingles();
  // End-of-level bonus (PQFieldEndBonus.cpp).
  void EndBonusStep();
  void FireNextRemainingBonus();

 private:
  // The self-playing variant runs the same state machine on the same state.
  friend class AutoPlayField;
  // Tests read and set up the state directly.
  friend struct FieldProbe;

  // The cell at (row, column) or `cell`; null outside the board.
  Tile* CellAt(unsigned row, unsigned column) { return row < kBoardSize && column < kBoardSize ? &tiles[row * kBoardSize + column] : nullptr; }
  const Tile* CellAt(unsigned row, unsigned column) const {
    return row < kBoardSize && column < kBoardSize ? &tiles[row * kBoardSize + column] : nullptr;
  }
  Tile* CellAt(TileIdx cell) { return CellAt((unsigned)cell.row, (unsigned)cell.column); }
  const Tile* CellAt(TileIdx cell) const { return CellAt((unsigned)cell.row, (unsigned)cell.column); }
  // The state machine's own moves; from outside, ResumeIn and SkipToNextState.
  void SetState(int s);
  void NextState();
  // Every bonus on the board fires where it lies (the end of a level).
  void FireAllBonuses();

  std::array<Tile, kCellCount> tiles;         // row-major, row 0 at the top
  std::array<Tile, kCellCount> shuffleTiles;  // the reshuffle's working copy
  int state = kStateWaitInput;
  float stateTimeLeft = -1.0f;
  std::array<float, kStateCount> stateDurations = kStateDurations;
  bool chainActive = false;
  TileIdx lastCell, prevCell;
  float playTime = 0;
  std::vector<float> moveTimes;
  float idleTime = 0;
  float chainStartTimer = 0;
  float totalTime = 0;
  float centreEffectTimer = 0;
  float wonCharacterMs = 0;  // the won state's own length (its end character's), 0 when fixed
  bool recheck = false;
  bool settleAfterChain = false;  // a cell changed under a chain being drawn
  bool stepChainTaken = false;    // the running tutorial step's chain resolves; its settle ends the step
  bool fastMode = false;
  bool reshuffleDone = true, movesFound = true, reshuffleFailed = false;
  bool reshuffleRequest = false;
  bool endBonusRunning = false, boosterBonusRunning = false;
  int introCount = 0;
  std::array<FloatRect, kBoardSize> rowRects;
  std::unique_ptr<HintChainHost> hints;
  std::array<uint8_t, kCellCount> adjacentHit{};  // per cell: hit when a neighbouring chain cell goes
  std::array<uint8_t, 6> chainColourMarks{};  // per chip colour: the drawn chain may take it
  float chainPulseClock = 0;                  // read by the drawing
  float boardClock = 0;
  bool dropsMode = false;
  std::array<int, kBoardSize> dropExitRow{};  // per column: its lowest in-field row, -1 none
  std::vector<BlastRecord> blastRecords;
  int lineBonusExtra = 0;  // the chain's lines reach 2 cells further per unit
  bool jingle = false;     // destroyed tiles play their match sound with the jingle
  // Chips of kinds 0..5 still to come in the refill, each free to fire alone.
  std::array<int, 6> pendingSpecialChips{};
  // 1: more tasks to announce; the in-game scene plays the announcement and sets 2.
  int moreTasksState = 0;

  // Set at load (Configure): the game's tutorial, or a test's.
  FieldTutorial* tutorial = nullptr;
  FieldEvents* events = &TheGameFieldEvents();
  std::vector<ScoreFlyFXTile> scoreFlights;
  std::vector<ChipFlyFXTile> chipFlights;
  int shuffleCount = 0;  // reshuffles of this level that moved tiles
  std::vector<FrameQuad> frameQuads;    // straight edges
  std::vector<FrameQuad> frameCorners;  // outer and inner corners
  std::vector<Decoration> decorations;  // kept across re-layouts: chosen once per level
  float idleTimer = 0;                  // ms to the next idle animation
  // Effects the board owns and draws itself, under its chips; advanced by its update.
  std::vector<std::unique_ptr<FXBase>> ownEffects;
  SwapFlight swapFlight;
  std::array<int, 7> pendingBonuses{};  // per bonus kind; kind 0 is never placed
  float bonusAccumulator = 0;
  Vec2 bonusFlyStart;
  ActiveBooster boosterTarget;
  int endBonusStep = 0;                     // steps of the end-of-level bonus so far
  int remainingBonusesFired = 0;            // bonus chips the level's end fired after them

  // State entry actions (OnEnterState). A bool answer: false when the entry handed over to
  // another state, which has run in full.
  void EnterOpening();
  bool EnterWaitInput();
  void EnterIntro();
  bool EnterIntroPass();
  void EnterResolve();
  void EnterSettle();
  bool EnterReshuffle();
  void EnterBoosterBonus();
  void EnterTargetBooster();
  bool EnterEndBonus();
  bool EnterEndCheck();
  void EnterWon();
  void EnterWonCharacter();
  void EnterLost();
  // The board's layers (Draw), back to front.
  void DrawBackground();
  void DrawCellBackgrounds();
  void DrawBackgroundLayers();
  void DrawFrame();
  void DrawPredictedCells();
  void DrawDropExits();
  void DrawChain();
  void DrawPendingBonusIcon();
  void DrawGoalIcon();

  void AdvanceTutorial();
  bool TakesChainCell(TileIdx cell) const;
  unsigned stateChanges_ = 0;           // counts SetState calls, to tell a nested change
  std::vector<TileIdx> scratchCells_;  // reserved once; reused by per-frame work
  std::vector<TileIdx> scratchPreferred_;
  std::vector<Tile*> bonusScratch_;  // the drawing's resting bonus chips
  // Reserved once for resolution and gravity.
  std::vector<TileIdx> done_, pending_, neighbours_, run_, newCells_;
  // Reserved once for the collect flights and the bonus placement.
  std::vector<int32_t> tally_, startTally_, cellTally_;
  std::vector<TileIdx> singleCell_, bonusCells_;
  mutable std::vector<TileIdx> bonusTargets_;  // bonus flights in the air
  void PlaceSpecialChips(std::vector<TileIdx>& newCells);
  // Hints and reshuffle, reserved once.
  std::vector<int> scratchOrder_;
  std::vector<TileIdx> scratchItems_;
  int CollectLineBlast(TileIdx source, bool alongRow, int length, bool withSource, TileIdx* cells, int* distances) const;
  int CollectSquareBlast(TileIdx source, TileIdx* cells, int* distances) const;
};
