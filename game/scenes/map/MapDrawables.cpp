// Map decorations, their completion sequence, the landing of effects that flew from the level
// end, and the camera zoom on a completed piece.
#include "game/scenes/map/MapDrawables.h"

#include <algorithm>
#include <cmath>

#include "Engine/Anim/AnimationPool.h"
#include "Engine/Render/DrawHelpers.h"
#include "Engine/Sound/SoundHost.h"
#include "Engine/Store/Store.h"
#include "Engine/Text/ScriptReader.h"
#include "Engine/Texture/Texture.h"
#include "Engine/Texture/TextureHost.h"
#include "Platform/Log.h"
#include "game/board/level/LevelPack.h"
#include "game/core/model/TileSize.h"
#include "game/core/loop/Frame.h"
#include "game/effects/AnimationNames.h"
#include "game/effects/DiamondEffects.h"
#include "game/effects/GameFXHost.h"
#include "game/scenes/map/MapScene.h"

// ---- Descriptions ----

namespace {
// Function-local static, so the list exists on first use; it is kept sorted by name for the binary
// searches in FindDescMapDrawable.
std::vector<DescMapDrawable>& Descs() {
  static std::vector<DescMapDrawable> list;
  return list;
}
bool NameLess(const DescMapDrawable& a, const DescMapDrawable& b) { return a.name < b.name; }
// Smallest start for a countdown, so a zero delay from a description still gives a countdown above
// 0, which fires on the next UpdateDrawables step.
constexpr float kNextFrame = 0.001f;
constexpr float kFlightScale = 1.5f;  // of an element flying in from the level end
}  // namespace

const std::vector<DescMapDrawable>& MapDrawableDescs() { return Descs(); }
void ClearMapDrawableDescs() { Descs().clear(); }

void ParseMapDrawableDescs(const std::string& text) {
  std::vector<DescMapDrawable>& list = Descs();
  ScriptReader reader(text);
  while (const ScriptReader::Var* block = reader.NextBlock()) {
    if (block->name != "<DescMapDrawable>") continue;
    ScriptReader r(block->value);
    // Each field starts at the struct's default before its key is read.
    DescMapDrawable d;
    r.GetString("Name", d.name);
    r.GetBool("Icon", d.icon);
    r.GetBool("CompleteFXDeactivate", d.completeFXDeactivate);
    r.GetFloat("IntersceneFXDelay", d.intersceneFXDelay);
    r.GetFloat("IntersceneFXFlyTime", d.intersceneFXFlyTime);
    r.GetFloat("AnimationDelay", d.animationDelay);
    r.GetBool("InterfaceControl", d.interfaceControl);
    r.GetInt("StageForAnimations", d.stageForAnimations);
    std::vector<int32_t> centre;
    // A one-value list gives type 0: [12] becomes level 12 type 0, and [12, 1] becomes level 12
    // type 1; an empty list leaves the centre invalid.
    if (r.GetIntList("MapCenterYLevel", centre) && !centre.empty())
      d.mapCenterYLevel = LevelWithType(centre[0], centre.size() > 1 ? centre[1] : 0);
    r.GetFloat("ZoomDelay", d.zoomDelay);
    r.GetFloat("ZoomScale", d.zoomScale);
    r.GetFloat("ZoomInTime", d.zoomInTime);
    r.GetFloat("ZoomStayTime", d.zoomStayTime);
    r.GetFloat("ZoomOutTime", d.zoomOutTime);
    // The first of two equal in name and icon flag counts.
    if (FindDescMapDrawable(d.name, d.icon) || d.name.empty()) continue;
    // upper_bound puts the new entry after any equal names, which keeps the list sorted for
    // lower_bound lookups.
    list.insert(std::upper_bound(list.begin(), list.end(), d, NameLess), d);
  }
}

void LoadMapDrawableDescs(const std::string& fileName) {
  std::string text;
  if (!GetStore().ReadText(fileName, text, true)) {
    LogDebug("LoadMapDrawableDescs: %s is missing; the map's decorations have no completion effects\n",
             fileName.c_str());
    return;
  }
  ParseMapDrawableDescs(text);
}

const DescMapDrawable* FindDescMapDrawable(const std::string& name, bool icon) {
  if (name.empty()) return nullptr;
  const std::vector<DescMapDrawable>& list = Descs();
  DescMapDrawable probe;
  probe.name = name;
  // lower_bound finds the first entry with this name; the scan goes on through every entry with
  // the same name, because the icon and non-icon descriptions of one piece share it.
  for (auto it = std::lower_bound(list.begin(), list.end(), probe, NameLess); it != list.end() && it->name == name; ++it)
    if (it->icon == icon) return &*it;
  return nullptr;
}

