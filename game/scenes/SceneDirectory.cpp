/*
 * Opens scenes over others and registers pop-ups, both in their scene slot and as developer
 * entries that open them over a given scene.
 */
#include "game/scenes/SceneDirectory.h"

#include "game/core/scene/BaseScene.h"
#include "game/core/scene/SceneSwitch.h"
#include "game/scenes/DeveloperPopups.h"

// The parent is set before the switch, so the switch already sees which scene lies beneath.
void OpenSceneOver(BaseScene& scene, BaseScene* over) {
  scene.parent = over;
  SwitchScene(&scene);
}

void RegisterPopupEntry(BaseScene& scene, const std::string& developerName, PopupReady ready) {
  // The scene is captured by reference, so it must outlive the registry. Static scenes from
  // getters meet this.
  RegisterDeveloperPopup(developerName, [&scene, ready = std::move(ready)](const std::string& arg, BaseScene& over) {
    // When `ready` is missing, every argument is accepted.
    if (ready && !ready(arg, over)) return false;
    OpenSceneOver(scene, &over);
    return true;
  });
}

void RegisterPopup(BaseScene& scene, SceneSlot slot, const std::string& developerName, PopupReady ready) {
  RegisterSceneSlot(slot, &scene);
  RegisterPopupEntry(scene, developerName, std::move(ready));
}
