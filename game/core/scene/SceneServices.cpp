/*
 * Forwards the scene base's calls to the event bus, the sound host and the draw helpers. Each
 * drawing call binds one texture and draws a screen-centred quad in white, the background opaque
 * and the dimming quad at the caller's alpha.
 */
#include "game/core/scene/SceneServices.h"

#include "Engine/Render/DrawHelpers.h"
#include "Engine/Sound/SoundHost.h"
#include "Engine/Store/Store.h"
#include "game/core/events/GameEventBus.h"
#include "Engine/Texture/TextureHost.h"
#include "game/core/graphics/GameTextureHost.h"
#include "game/core/scene/BaseScene.h"

namespace scene_services {
void BroadcastSceneShown(int sceneId) { GameEventBus::BroadcastSceneShown(sceneId); }
void PrefetchSound(const std::string& fileName) {
  // A sound is prefetched only when the store finds its file, so a name with no data behind it
  // never reaches the sound host.
  if (GetStore().Find(fileName)) g_soundHost.PrefetchSound(fileName);
}
void PlayTransitionSound(const std::string& fileName) {
  g_soundHost.PlayWhenReady(fileName);
}
void DrawLevelBackground() {
  const std::vector<Texture*>& backs = gameTextureHost.backgrounds;
  if (backs.empty() || !backs[0]) return;
  SetTexture(backs[0]);
  DrawScreenQuad({ScreenWidth / 2, ScreenHeight / 2}, Color(1, 1, 1, 1));
}

void DrawDimmingQuad(float alpha) {
  // The cached tilelocked texture is used when set; FindTexture is asked only when that pointer is
  // null.
  Texture* dim = gameTextureHost.tileLocked ? gameTextureHost.tileLocked : FindTexture("tilelocked.png");
  SetTexture(dim);
  DrawScreenQuad({ScreenWidth / 2, ScreenHeight / 2}, Color(1, 1, 1, alpha));
}
}  // namespace scene_services