// ---- Names and rules ----

MapDrawableNameParts SplitMapDrawableName(const std::string& controlName) {
  MapDrawableNameParts parts;
  // Both positions are kept because the name ends at whichever of "_decal" and "_icon" comes
  // first; npos for a missing one loses in std::min.
  const size_t decal = controlName.find("_decal"), icon = controlName.find("_icon");
  parts.decal = decal != std::string::npos;
  parts.icon = icon != std::string::npos;
  parts.front = controlName.find("_over") != std::string::npos;
  parts.deactivate = controlName.find("_deactivate") != std::string::npos;
  if (parts.decal || parts.icon) {
    // rfind at position 0 only tests for a "rect_" prefix. Example: "rect_tree_decal_5" gives
    // start 5 and end 9, so the name is "tree"; "_decal" at the very start gives an empty name.
    const size_t start = controlName.rfind("rect_", 0) == 0 ? 5 : 0;
    const size_t end = std::min(decal, icon);
    parts.name = end > start ? controlName.substr(start, end - start) : std::string();
  }
  return parts;
}

bool IsMapDrawableShown(bool deactivate, int32_t progress, bool pending) {
  // Progress 2 or more counts as completed. Example: a deactivate piece with progress 2 shows only
  // while its level is pending; a plain piece with progress 1 is hidden.
  return deactivate ? progress < 2 || pending : progress >= 2;
}

// ---- One drawable ----

float MapDrawable::CreateAnimation(float scale) {
  // The running animation is released first, so a drawable never holds two.
  StopAnimation();
  std::string skeleton, skin, first, second;
  if (icon) {
    // Icons use the stage's icon skeleton with the piece name as skin. Decals pass variant 2 when
    // active and deactivating, 0 when active, and 1 otherwise.
    skeleton = GetStageDecalAnimationNames(stage + 1, true, 1).skeleton;
    skin = name;
    first = active ? "activate" : "active";
  } else {
    const AnimNames names = GetStageDecalAnimationNames(stage + 1, false, active ? (deactivate ? 2 : 0) : 1);
    skeleton = names.skeleton;
    first = name + names.animation;
  }
  if (active && !deactivate) {
    // An activation is followed by its resting animation, named by replacing the last "activate"
    // with "active"; for an icon, "activate" becomes "active".
    second = first;
    second.replace(second.rfind("activate"), 8, "active");
  }
  animation = AcquireAnimation(skeleton);
  if (!animation) return 0;
  // Idle pieces play with the third flag set, as the queued resting animation does; an activation
  // plays with it clear.
  animation->Play(skin, first, !active);
  if (!second.empty()) animation->QueueAnimation(second, true, 0);
  animation->SetScale(scale, scale);
  return animation->GetAnimationDurationMs(first);
}

void MapDrawable::StopAnimation() {
  if (animation) animation->Stop();
  animation = nullptr;
}

// ---- The scene's drawables ----

void MapScene::BuildStageDrawables(int stage, const LevelWithType& pendingLevel) {
  const LevelPack* pack = stages[stage].pack;
  // Only packs of type 0 get decorations; any other stage adds nothing.
  if (!pack || pack->Type != 0) return;
  // Controls whose names contain "<stage>back" are static pieces; a control named exactly that is
  // the stage picture itself.
  const std::string prefix = StageName(stages[stage]) + "back";
  std::vector<LevelWithType> keys;
  StageLevelKeys(*pack, keys);
  for (const LayoutControl& c : layoutControls) {
    const MapDrawableNameParts parts = SplitMapDrawableName(c.name);
    if (!parts.decal && !parts.icon) {
      if (c.name.find(prefix) == std::string::npos) continue;
      MapDrawable d;
      d.stage = stage;
      d.rect = c.rect;
      d.texture = c.texture;
      d.front = parts.front;
      d.stageBack = c.name == prefix;
      drawables.push_back(d);
      continue;
    }
    // A piece belongs to the first level key whose "decal_" or "icon_" tag its name contains; the
    // loop stops at that key whether or not the piece shows.
    for (const LevelWithType& key : keys) {
      const std::string tag = (parts.decal ? "decal_" : "icon_") + key.ToString();
      if (c.name.find(tag) == std::string::npos) continue;
      const LevelPack::LPLevel* entry = pack->Find(key);
      // A level missing from the pack counts as progress 0, so only deactivate pieces show for it.
      if (IsMapDrawableShown(parts.deactivate, entry ? entry->progress : 0, key == pendingLevel)) {
        MapDrawable d;
        d.stage = stage;
        d.level = key;
        d.rect = c.rect;
        d.texture = c.texture;
        d.name = parts.name;
        d.icon = parts.icon;
        d.front = parts.front;
        d.deactivate = parts.deactivate;
        drawables.push_back(d);
      }
      break;
    }
  }
}

