#pragma once
// The current level: its description, read from the level file, and its running part, filled
// while it is played. One global instance, CurrentLevel, that the board, the goals, the panel,
// the HUD and the level end read.
#include <cstdint>
#include <string>
#include <vector>

#include "game/board/level/LevelDecals.h"
#include "game/core/events/LevelSnapshot.h"

struct Texture;

// Game modes ("Mode"); any other value is a score level.
enum LevelMode : int32_t {
  kModeScore = 0,
  kModeTiles = 1,
  kModeChipTasks = 2,
  kModeDrops = 3,
  kModeChainTasks = 4,
  kModeObstacles = 5,
  kModeAlchemy = 6,
};
// The score of every won alchemy level (its thresholds are 0: three stars).
constexpr int32_t kAlchemyWonScore = 100;

// One part of the goal panel.
struct LevelGoalPart {
  int32_t required = 0;
  int32_t current = 0;
  int32_t code = 0;
  std::string iconName;
  int32_t element = 0;
  bool IsDone() const { return current >= required; }
};

// Goal codes of the parts that are not tasks.
constexpr int32_t kGoalCodeScore = 150;  // the score, tile layers, alchemy elements
constexpr int32_t kGoalCodeObstacle = 6;
constexpr int32_t kGoalCodeDrop = 300;   // + item kind

struct LevelGoal {
  std::vector<LevelGoalPart> parts;
  int32_t taskState = 1;
  int32_t firstVisibleTask = 0;
  void Reset() {
    parts.clear();
    taskState = 1;
    firstVisibleTask = 0;
  }
  // The first open part of that code counts one more; false when none is open.
  bool CountPart(int32_t code, int32_t& index);
};

struct Level {
  // ---- Description ----
  int32_t mode = -1;
  float timeLimit = 0.0f;  // seconds; timed levels have moveLimit below 1
  int32_t moveLimit = 0;   // 1001 and above: a score-target level
  int32_t completeScore = 0;
  int32_t silverScore = 0;
  int32_t goldScore = 0;
  std::vector<std::string> chipColourNames;  // "Subset": the level's chip colours
  std::vector<int32_t> colourShares;         // "Random": percent per colour
  std::vector<int32_t> chipTaskCounts;       // "ChipsToCut"
  std::vector<int32_t> chainTaskCounts;      // "ChainsToCut"
  std::vector<int32_t> taskCodes;            // "ColorsToCut", plain colours 0-based once loaded
  int32_t tasksToShow = 0;
  bool scoreRequired = false;
  bool shuffleColours = true;
  std::vector<std::string> fieldRows;  // "Field": one cell-descriptor text per row
  std::vector<int32_t> drops;          // "DropsToFall": kind, +100 on the board, +200 collected
  int32_t maxDropsOnField = 0;
  std::vector<int32_t> diamondMoves;  // "DiamondsToFall"
  std::vector<LevelDecal> decals;     // from the "_d" companion file
  Texture* backgroundTexture = nullptr;
  Texture* gradientTexture = nullptr;
  std::string gradientName;  // "Gradient" as written (the texture may be its "_h" variant)
  bool bonusesOnFieldEnabled = true;
  bool scoreEnabled = true;
  std::string fieldTexture;  // "FieldTextures": board textures fieldTexture + "f" + 0..3 + ".png"

  // ---- Running ----
  std::vector<int32_t> taskCollected;
  float elapsedTime = 0.0f;
  int32_t movesUsed = 0;
  bool expert = false;
  int32_t score = 0;
  int32_t lastScoreAdded = 0;
  int32_t startLayerCounts[3] = {0, 0, 0};
  int32_t startOccupiedCells = 1;
  int32_t startObstacleCounts[5] = {0, 0, 0, 0, 0};
  int32_t destroyedObstacleCounts[5] = {0, 0, 0, 0, 0};  // by obstacle Type 0..4
  std::vector<int32_t> ColourBag;  // 49 chip colours the random chips are drawn from
  int32_t ColourBagPosition = 0;
  bool endBonusAllowed = true;
  std::vector<int32_t> levelBoosters;
  int32_t goalReachedMoves = -1;
  int32_t goalReachedTime = -1;
  int32_t starMoves[3] = {-1, -1, -1};
  // The player has paid before (the analytics events' payer flag); the level's loader hands it in.
  bool payer = false;
  LevelSnapshot snapshot;
  LevelGoal goal;

  // Zeroes the running part for a level load or a board start.
  void ResetRunning();
  // The next colour of the bag (the position advances first, cyclically); 0 with an empty bag.
  int32_t NextBagColour();
  // The first waiting drop's item kind, now marked as on the board; 0 when none waits.
  int32_t TakeNextDrop();
  bool HasDropsToRelease() const;
};
extern Level CurrentLevel;

constexpr int kColourBagSize = 49;

// Adds a chain's or a landing's points: the star reached, the turn histogram (histogramFlag > 0)
// and the total of the statistics.
void AddLevelScore(int32_t points, int32_t histogramFlag = 0);
// A chip or a finished chain landed in the goal panel.
void CountCutChip(int32_t chipKind);
void CountCutChain(int32_t chipKind, int32_t partIndex);

// Level loader step before the board starts: task tallies, the colour bag, 7 field rows.
void PrepareLevelData(Level& level);
// Fills the bag from the shares (equal shares when they do not sum to 100) and shuffles it with
// the gameplay stream.
void BuildColourBag(Level& level);
// The colour-bag thresholds of a level (pure; warns through the message box when the shares are
// dropped). Exposed for the level tool and tests.
std::vector<float> ColourBagThresholds(Level& level);
// The in-level boosters of the HUD.
void BuildLevelBoosterList(Level& level);
