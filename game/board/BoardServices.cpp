#include "game/board/BoardServices.h"

#include "Engine/Sound/SoundHost.h"
#include "game/board/DescObstacle.h"
#include "game/board/PlayRecords.h"
#include "game/core/events/AchievementEventList.h"
#include "game/effects/BoardEffects.h"

namespace {
constexpr int32_t kObstacleBreak = 1;  // the obstacle's "break" animation

class GameBoardServices : public BoardServices {
 public:
  void PlaySound(const std::string& name) override {
    if (name.empty()) return;
    g_soundHost.LoadSound(name);
    g_soundHost.PlaySound(name);
  }
  void ObstacleHitFX(Vec2 at, const DescObstacle& desc, int hitPointsBefore) override {
    (void)hitPointsBefore;
    AddObstacleFX(at, desc.name, kObstacleBreak);
  }
  void LockedFX(Vec2 at, int kind) override { AddChipBreakFX(at, kind); }
  // Counted in the statistics first: the achievements read them when the event reaches them.
  void ObstacleDestroyed(const DescObstacle& desc) override {
    if (PlayRecords* records = GetPlayRecords()) records->RecordObstacleDestroyed(desc.type);
    FireObstacleDestroyedEvent();
  }
};

GameBoardServices gameServices;
BoardServices* installed = nullptr;
}  // namespace

BoardServices& GetBoardServices() { return installed ? *installed : gameServices; }
void SetBoardServices(BoardServices* services) { installed = services; }
