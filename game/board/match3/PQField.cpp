/*
 * Builds the match-3 board, clears it for a level, reads the level's rows into tiles, starts the
 * level and answers the state queries the scenes and HUD make. The constructor reserves the
 * scratch lists the per-frame code reuses and creates the hint host, which keeps a reference back
 * to this field. Configure must come before any query that asks the tutorial, since that pointer
 * starts null.
 */
#include "game/board/match3/PQField.h"

#include <algorithm>

#include "Platform/Log.h"
#include "game/board/Board.h"
#include "game/board/level/Level.h"
#include "game/board/running/LevelRunning.h"
#include "game/core/model/TileSize.h"

// Indexed by PQState, in the same order as the names in StateName.
const std::array<float, kStateCount> kStateDurations = {
    1000, -1, 3000, 1000, 1000, 200, 350, 50, 1200, 50, 50, -1, 650, 900, 50, -1, 3500, 3500, -1, 3500, -1,
};

const char* StateName(int state) {
  static const char* const kNames[kStateCount] = {
      "Opening",       "WaitInput",     "Intro",        "IntroPass", "IntroEnd",     "Resolve", "Settle",
      "Collect",       "Reshuffle",     "BoosterBonusA", "BoosterBonusB", "TargetBooster", "EndBonusWait",
      "EndBonus",      "EndCheck",      "Unused",       "Won",       "WonCharacter", "WonDone", "Lost",
      "LostDone",
  };
  return state >= 0 && state < kStateCount ? kNames[state] : "?";
}

PQField::PQField() {
  timerBase = 200.0f;
  speedFactor = 5.0f;
  spareFactor = 0.2f;
  // The host keeps a reference to this field, so the destructor drops it first.
  hints = std::make_unique<HintChainHost>(*this);
  moveTimes.reserve(1024);
  scratchCells_.reserve(kCellCount);
  scratchPreferred_.reserve(kCellCount);
  bonusScratch_.reserve(kCellCount);
  scratchOrder_.reserve(kCellCount);
  scratchItems_.reserve(kCellCount);
  for (std::vector<TileIdx>* list : {&done_, &pending_, &neighbours_, &run_, &newCells_}) list->reserve(kCellCount);
  // Each firing tile leaves at most six records.
  blastRecords.reserve(6 * kCellCount);
  // Falls and slides add a few points per settle; paths keep their room between moves.
  for (Tile& tile : tiles) tile.path.points.reserve(16);
  dropExitRow.fill(-1);
  scoreFlights.reserve(kCellCount);
  chipFlights.reserve(kCellCount);
  bonusTargets_.reserve(kCellCount);
  for (std::vector<int32_t>* list : {&tally_, &startTally_, &cellTally_}) list->reserve(64);
  singleCell_.assign(1, TileIdx());
  bonusCells_.reserve(kCellCount);
}

PQField::~PQField() {
  // The global pointer is cleared only while it still names this board.
  if (CurrentField == this) CurrentField = nullptr;
  hints.reset();
  // Chain links point into the arrays: drop them before the tiles go.
  for (int i = kCellCount - 1; i >= 0; --i) {
    tiles[i].obstacle.reset();
    shuffleTiles[i].obstacle.reset();
  }
}

TileIdx PQField::FindTileCell(const Tile* tile) const {
  // Only pointers into `tiles` map to a cell; shuffleTiles or null give the default TileIdx.
  // Example: index 10 is row 1, column 3.
  if (!tile || tile < tiles.data() || tile >= tiles.data() + kCellCount) return {};
  int index = (int)(tile - tiles.data());
  return {index / kBoardSize, index % kBoardSize};
}

// A cell size under 1 would leave rows without height and the hit test without a divisor.
float PQField::CellSize() const { return std::max(1.0f, TileSize); }

// ---- Set-up and start ----

