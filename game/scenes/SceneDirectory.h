#pragma once
// The scene directory: how a scene of one room opens, or tells something to, a scene of another
// room without including it. The rooms of game/scenes (see rooms.txt) stand on this folder and
// on the rooms their line names; everything else they reach through here or through the scene
// slots (SceneHelpers.h). Each entry is defined by the room that owns the scene it names.
#include <functional>
#include <string>

#include "Platform/Types.h"
#include "game/core/model/LevelWithType.h"
#include "game/core/scene/SceneHelpers.h"

class BaseLoader;
class BaseScene;

// ---- Opening a scene over another (this folder) ----
// `over` (null: none) becomes the scene's parent and the scene the next current one: the
// parent is suspended beneath it and resumed when it closes.
void OpenSceneOver(BaseScene& scene, BaseScene* over);

// A pop-up's place in the game: its scene slot and its developer entry (--popup NAME[:ARG]),
// which opens it over the given scene. `ready` sees the argument and that scene first: false
// refuses them and nothing opens; otherwise it readies the pop-up. Without it any argument is
// taken and ignored.
using PopupReady = std::function<bool(const std::string& arg, BaseScene& over)>;
void RegisterPopup(BaseScene& scene, SceneSlot slot, const std::string& developerName, PopupReady ready = {});
// A further developer entry for a pop-up, or the only one of a pop-up without a slot.
void RegisterPopupEntry(BaseScene& scene, const std::string& developerName, PopupReady ready = {});

// ---- The loading scene and its loaders (startup) ----
// The loading scene, built on first use. Every move between the map and a level goes through it.
BaseScene& TheLoadingScene();
// Replace the loading scene's loader by a new one at stage 0. Callers make the loader, then
// switch to the loading scene.
void CreateLevelLoader();
void CreateMapLoader();
// The loading scene's loader; null until one is made.
BaseLoader* CurrentLoader();
// Readies a level start through the loading scene: the key becomes the current level, its file
// is read, the level textures are refreshed, the background index is 0 and a level loader is
// made. A level that does not load (missing or empty file) gets one log line naming it and the
// map loader instead, never a board built from defaults; then false.
bool PrepareLevelStart(const LevelWithType& key);

// ---- Scenes built on first use (level, startup) ----
BaseScene& TheGameScene();
BaseScene& TheComicsScene();

// ---- What the map shows on its next arrival (map) ----
// Sets the map avatar's walk. When the local player's stored current level already lies beyond
// `to`, the avatar stands on that level instead (no walk).
void SetMapAvatarMove(const LevelWithType& from, const LevelWithType& to);
// The level just won for the first time: the map opens the next one with its animation.
void SetMapNewlyCompletedLevel(const LevelWithType& key);
// The furthest open level before the last win.
void SetMapPreviousFurthestLevel(const LevelWithType& key);
// The pop-up in `slot` opens again over the map once it has settled after its next arrival: the
// settings, after the window's mode changed under them.
void SetMapReopensPopup(SceneSlot slot);

// ---- Pop-ups the map opens with more than a slot (popups, level) ----
// The messages pop-up over the map, on the tab the map opens it on.
void OpenMessagesFromMap(BaseScene& map);
// The alchemy level's start over the map, its zoom starting from `startPoint` (the level's mount).
void OpenAlchemyLevelStart(BaseScene& map, Vec2 startPoint);