void MapScene::PrepareDrawables(const LevelWithType& pendingLevel) {
  // Old animations are released and the list is rebuilt from scratch on every call.
  StopDrawables();
  for (int i = 0; i < (int)stages.size(); ++i) BuildStageDrawables(i, pendingLevel);
  // Input stays blocked for at least 100 ms while the map settles.
  inputBlockTimer = std::max(inputBlockTimer, 100.0f);
  // Pieces activate only when the scene opens right after pendingLevel was completed, and then
  // only that level's pieces; otherwise every piece stays inactive and starts its idle loop.
  const bool justPlayed = pendingLevel.IsValid() && pendingLevel == newlyCompletedLevel;
  for (MapDrawable& d : drawables) {
    if (d.name.empty()) continue;
    if (justPlayed) d.active = d.level == pendingLevel;
    d.desc = FindDescMapDrawable(d.name, d.icon);
    if (!d.desc) {
      // Without a description the piece keeps its idle loop and never plays a completion.
      d.active = false;
      const std::string key = d.name + (d.icon ? " (icon)" : "");
      // loggedMissingDescs outlives rebuilds, so each missing name is logged once per scene.
      if (std::find(loggedMissingDescs.begin(), loggedMissingDescs.end(), key) == loggedMissingDescs.end()) {
        loggedMissingDescs.push_back(key);
        LogDebug("MapScene: no description for the map piece %s\n", key.c_str());
      }
    } else if (d.desc->stageForAnimations > 0) {
      // A description can move the piece's animations to another stage (1-based in the file,
      // 0-based here), which also changes the stage it is drawn with.
      d.stage = d.desc->stageForAnimations - 1;
    }
    if (d.active) {
      // A countdown fires once it has been above 0; a zero delay fires on the next frame.
      d.intersceneCountdown = std::max(d.desc->intersceneFXDelay, kNextFrame);
      d.animationCountdown = std::max(d.desc->animationDelay, kNextFrame);
      d.zoomCountdown = std::max(d.desc->zoomDelay, kNextFrame);
      const LevelWithType centre = d.desc->mapCenterYLevel;
      // Centres the map vertically on the given level. Example: a screen height of 1000, the level
      // at y 700 and the map at 200 give 500 - 700 + 200 = 0.
      if (centre.IsValid() && FindControl("rect_" + centre.ToString()))
        SetMapPosition(ScreenHeight * 0.5f - GetLevelScreenPosition(centre).y + mapPosition);
      // Input stays blocked until the effect has flown in and the activation is due: the fly time
      // plus both delays.
      inputBlockTimer = std::max(inputBlockTimer, d.desc->intersceneFXFlyTime + d.desc->intersceneFXDelay +
                                                      d.desc->animationDelay);
    } else {
      d.CreateAnimation(viewScale);
    }
  }
}

void MapScene::UpdateDrawables() {
  const float step = frameStep;
  // A countdown above 0 fires once when it reaches 0 or less.
  auto fires = [step](float& countdown) {
    // A countdown at or below 0 is spent, so each step of a piece's sequence fires at most once
    // per PrepareDrawables.
    if (countdown <= 0) return false;
    countdown -= step;
    return countdown <= 0;
  };
  for (MapDrawable& d : drawables) {
    if (d.name.empty() || !d.active || !d.desc) continue;
    // The three countdowns run side by side, so each delay counts from PrepareDrawables and not
    // from the step before it.
    if (fires(d.intersceneCountdown)) {
      LandIntersceneFX(d.name, d.desc->interfaceControl, d.desc->intersceneFXFlyTime);
      if (d.desc->completeFXDeactivate) DeactivateAlchemyCompleteFX();
      g_soundHost.PlayWhenReady("map_interscene_fx1.ogg");
    }
    if (fires(d.animationCountdown)) {
      const float length = d.CreateAnimation(viewScale);
      if (length > 0) {
        // The sound is named after the animation now playing, so each activation can bring its own
        // "map_<animation>.ogg".
        const std::string sound = "map_" + (d.animation ? d.animation->GetAnimationName() : std::string()) + ".ogg";
        g_soundHost.PlayWhenReady(sound);
        // Input stays blocked until the activation has played through.
        inputBlockTimer = std::max(inputBlockTimer, length);
      }
      LogDebug("MapScene: piece %s of %s plays its completion\n", d.name.c_str(), d.level.ToString().c_str());
    }
    if (fires(d.zoomCountdown)) {
      // The zoom target is the layout control "rect_<name>_zoom", moved into its stage's place;
      // zoomParams keeps the description for the stay and zoom-out times.
      const std::string control = "rect_" + d.name + "_zoom";
      const LayoutControl* c = FindControl(control);
      if (!c) {
        LogDebug("Map zoom failed, no control %s\n", control.c_str());
      } else {
        zoomParams = d.desc;
        StartZoom(c->rect.Center() + StageTranslation(d.stage));
      }
    }
  }
}