void PQField::Reset() {
  // Per-level data only; `state` is not touched here.
  for (Tile& tile : tiles) tile.Clear();
  for (Tile& tile : shuffleTiles) tile.Clear();
  playTime = 0;
  moveTimes.clear();
  totalTime = 0;
  idleTime = 0;
  chainStartTimer = 0;
  centreEffectTimer = 0;
  chainActive = false;
  settleAfterChain = false;
  stepChainTaken = false;
  lastCell = prevCell = TileIdx();
  introCount = 0;
  adjacentHit.fill(0);
  blastRecords.clear();
  lineBonusExtra = 0;
  jingle = false;
  pendingSpecialChips.fill(0);
  scoreFlights.clear();
  chipFlights.clear();
  pendingBonuses.fill(0);
  bonusAccumulator = 0;
  bonusFlyStart = Vec2();
  boosterTarget.Reset();
  swapFlight = SwapFlight();
  endBonusStep = remainingBonusesFired = 0;
  chainColourMarks.fill(0);
  reshuffleRequest = false;
  endBonusRunning = boosterBonusRunning = false;
  // Columns in which SetupLevel finds no in-field cell keep -1.
  dropExitRow.fill(-1);
  frameQuads.clear();
  frameCorners.clear();
  decorations.clear();
  idleTimer = 0;
  pendingBonuses.fill(0);
  ownEffects.clear();
  shuffleCount = 0;
}

namespace {
// The blank-separated words of a row; runs of blanks count as one, so indented rows read right.
void SplitDescriptors(const std::string& row, std::vector<std::string>& out) {
  // Example: "  a\tb  c " yields a, b and c; a blank row yields nothing.
  out.clear();
  size_t i = 0;
  while (i < row.size()) {
    while (i < row.size() && (row[i] == ' ' || row[i] == '\t')) ++i;
    size_t start = i;
    while (i < row.size() && row[i] != ' ' && row[i] != '\t') ++i;
    if (i > start) out.push_back(row.substr(start, i - start));
  }
}
}  // namespace

void PQField::SetupLevel() {
  Reset();
  Level& level = CurrentLevel;
  // At least 1, so colour 0 is valid even without colour names.
  const int colours = std::max<int>(1, (int)level.chipColourNames.size());
  std::vector<std::string> words;
  // Rows past the board and words past its columns are ignored; a cell without a word keeps what
  // Reset left.
  for (int r = 0; r < kBoardSize && r < (int)level.fieldRows.size(); ++r) {
    SplitDescriptors(level.fieldRows[r], words);
    for (int c = 0; c < kBoardSize && c < (int)words.size(); ++c) {
      Tile& tile = *CellAt(r, c);
      tile.ApplyDescriptor(words[c]);
      // A colour the level does not have would index its colour tables out of range.
      if (tile.kind >= colours && tile.kind < kKindWildcard) {
        LogDebug("Level %s, cell %d,%d: chip colour %d of %d colours; drawn from the bag instead\n",
                 level.snapshot.levelKey.c_str(), r, c, tile.kind + 1, colours);
        tile.kind = level.NextBagColour();
      }
    }
  }
  PlaceTiles();
  BuildFrameGeometry();
  dropsMode = level.mode == kModeDrops;
  if (dropsMode) {
    // Scans each column bottom up and records its first in-field row.
    for (int c = 0; c < kBoardSize; ++c)
      for (int r = kBoardSize - 1; r >= 0; --r)
        if (!CellAt(r, c)->IsOutside()) {
          dropExitRow[c] = r;
          break;
        }
  }
}

int PQField::GetEdgeLook(TileIdx cell) const {
  const Tile* tile = CellAt(cell);
  if (!tile) return 0;
  const int mask = tile->IsOutside() ? GetOuterEdgeMask(cell) : GetFrameEdgeMask(cell);
  if (mask & 128) return 3;
  if (mask & 8) return 2;
  if (mask & 2) return 1;
  return 0;
}

void PQField::StartLevel() {
  for (int i = 0; i < kCellCount; ++i) {
    Tile& tile = tiles[i];
    tile.view->SetEdgeLook(GetEdgeLook({i / kBoardSize, i % kBoardSize}));
    tile.view->SetLook(tile.kind, tile.bonusBits);
    tile.view->SetScale(tile.scale);
  }
  // Only this field's copy changes; kStateDurations keeps the built-in values.
  if (fastMode)
    for (int s : {kStateOpening, kStateReshuffle, kStateWon, kStateWonCharacter, kStateLost}) stateDurations[s] = 100;
  SetState(kStateOpening);
}

