#pragma once
// One cell of the match-3 board: what lies in it, its bonus marks, its place in a chain, its
// background layers, its obstacle and how it moves and shows.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Types.h"
#include "game/board/tiles/Interpolation.h"
#include "game/board/tiles/Obstacle.h"
#include "game/core/model/TileIdx.h"
#include "game/board/tiles/TileView.h"

// Cell kinds: 0..99 chip colours, then these; items are kItem + item number.
constexpr int kKindWildcard = 100;
constexpr int kKindEmpty = 150;
constexpr int kKindOutside = 200;
constexpr int kKindOutsideExit = 201;
constexpr int kKindDiamond = 250;
constexpr int kKindItem = 300;

constexpr float kDelayUnset = -519519.0f;

// Chip looks (animation numbers of the view).
constexpr int kLookStand = 0;
constexpr int kLookSelect = 2;
constexpr int kLookLanding = 4;
constexpr int kLookUnselect = 5;
constexpr int kLookLocked = 6;

// Chain states.
constexpr int kChainNone = 0;
constexpr int kChainIn = 1;
constexpr int kChainHit = 2;
constexpr int kChainHint = 3;
constexpr int kChainBooster = 4;
constexpr int kChainTarget = 6;

class Tile {
 public:
  int kind = kKindOutside;
  int bonusBits = 0;     // bit k = bonus kind k
  int redirectBits = 0;  // replace bonusBits when the tile fires; they win for the look
  int layers = 0;        // background layers 0..2
  int chainState = kChainNone;
  uint8_t predicted = 0;
  Tile* prevInChain = nullptr;
  Tile* nextInChain = nullptr;
  uint8_t mayFireAlone = 0;
  float destroyDelay = kDelayUnset;
  std::unique_ptr<TileView> view;
  Vec2 centre;
  float scale = 1.0f;
  Vec2 position;  // where the tile is drawn; follows the path while it moves
  SquareInterpolation path;
  uint8_t movedSideways = 0;
  std::vector<int> looks;  // pending looks, applied one per full length
  float looksLeft = 0;
  float looksLength = 1.0f;
  float looksAt = 0;  // fraction of the length at which the next look applies
  uint8_t landSound = 0;
  uint8_t fell = 0;
  uint8_t scattered = 0;  // flies off the won board: stays at its path's end, never lands
  std::unique_ptr<Obstacle> obstacle;
  int delayedAnimation = -1;
  float delayedCountdown = -1.0f;
  int score = 0;
  uint8_t resolvedFlag = 0;

  Tile();
  Tile(const Tile&) = delete;
  Tile& operator=(const Tile&) = delete;

  bool IsOutside() const { return kind == kKindOutside || kind == kKindOutsideExit; }
  bool IsItem() const { return kind >= kKindItem; }
  bool IsSelectable() const { return !obstacle && kind != kKindEmpty && kind != kKindDiamond && kind < kKindItem; }

  void Clear();
  // Sets the cell up from a level's cell descriptor (the current level, the loaded obstacles).
  void ApplyDescriptor(const std::string& text);

  // Replaces the obstacle by a new one of that description; an unknown name logs and leaves none.
  void SetObstacle(const std::string& name, int hitPoints);
  void SetObstacle(const DescObstacle* desc, int hitPoints);
  void HandObstacleTo(Tile& target);
  // One hit on the obstacle; true when it destroyed it (the caller removes it).
  bool HitObstacle();
  // Deletes the obstacle (its hit points ran out); the cell keeps its kind.
  void RemoveObstacle();

  // dt in ms; `progress` is the board's state progress, the time along the path.
  void Update(float dt, float progress);
  void Select();
  void ShowLocked();
  // A tile still on its path lands at its cell now (its move's state has ended).
  void FinishMove() {
    if (!path.points.empty() && !scattered) Land();
  }
  // Queues a look applied at `fraction` of `lengthMs`.
  void QueueLook(int look, float lengthMs, float fraction);

  int GetBonusKind() const;
  std::vector<int> ListBonusKinds(bool pending) const;
  bool IsInChainOrPassed() const { return chainState == kChainIn || chainState == kChainHit || chainState == kChainBooster; }
  bool IsInChain() const { return chainState == kChainIn || chainState == kChainBooster; }

  static bool ContainsTileIdx(const std::vector<TileIdx>& cells, const TileIdx& cell);

 private:
  void ShowObstacle();
  void Land();
};

// One of "chip_add1.ogg".."chip_add3.ogg", never the one before; drawn from the presentation stream.
std::string NextLandingSound();
