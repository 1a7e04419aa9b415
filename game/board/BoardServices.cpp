/*
 * The game's board services. Sounds are queued on the sound host until ready, and obstacle and
 * chip effects go to the effect calls. A destroyed obstacle is recorded before its event fires.
 * GetBoardServices returns an installed override or this file's own instance.
 */
#include "game/board/BoardServices.h"

#include <algorithm>

#include "Engine/Sound/SoundHost.h"
#include "game/board/DescObstacle.h"
#include "game/board/PlayRecords.h"
#include "game/core/events/AchievementEventList.h"
#include "game/core/vocab/Vocabulary.h"
#include "game/effects/BoardEffects.h"

namespace {
// The lowest animation index a hit may play.
constexpr int kObstacleBreak = 1;  // the obstacle's "break" animation

class GameBoardServices : public BoardServices {
 public:
  void PlaySound(const std::string& name) override { g_soundHost.PlayWhenReady(name); }
  void ObstacleHitFX(Vec2 at, const DescObstacle& desc, int hitPointsBefore) override {
    AddObstacleFX(at, desc.name, ObstacleHitAnimation(hitPointsBefore));
  }
  void LockedFX(Vec2 at, int kind) override { AddChipBreakFX(at, kind); }
  // Counted in the statistics first: the achievements read them when the event reaches them.
  void ObstacleDestroyed(const DescObstacle& desc) override {
    // Without play records only the event fires.
    if (PlayRecords* records = GetPlayRecords()) records->RecordObstacleDestroyed(desc.type);
    FireObstacleDestroyedEvent();
  }
};

// The fallback instance, used whenever nothing is installed.
GameBoardServices gameServices;
// A non-owning pointer; null selects gameServices.
BoardServices* installed = nullptr;
}  // namespace

// The hit points are clamped into kObstacleBreak..last. With five names, for example, last is 4:
// points 0 or 1 give 1, 3 gives 3, and 7 gives 4.
int ObstacleHitAnimation(int hitPointsBefore) {
  const int last = (int)vocab::ObstacleAnimationNames.size() - 1;
  return std::clamp(hitPointsBefore, kObstacleBreak, last);
}

BoardServices& GetBoardServices() { return installed ? *installed : gameServices; }
void SetBoardServices(BoardServices* services) { installed = services; }
