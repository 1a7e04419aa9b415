#include "game/board/BoardServices.h"

#include "Engine/Sound/SoundHost.h"
#include "game/board/DescObstacle.h"
#include "game/core/events/AchievementEventList.h"
#include "game/online/Statistics.h"

namespace {
class GameBoardServices : public BoardServices {
 public:
  void PlaySound(const std::string& name) override {
    if (name.empty()) return;
    g_soundHost.LoadSound(name);
    g_soundHost.PlaySound(name);
  }
  // Counted in the statistics first: the achievements read them when the event reaches them.
  void ObstacleDestroyed(const DescObstacle& desc) override {
    statistics.RecordObstacleDestroyed(desc.type);
    FireObstacleDestroyedEvent();
  }
};

GameBoardServices gameServices;
BoardServices* installed = nullptr;
}  // namespace

BoardServices& GetBoardServices() { return installed ? *installed : gameServices; }
void SetBoardServices(BoardServices* services) { installed = services; }
