#pragma once
// The level map: a vertical strip of stages (one per level pack and a closing one) with the
// level mounts, the players' avatars, decorations that come alive as levels are completed, and a
// row of HUD buttons. A tap on an open mount starts that level.
//
// Sources: MapScene.cpp (protocol, arrival sequence, input, HUD, starting a level),
// MapStages.cpp (layout, stage chain, scrolling, mounts, clouds, water), MapDrawables.cpp
// (decorations, completion effects, zoom), MapAvatars.cpp (level-icon reveal, avatars).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Math/DragInertia.h"
#include "Engine/Math/MapCamera.h"
#include "Engine/Render/CachedLayer.h"
#include "game/core/model/LevelWithType.h"
#include "game/core/scene/BaseScene.h"
#include "game/scenes/SceneDirectory.h"
#include "game/scenes/map/MapAvatars.h"
#include "game/scenes/map/MapDrawables.h"

class Button;
class StagedTextureLoad;
class LevelPack;
class SkeletalAnimation;

class MapScene : public BaseScene {
 public:
  static constexpr int kSceneId = 14;
  // HUD control ids.
  static constexpr int kSocialButtonId = 3, kSettingsButtonId = 26, kMessagesButtonId = 28, kExitButtonId = 41,
                       kCrossPromoButtonId = 83;

  struct MapStage {
    LevelPack* pack = nullptr;  // null for the closing stage
    Vec2 position;              // layout-space centre of the stage's back control
    SkeletalAnimation* clouds = nullptr;
  };

  MapScene();
  ~MapScene() override;

  // ---- Protocol ----
  void Enter() override;
  void PrefetchOpening() override;
  void Leave(bool returningToParent) override;
  void Resume() override;
  void Suspend() override;
  void Update() override;
  void Draw(const Color& tint) override;
  void DrawBackground(const Color& tint) override;
  void OnTouchDown(float x, float y) override;
  void OnTouchMove(float x, float y) override;
  void OnTouchUp(float x, float y) override { OnRelease(x, y); }
  void OnTouchCancel() override {}
  bool OnBack() override { return false; }  // Escape does nothing on the map
  void OnKeyDown(int virtualKey) override;
  void ReloadLayout() override;
  void LoadTextures() override;
  // Loads the map's pictures from `next` on, the layout's then the water's, stopping once about
  // `pixelBudget` pixels were decoded or the game's clock reads `untilMs` (milliseconds since
  // 1970; 0: no limit), checked between rows; a large layout picture is decoded a band of rows
  // per call. True when all are loaded.
  bool LoadTexturesStep(size_t& next, int64_t pixelBudget, int64_t untilMs = 0);
  // A loader step ahead of the map's first frame: asks for its layer's texture (a let-go one, or
  // one made off the frame thread); true while there is more to ask for.
  bool MakeLayerTexture() { return mapLayer_.MakeTexture(); }
  void UnloadTextures() override;
  // The stage pictures (4.5 MB each on the device) are held only within a screen of the view:
  // a nearer one not on the device yet is decoded on the background worker and uploaded for at
  // most `kNearStageUploadMs` a frame, a farther one freed (from the map's
  // `kKeepFarStagesFrames`th frame on). A stage that comes into view before then is finished at once.
  void HoldNearStages();
  static constexpr int64_t kNearStageUploadMs = 2;
  static constexpr int kKeepFarStagesFrames = 60;
  static bool StageIsNear(const FloatRect& stage, float screenHeight) {
    return stage.y1 > -screenHeight && stage.y0 < 2 * screenHeight;
  }
  void OnAppExit() override {}
  void LoadLayout(bool initial) override;
  void UpdateControls() override;
  void UpdateSocialButton() override;
  // How far the HUD buttons move down from their layout places so that they stand below the
  // resource bar (0 when they already do).
  Vec2 HudButtonOffset();
  float GetAnimationScale() override;

  void OnRelease(float x, float y);
  void DrawMessageCount();
  // Loads the current level and opens what starts it: the alchemy start scene, the loading
  // scene (level 1) or the booster choice.
  void StartLevel();

  // ---- Arrival sequence ----
  void StartArrival();
  void AdvanceArrival();
  // True while the input-block or a zoom timer runs: map input and HUD releases are ignored.
  bool InputBlocked() const;