void MapScene::DrawStageDrawables(int stage, bool front) {
  const Vec2 t = StageTranslation(stage);
  const float alpha = ContentAlpha();
  for (MapDrawable& d : drawables) {
    if (d.stage != stage || d.front != front) continue;
    if (d.animation) {
      d.animation->position = Vec2(d.rect.x0, d.rect.y0) + t;
      d.animation->Draw(false, Color(1, 1, 1, alpha));
    } else if (d.texture) {
      SetTexture(d.texture);
      const Vec2 centre = d.rect.Center() + t, size(d.rect.Width(), d.rect.Height());
      // The stage picture is drawn in columns when it can be; while zooming, or when that fails,
      // it falls back to one stretched quad, like every other textured piece.
      if (!d.stageBack || Zooming() || !DrawPictureInColumns(*d.texture, centre, size, alpha))
        DrawQuadCentered(centre, size, FloatRect(0, 0, 1, 1), Color(1, 1, 1, alpha));
    }
  }
}

void MapScene::StopDrawables() {
  for (MapDrawable& d : drawables) d.StopAnimation();
  drawables.clear();
}

// ---- Effects arriving from the level end ----

void MapScene::LandIntersceneFX(const std::string& targetName, bool interfaceControl, float flyTime) {
  std::vector<IntersceneFX*> flights;
  CollectIntersceneFX(flights);
  for (IntersceneFX* fx : flights) {
    if (fx->targetName != targetName) continue;
    // Interface targets use "rect_res_<name>_to". Other targets use "rect_<name>_to", which is
    // moved onto the stage of the level after the completed one, or of the completed level when
    // there is no next.
    const LayoutControl* c = FindControl("rect_" + std::string(interfaceControl ? "res_" : "") + targetName + "_to");
    Vec2 to = c ? c->rect.Center() : Vec2(0, 0);
    if (!interfaceControl) {
      LevelWithType next;
      GetNextLevelKey(newlyCompletedLevel, next);
      to = to + StageTranslation(GetStageOfLevel(next.IsValid() ? next.level : newlyCompletedLevel.level));
    }
    const Vec2 from = fx->points.empty() ? Vec2(0, 0) : fx->points.front();
    // The path first bends one tile vertically away from the target. Example: from (100, 500) to
    // (300, 200), the bend is at (100, 500 + TileSize).
    const Vec2 bend(from.x, to.y > from.y ? from.y - TileSize : from.y + TileSize);
    fx->InitPath(fx->layer, {from, bend, to}, flyTime);
    fx->scaleFrom = fx->scaleTo = kFlightScale;
    if (fx->animation) {
      fx->animation->SetScale(kFlightScale, kFlightScale);
      // It lands at the size of the piece that shows the element beside its mount.
      const LayoutControl* piece = FindControl("rect_" + targetName + "_icon_" + newlyCompletedLevel.ToString());
      const FloatRect body = fx->animation->GetSlotRect("body", Vec2(0, 0));
      // Example: a piece 60 wide and a body slot 40 wide give scaleTo 1.5 * 60 / 40 = 2.25; fabs
      // keeps a mirrored slot's negative width from flipping the scale.
      if (piece && body.Width() != 0) fx->scaleTo = kFlightScale * piece->rect.Width() / std::fabs(body.Width());
      EndIntersceneFXWith(*fx, "interscene");
    }
  }
}