// ---- Driven from outside ----

void PQField::Configure(FieldTutorial& fieldTutorial, FieldEvents& fieldEvents, bool fast) {
  // Only pointers are kept, so both objects must outlive the field's use of them.
  tutorial = &fieldTutorial;
  events = &fieldEvents;
  fastMode = fast;
}

void PQField::ResumeIn(int s) {
  // The old state's leave action is skipped; the timer restarts on both sides of the entry action.
  state = s;
  RestartStateTimer();
  OnEnterState();
  RestartStateTimer();
}

void PQField::ResumePlay() {
  endBonusRunning = false;
  ResumeIn(kStateWaitInput);
}

void PQField::GrantBonus(int kind) {
  // The array has 7 entries, so only kinds 1..6 count.
  if (kind > 0 && kind < (int)pendingBonuses.size()) ++pendingBonuses[kind];
}

bool PQField::TakeMoreTasksAnnouncement() {
  // Values 0 and 2 answer false.
  if (moreTasksState != 1) return false;
  moreTasksState = 2;
  return true;
}

// ---- Queries ----

bool PQField::AcceptsActions() const {
  if (IsOpening() || IsLosing() || IsWon()) return false;
  return state != kStateUnused && state != kStateWon && state != kStateWonCharacter && state != kStateLostDone;
}

bool PQField::ReachedGoal() const {
  // With goalReachedMoves at -1, only the win counts.
  return IsWon() || (CurrentLevel.goalReachedMoves != -1 && IsLevelGoalReached());
}

// The part of the state gone by, 0 to 1: tiles walk their paths by it. Waiting states count
// up from 0 by 3000 ms.
float PQField::GetStateProgress() const {
  const float duration = state == kStateWonCharacter && wonCharacterMs > 0 ? wonCharacterMs : stateDurations[state];
  // Example: a time left of -1500 reads 0.5; unlike timed states, this value is not clamped.
  if (duration <= 0) return stateTimeLeft / -3000.0f;
  // Example: a 1000 ms state with 250 ms left gives 0.75.
  return std::clamp(1.0f - stateTimeLeft / duration, 0.0f, 1.0f);
}

void PQField::OnSpeedUpCheck() {
  if (state == kStateOpening || state == kStateWaitInput || state == kStateUnused) speedUp = false;
}

bool PQField::CanSpeedUp() const {
  if (state == kStateUnused || state == kStateWon || state == kStateWonCharacter || state == kStateLostDone) return false;
  return !IsOpening() && !IsWon() && !IsLosing();
}

bool PQField::CanHurryOnPress() const { return CanSpeedUp() && ReachedGoal() && !tutorial->StepRunning(); }

bool PQField::HurryOnPress() {
  if (!CanHurryOnPress()) return false;
  speedUp = true;
  return true;
}

float PQField::GetTutorialFade() const {
  // The board fades only while a running step asks for it, and never during the opening, the intro
  // or its pass.
  const bool fading = tutorial->StepRunning() && tutorial->FadesBoard() && !IsOpening() && !IsIntro() &&
                      state != kStateIntroPass;
  return TutorialFade(fading, fadeTimer, timerBase);
}

bool PQField::CanCountLevelTime() const {
  return IsPlaying() && !IsOpening() && !IsIntro() && state != kStateIntroPass && !tutorial->StepRunning();
}

void PQField::OnLayoutChanged() {
  LayoutField(bounds.Center());
  PlaceTiles();
  // The frame is in pixels: it follows the new layout, with the decorations already chosen.
  BuildFrameGeometry();
  if (tutorial->StepRunning() && !IsOpening()) tutorial->CentreOn(bounds.Center());
  if (IsOpening() && !fastMode) StartOpeningDrop();
}

float PQField::GetMoveDuration(int length) const {
  // Example: in the settle state with its built-in 350 ms, a 3-cell move takes 350 + 100 + 30 =
  // 480 ms. In intro end the base is 350 and the result is multiplied by 1.5, so 480 becomes 720.
  float base = state == kStateSettle ? stateDurations[kStateSettle] : 350.0f;
  float ms = base + 100.0f + 10.0f * (float)length;
  return state == kStateIntroEnd ? ms * 1.5f : ms;
}