  // ---- Stages (MapStages.cpp) ----
  void BuildStages();
  static std::string StageName(const MapStage& stage);
  // What a tap on a closed level's mount says: which level's win opens it.
  static WString ClosedLevelText(const LevelWithType& closed);
  void LayoutStages();
  // Screen rectangle of stage i; `translation` receives what is added to its layout controls.
  FloatRect GetStageRect(int i, Vec2* translation = nullptr) const;
  Vec2 StageTranslation(int i) const;
  bool IsStageVisible(int i) const;
  // The level under `point` on stage i, or number -1.
  LevelWithType HitTestStageLevels(int i, Vec2 point) const;
  Vec2 GetLevelScreenPosition(const LevelWithType& key) const;
  int GetStageOfLevel(int number) const;
  void DrawStageLevels(int i);
  bool SetMapPosition(float p);
  float LowerScrollLimit() const;
  float UpperScrollLimit() const;
  void CreateStageClouds();
  void DissolveNextStageClouds();
  void DrawClouds();
  void StopStageClouds();
  void UpdateWater();
  void DrawWater(float alpha, bool zoomed);
  // Level keys of a pack in drawing and hit-test order (main list, then types 0 to 3).
  static void StageLevelKeys(const LevelPack& pack, std::vector<LevelWithType>& out);
  bool IsLevelHidden(const LevelWithType& key) const;
  // Scale at which the level number's font fits "000" into "rect_level_number": no number is larger.
  float LevelNumberScale();

  // ---- Drawables, completion effects, zoom (MapDrawables.cpp) ----
  void BuildStageDrawables(int stage, const LevelWithType& pendingLevel);
  void PrepareDrawables(const LevelWithType& pendingLevel);
  void UpdateDrawables();
  void DrawStageDrawables(int stage, bool front);
  void StopDrawables();
  void LandIntersceneFX(const std::string& targetName, bool interfaceControl, float flyTime);
  void FadeIntersceneFX();

  void StartZoom(Vec2 target);
  void UpdateZoom();
  void ZoomOut();
  bool Zooming() const { return zoomInTimer > 0 || zoomStayTimer > 0; }
  // Pushes the camera's view while zooming; true when something was pushed.
  bool ApplyZoomView();
  float CameraPosition() const;

  // ---- Avatars (MapAvatars.cpp) ----
  void BuildAvatars();
  // After a login freed the offline player: avatars built again, started at once when shown.
  void RebuildAvatars();
  int playersReplacedId = 0;
  void PlaceAvatars();
  // The boxes of the mounts on screen, each with the stars it may show.
  std::vector<FloatRect> MountsAndStarsOnScreen() const;
  void StandAvatar(MapAvatar& avatar, const std::vector<FloatRect>& mounts);
  void ComputeAvatarMove();
  void DrawAvatars();
  void StopAvatars();

  // ---- State ----
  std::vector<MapStage> stages;
  float mapPosition = 0;
  bool tapPending = false;
  Vec2 pressPoint;
  int pressedStage = -1;
  LevelWithType pressedLevel{-1, 0};
  LevelWithType pressedClosedLevel{-1, 0};  // a closed level's mount under the press
  bool held = false;  // the map is pressed (dragged or about to be tapped)
  float inputBlockTimer = 0;
  bool autoOpen = false;
  DragInertia inertia;
  GUIElementRef<Button> settingsButton;
  GUIElementRef<Button> messagesButton;
  GUIElementRef<Button> exitButton;
  std::vector<GUIElementRef<Button>> crossPromoButtons;
  // Written by the level flow when a level is won: the level completed for the first time and
  // the furthest open level before that win (number -1 when unset).
  LevelWithType newlyCompletedLevel{-1, 0};
  LevelWithType previousFurthestLevel{-1, 0};
  // Where the local avatar walks from and to on the next arrival.
  LevelWithType avatarMoveFrom{-1, 0};
  LevelWithType avatarMoveTo{-1, 0};
  float viewScale = 1.0f;
  float avatarScale = 1.0f;
  float scaledForWidth = 0;  // screen width of the last layout scaling
  int arrivalState = 0;
  bool developerPopupDue = false;  // the next --popup pop-up opens once the map has settled
  // A pop-up to open again once the map has settled after its next arrival (kCount: none).
  SceneSlot reopenOnArrival = SceneSlot::kCount;
  float arrivalTimer = -1;
  float fadeTimer = 0;
  // The tint's alpha of the draw in progress: below 1 while a scene fades the map out beneath it.
  float drawAlpha = 1.0f;
  // The map's own fade-in after an alchemy level, times drawAlpha.
  float ContentAlpha() const;
  // The buttons and counters show while the map or one of its pop-ups is current.
  bool ShowsHud() const;
  bool cameFromAlchemy = false;  // the last board was the alchemy board
  MapCamera camera;
  float zoomInTimer = 0, zoomStayTimer = 0;
  const DescMapDrawable* zoomParams = nullptr;
  std::vector<MapDrawable> drawables;
  MapAvatar localAvatar;
  std::vector<MapAvatar> friendAvatars;
  SkeletalAnimation* lastLevelMarker = nullptr;
  FloatRect viewRect;
  float waterPhase = 0;
  std::vector<std::string> loggedMissingDescs;  // named drawables without a description, logged once
  bool controlsLogged = false;

