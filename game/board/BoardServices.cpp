#include "game/board/BoardServices.h"

#include "Engine/Sound/SoundHost.h"

namespace {
class GameBoardServices : public BoardServices {
 public:
  void PlaySound(const std::string& name) override {
    if (name.empty()) return;
    g_soundHost.LoadSound(name);
    g_soundHost.PlaySound(name);
  }
};

GameBoardServices gameServices;
BoardServices* installed = nullptr;
}  // namespace

BoardServices& GetBoardServices() { return installed ? *installed : gameServices; }
void SetBoardServices(BoardServices* services) { installed = services; }
