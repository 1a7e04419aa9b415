#pragma once
// The level-icon reveal ("maplevelicons.desc": mounts of a newly reached part of the map appear
// one after another) and the avatars standing on the players' levels.
#include <string>
#include <vector>

#include "Platform/Types.h"
#include "game/core/model/LevelWithType.h"

class Player;
class SkeletalAnimation;

struct MapLevelIcon {
  LevelWithType level{-1, 0};
  LevelWithType lastLevelIcon{-1, 0};
  float startDelay = 0;
  float iconDelay = 500;
  float nextIconMultiplier = 1.0f;
};

// Sections without both two-value lists are skipped with a log line.
void ParseMapLevelIcons(const std::string& text);
void LoadMapLevelIcons(const std::string& fileName = "maplevelicons.desc");
void ClearMapLevelIcons();
std::vector<MapLevelIcon>& MapLevelIcons();

struct LevelIconReveal {
  int index = -1;  // record; the record count when none matched
  float startTimer = 0, iconTimer = 0;
  float multiplier = 1.0f;
  LevelWithType revealed{-1, 0};
};
extern LevelIconReveal levelIconReveal;

void StartLevelIconReveal(const LevelWithType& level, bool fast);
void StepLevelIconReveal();
// Counts the timers down by `step`; a timer that runs out takes one step.
void UpdateLevelIconReveal(float step);
bool LevelIconRevealRunning();
// While a reveal holds a valid level, every level beyond it stays hidden.
bool LevelHiddenByReveal(const LevelWithType& key);

// a lies beyond b: a higher number, or the same number and a higher type.
bool LevelKeyBeyond(const LevelWithType& a, const LevelWithType& b);

struct MapAvatar {
  Player* player = nullptr;
  SkeletalAnimation* animation = nullptr;
  bool started = false;
  Vec2 position;
  Vec2 moveFromPosition, moveToPosition;
  Vec2 offset;
  LevelWithType moveFrom{-1, 0}, moveTo{-1, 0};
  float moveTimer = 0;
  float moveDuration = 1000;
  // The ring at rest (full size, not bobbing) about the avatar's place; where the avatar stands
  // about its mount (beside it, off its stars: MapScene::PlaceAvatars), and on which side (1 right,
  // -1 left, 0 not chosen yet).
  FloatRect restRing;
  Vec2 stand;
  int side = 0;

  bool HasMove() const { return moveFrom.IsValid() && moveFrom != moveTo; }
  bool Walking() const { return HasMove() && moveTimer > 0; }
  // Where the ring stands at rest as drawn: at its place moved by its stand.
  FloatRect RingAtRest() const;
  void StartMove(float scale, float duration);
  void Update(Vec2 target, float step);
  void Draw(const Color& color);
  void Stop();
};

// Where an avatar stands about its mount's centre so that its ring at rest (`ring`, about the
// avatar's place) is level with that centre, `gap` pixels out from the mount's side (`halfMount`,
// half its width) on `side` (1 right, -1 left), moved by `fan` (a friend's offset: up, and out
// from the mount).
Vec2 AvatarStandBeside(const FloatRect& ring, float halfMount, float gap, int side, Vec2 fan);

// Offsets of friends on their levels: friends sorted by level; those sharing a level fan out by
// `step` on both axes, starting one step out on the local player's level.
std::vector<Vec2> FanOutFriendOffsets(const std::vector<LevelWithType>& sortedLevels, const LevelWithType& localLevel,
                                      float step);