  // Tests: the state of each arrival step, in order.
  std::vector<int> arrivalTrace;

 private:
  int keepFarStagesFrames_ = 0;  // frames left before far stage pictures are freed
  std::unique_ptr<StagedTextureLoad> stagedLoad_;  // the layout picture LoadTexturesStep is decoding
  CachedLayer mapLayer_;       // the map while it is the running scene, and with it the content
  bool contentWithMap_ = false;  // this frame's content is drawn in mapLayer_
  void DrawMapBackground(const Color& tint);
  void DrawContent(const Color& tint);
  void LogScreenRects();
  // "MapScene: LABEL at x0,y0,x1,y1" once the place differs from the one last logged under LABEL
  // (by more than 2.5 pixels); a visit of the map logs each again.
  void LogStillRect(const std::string& label, const FloatRect& r);
  std::map<std::string, FloatRect> stillLogged_;
  void OpenSlot(int slot, const char* what);
};

// The map scene (registered in its scene slot on first use).
MapScene* MapScene();

// Where the water shows: the window (width x height) less the covers, opaque rectangles of the
// stage pictures, as whole-pixel rectangles that together hold every uncovered pixel.
std::vector<FloatRect> WaterShowingRects(std::vector<FloatRect> covers, float width, float height);

// The whole screen columns a stage picture drawn over `rect` (screen pixels) reaches: [x0, x1)
// holds every pixel its visible texels can tint under linear filtering, [opaqueX0, opaqueX1)
// (empty when opaqueX1 <= opaqueX0) only pixels it paints opaque. From the picture's measured
// columns (Texture::MeasureOpaqueColumns); `shows` is false when nothing of it is visible.
struct StageBackColumns {
  bool shows = false;
  float x0 = 0, opaqueX0 = 0, opaqueX1 = 0, x1 = 0;
};
StageBackColumns MeasureStageBackColumns(const FloatRect& rect, int imageWidth, int imageHeight, int visibleFrom,
                                         int visibleTo, int opaqueFrom, int opaqueTo);

// Draws a stand-alone picture centred on `centre` (screen pixels, no transform) as the quad
// DrawQuadCentered draws, clipped
// to the columns it shows in, its opaque middle copied unblended when alpha is 1: the pixels of
// one whole blended quad, fewer shaded. False, drawing nothing, when its columns were not measured,
// a clip is already set or the blend is not the alpha blend.
bool DrawPictureInColumns(const Texture& page, Vec2 centre, Vec2 size, float alpha);

// SetMapAvatarMove, SetMapNewlyCompletedLevel and SetMapPreviousFurthestLevel: SceneDirectory.h.

// Whether arriving on the map with this avatar walk opens the next level by itself: the walk
// leaves a level listed in "MapAutoOpenNextLevel" for another one.
bool MapAutoOpensNextLevel(const LevelWithType& from, const LevelWithType& to);

// Where a HUD button laid out at `laid` (in a layout `layoutWidth` wide, from the window's left)
// stands once the map zooms by `viewScale`: as large as the zoom makes it, at the layout's margin
// (zoomed too) from the window's side it stands by, so no zoom or shape of window pushes it out.
FloatRect MapHudButtonRect(const FloatRect& laid, float layoutWidth, float screenWidth, float viewScale);

// The text on a level's mount: the number of an open main or branch level (a branch's with a
// "+"); nothing on a closed one, which shows its padlock.
std::string MapMountLabel(const LevelWithType& key, int progress);

// Adds the layout group "map_stage<n>" for every "map_stage<n>.desc" of the store, n = 1, 2, ...
// up to the first missing number. Returns how many were added.
int DiscoverMapStageFiles(class MapScene& scene);

// Takes the layout groups without a file in the store out of the scene's list, with a log line
// each, so that reading the layout does not ask for them every time. Returns how many went.
int DropMissingLayoutGroups(BaseScene& scene);

// Releases the textures, loads what a level needs, makes a level loader and opens the loading
// scene: how a level starts once its file is loaded.
void StartLoadedLevel(const LevelWithType& key);