void MapScene::FadeIntersceneFX() {
  std::vector<IntersceneFX*> flights;
  CollectIntersceneFX(flights);
  for (IntersceneFX* fx : flights) {
    // Effects headed for "AlchemyLevelEnd" keep flying; all others fade out over 1000 ms at the
    // flight scale.
    if (fx->targetName == "AlchemyLevelEnd") continue;
    fx->timeLeft = fx->lifetime = 1000.0f;
    fx->scaleFrom = fx->scaleTo = kFlightScale;
    if (fx->animation) {
      fx->animation->SetScale(kFlightScale, kFlightScale);
      EndIntersceneFXWith(*fx, "interscene_fade");
    }
  }
  DeactivateAlchemyCompleteFX();
}

// ---- Zoom ----

namespace {
// A path from `from` to `to` along which the camera's zoom goes from zFrom to zTo: the guide runs
// beside the path at a distance that shrinks by zFrom / zTo.
void AimCamera(MapCamera& camera, Vec2 from, Vec2 to, float zFrom, float zTo, float length) {
  // Clamped to 1, so the guide stays at least one pixel from the path even when the screen width
  // is 0.
  const float d = std::max(ScreenWidth, 1.0f);
  camera.path.SetPoints({from, to});
  camera.path.easingMode = 3;
  // Example: zooming from 1 to 2 with d = 800 puts the guide 800 out at the start and 400 out at
  // the end; a zero zTo keeps the distance at d.
  camera.guide.SetPoints({from + Vec2(d, 0), to + Vec2(zTo != 0 ? d * zFrom / zTo : d, 0)});
  camera.guide.easingMode = 3;
  camera.baseZoom = zFrom;
  camera.pathLength = length;
}
}  // namespace

// The remaining zoom timer doubles as the parameter along the camera path.
float MapScene::CameraPosition() const { return zoomInTimer; }

void MapScene::StartZoom(Vec2 target) {
  if (!zoomParams) return;
  zoomInTimer = zoomParams->zoomInTime;
  AimCamera(camera, {ScreenWidth / 2, ScreenHeight / 2}, target, 1.0f, zoomParams->zoomScale, zoomInTimer);
  LogDebug("MapScene: zoom on %.0f,%.0f x%.2f\n", target.x, target.y, zoomParams->zoomScale);
}

void MapScene::ZoomOut() {
  // Takes the zoom and centre at parameter 0, where the camera sits once the timer has run out, so
  // the zoom out starts where the zoom in ended.
  const float zoom = camera.GetZoomAt(0);
  const Vec2 centre = camera.path.GetPoint(camera.ParamAt(0));
  zoomInTimer = zoomParams ? zoomParams->zoomOutTime : 0;
  AimCamera(camera, centre, {ScreenWidth / 2, ScreenHeight / 2}, zoom, 1.0f, zoomInTimer);
  // With zoomParams cleared, UpdateZoom starts no new stay once this zoom out ends.
  zoomParams = nullptr;
  LogDebug("MapScene: zoom out\n");
}

void MapScene::UpdateZoom() {
  const float step = frameStep;
  if (zoomInTimer > 0) zoomInTimer = std::max(0.0f, zoomInTimer - step);
  // When the zoom in has run out with the camera above 1, the stay timer starts; when the stay
  // runs out, ZoomOut runs.
  if (zoomInTimer <= 0 && zoomStayTimer <= 0 && zoomParams && camera.GetZoomAt(0) > 1.0f) {
    zoomStayTimer = zoomParams->zoomStayTime;
    LogWhenPresented("MapScene: zoomed in on screen");
  } else if (zoomStayTimer > 0) {
    zoomStayTimer -= step;
    if (zoomStayTimer <= 0) ZoomOut();
  }
  if (zoomInTimer <= 0 && zoomStayTimer <= 0 && zoomParams && !(camera.GetZoomAt(0) > 1.0f))
    zoomParams = nullptr;  // a zoom scale of 1 never stays
  std::vector<IntersceneFX*> flights;
  CollectIntersceneFX(flights);
  for (IntersceneFX* fx : flights) {
    // Flying effects take the camera only while zooming, so they keep to their targets on the
    // magnified map.
    fx->camera = Zooming() ? &camera : nullptr;
    fx->cameraPosition = CameraPosition();
  }
}

bool MapScene::ApplyZoomView() {
  if (!Zooming()) return false;
  // Static, so the pushed pointer stays valid after this method returns.
  static Matrix4 view;
  const float t = CameraPosition();
  camera.GetViewMatrix(t, camera.GetZoomAt(t), view);
  PushTransform(&view);
  return true;
}
