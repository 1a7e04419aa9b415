// The map's stages: layout scaling, the stage chain, scrolling, level places and mounts, clouds
// and water.
#include <algorithm>
#include <cmath>

#include "Engine/Anim/AnimationPool.h"
#include "Engine/Font/Font.h"
#include "Engine/Math/MathUtil.h"
#include "Engine/Math/RectUtil.h"
#include "Engine/Render/DrawHelpers.h"
#include "Engine/Store/Store.h"
#include "Engine/Texture/Texture.h"
#include "Engine/Texture/TextureHost.h"
#include "Platform/Log.h"
#include "game/board/level/LevelPack.h"
#include "game/core/graphics/GameTextureHost.h"
#include "game/core/graphics/MapWater.h"
#include "game/core/gui/SceneDrawing.h"
#include "game/core/gui/WrappedText.h"
#include "game/core/loop/Frame.h"
#include "game/scenes/SceneDirectory.h"
#include "game/scenes/map/MapLoader.h"
#include "game/scenes/map/MapScene.h"

namespace {
Vec2 HalfSize(const FloatRect& r) { return {r.Width() * 0.5f, r.Height() * 0.5f}; }
bool Overlaps(const FloatRect& a, const FloatRect& b) {
  return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}
}  // namespace

// ---- Stage files and layout ----

int DiscoverMapStageFiles(class MapScene& scene) {
  // One stage per level pack; more stage files than packs are taken while they are numbered on.
  const int packs = (int)LevelPacks.packs.size();
  int added = 0;
  for (int n = 1;; ++n) {
    const std::string group = "map_stage" + std::to_string(n);
    if (!GetStore().Find(group + ".desc")) {
      if (n > packs) break;
      LogDebug("MapScene: no file \"%s.desc\" in the data; stage %d is left out\n", group.c_str(), n);
      continue;
    }
    if (std::find(scene.resourceNames.begin(), scene.resourceNames.end(), group) == scene.resourceNames.end()) {
      scene.resourceNames.push_back(group);
      ++added;
    }
  }
  return added;
}

int DropMissingLayoutGroups(BaseScene& scene) {
  const Store& store = GetStore();
  auto present = [&](const std::string& group) {
    if (NameHasOrientationVariants(group)) return store.Find(group + "_h.desc") || store.Find(group + "_v.desc");
    return store.Find(group + ".desc") != nullptr;
  };
  std::vector<std::string>& groups = scene.resourceNames;
  const size_t before = groups.size();
  for (auto it = groups.begin(); it != groups.end();) {
    if (present(*it)) {
      ++it;
      continue;
    }
    LogDebug("%s: layout group %s is not in the data; left out\n", scene.name.c_str(), it->c_str());
    it = groups.erase(it);
  }
  return (int)(before - groups.size());
}

void MapScene::LoadLayout(bool) {
  const Vec2 screen = SceneScreenSize();
  const bool reread = !(layoutScreenSize == screen) || layoutControls.empty();
  BaseScene::LoadLayout(true);
  if (reread) scaledForWidth = 0;
  if (stages.empty() || screen.x == scaledForWidth) return;
  const float w = GetStageRect(0).Width();
  scaledForWidth = screen.x;
  if (!(w > 0)) {
    LogDebug("MapScene: stage %s has no width; the layout stays unscaled\n", StageName(stages[0]).c_str());
    return;
  }
  float shift;
  if (screen.y > screen.x) {
    viewScale = 1.25f;
    shift = screen.x * -0.25f * 0.5f;
  } else {
    viewScale = screen.x / w * 0.85f;
    shift = (screen.x - viewScale * w) * 0.5f;
  }
  const float layoutWidth = kLayoutReferenceSide * LayoutScale(screen);
  for (LayoutControl& c : layoutControls) {
    if (c.name.find("res_") != std::string::npos || c.name.find("gradient") != std::string::npos) continue;
    if (c.name.rfind("button_", 0) == 0) {
      c.rect = MapHudButtonRect(c.rect, layoutWidth, screen.x, viewScale);
      continue;
    }
    c.rect = FloatRect(c.rect.x0 * viewScale + shift, c.rect.y0 * viewScale, c.rect.x1 * viewScale + shift,
                       c.rect.y1 * viewScale);
  }
  avatarScale = 1.0f;
  // The board's prediction ring (entry 2 of the game textures) is a sprite of the ui page, which
  // the map does not draw: the level loads it with its own layout.
  if (gameTextureHost.gameTextures.size() > 2) RequireTexture(gameTextureHost.gameTextures[2]);
  if (const LayoutControl* circle = TheGameScene().FindControl("alchemy_circle")) SetTexture(circle->texture);
}

FloatRect MapHudButtonRect(const FloatRect& laid, float layoutWidth, float screenWidth, float viewScale) {
  const float y0 = laid.y0 * viewScale, y1 = laid.y1 * viewScale;
  if (laid.Center().x < layoutWidth / 2) return FloatRect(laid.x0 * viewScale, y0, laid.x1 * viewScale, y1);
  return FloatRect(screenWidth - (layoutWidth - laid.x0) * viewScale, y0, screenWidth - (layoutWidth - laid.x1) * viewScale,
                   y1);
}

// ---- Stage chain ----

void MapScene::BuildStages() {
  for (MapStage& s : stages)
    if (s.clouds) s.clouds->Stop();
  stages.clear();
  for (const auto& pack : LevelPacks.packs) stages.push_back({pack.get(), {}, nullptr});
  stages.push_back({nullptr, {}, nullptr});
}

std::string MapScene::StageName(const MapStage& stage) { return stage.pack ? stage.pack->Name : "stagelast"; }

void MapScene::LayoutStages() {
  if (stages.empty()) return;
  auto centre = [this](const std::string& name) {
    const LayoutControl* c = FindControl(name);
    return c ? c->rect.Center() : Vec2(0, 0);
  };
  stages[0].position = centre("rect_" + StageName(stages[0]) + "_back");
  for (size_t i = 0; i + 1 < stages.size(); ++i) {
    const std::string a = "rect_" + StageName(stages[i]), b = "rect_" + StageName(stages[i + 1]);
    const Vec2 top = stages[i].position + centre(a + "_top") - centre(a + "_back");
    const Vec2 bottom = centre(b + "_bottom") - centre(b + "_back");
    stages[i + 1].position = top - bottom;
  }
}

FloatRect MapScene::GetStageRect(int i, Vec2* translation) const {
  if (i < 0 || i >= (int)stages.size()) return {};
  const LayoutControl* back = FindControl("rect_" + StageName(stages[i]) + "_back");
  const Vec2 half = back ? HalfSize(back->rect) : Vec2(0, 0);
  const Vec2 p = stages[i].position;
  const FloatRect r(p.x - half.x, p.y - half.y + mapPosition, p.x + half.x, p.y + half.y + mapPosition);
  if (translation) *translation = r.Center() - (back ? back->rect.Center() : Vec2(0, 0));
  return r;
}

Vec2 MapScene::StageTranslation(int i) const {
  Vec2 t;
  GetStageRect(i, &t);
  return t;
}

void MapScene::StageLevelKeys(const LevelPack& pack, std::vector<LevelWithType>& out) {
  out.clear();
  const int first = pack.GetFirstLevelNumber();
  for (int index = 0; index < (int)pack.Levels.size(); ++index)
    for (int type = 0; type <= 3; ++type)
      if (pack.GetLevel(index, type)) out.push_back({first + index, type});
}

bool MapScene::IsStageVisible(int i) const {
  FloatRect r = GetStageRect(i);
  if (const LevelPack* pack = stages[i].pack) {
    const LayoutControl* open = FindControl("level_mount_opened");
    const LayoutControl* closed = FindControl("level_mount_closed");
    std::vector<LevelWithType> keys;
    StageLevelKeys(*pack, keys);
    for (const LevelWithType& key : keys) {
      const LevelWithType progressKey = key.type == 3 ? LevelWithType(key.level, 0) : key;
      const LevelPack::LPLevel* entry = pack->Find(progressKey);
      const LayoutControl* mount = entry && entry->progress >= 1 ? open : closed;
      if (!mount) continue;
      const Vec2 p = GetLevelScreenPosition(key), half = HalfSize(mount->rect);
      UniteRects(r, FloatRect(p.x - half.x, p.y - half.y, p.x + half.x, p.y + half.y));
    }
  }
  return Overlaps(r, viewRect);
}

// ---- Level places ----

int MapScene::GetStageOfLevel(int number) const {
  for (int i = 0; i < (int)stages.size(); ++i)
    if (stages[i].pack && stages[i].pack->ContainsLevel(number)) return i;
  return (int)stages.size() - 1;
}

Vec2 MapScene::GetLevelScreenPosition(const LevelWithType& key) const {
  LevelWithType place = key;
  if (key == LevelPacks.lastLevel && !LevelPacks.packs.empty()) {
    // Every level finished: the last pack's furthest completed level, else its last main level.
    const LevelPack& last = *LevelPacks.packs.back();
    last.GetLastCompletedLevelKey(place);
    if (!place.IsValid() && !last.Levels.empty()) place = {last.GetFirstLevelNumber() + (int)last.Levels.size() - 1, 0};
  }
  for (int i = 0; i < (int)stages.size(); ++i) {
    if (!stages[i].pack || !stages[i].pack->HasLevel(place)) continue;
    const LayoutControl* c = FindControl("rect_" + place.ToString());
    if (!c) return {0, 0};
    return c->rect.Center() + StageTranslation(i);
  }
  return {0, 0};
}

LevelWithType MapScene::HitTestStageLevels(int i, Vec2 point) const {
  const LayoutControl* mount = FindControl("level_mount_opened");
  if (i < 0 || i >= (int)stages.size() || !stages[i].pack || !mount) return {-1, 0};
  const Vec2 half = HalfSize(mount->rect);
  std::vector<LevelWithType> keys;
  StageLevelKeys(*stages[i].pack, keys);
  for (const LevelWithType& key : keys) {
    const Vec2 p = GetLevelScreenPosition(key);
    if (FloatRect(p.x - half.x, p.y - half.y, p.x + half.x, p.y + half.y).Contains(point.x, point.y)) return key;
  }
  return {-1, 0};
}

bool MapScene::IsLevelHidden(const LevelWithType& key) const {
  return LevelHiddenByReveal(key.type == 3 ? LevelWithType(key.level, 0) : key);
}

// ---- Mounts ----

std::string MapMountLabel(const LevelWithType& key, int progress) {
  if (progress < 1 || (key.type != 0 && key.type != 2)) return {};
  return key.Label();
}

float MapScene::LevelNumberScale() {
  const LayoutControl* box = FindControl("rect_level_number");
  return box ? FitTextInRect(u"000", box->rect).scale : 0;
}

void MapScene::DrawStageLevels(int i) {
  const LevelPack* pack = stages[i].pack;
  if (!pack) return;
  const LayoutControl* centre = FindControl("rect_level_center");
  const Vec2 origin = centre ? centre->rect.Center() : Vec2(0, 0);
  const float alpha = ContentAlpha();
  auto draw = [&](const char* piece, Vec2 p) {
    if (const LayoutControl* c = FindControl(piece)) c->DrawCentered(p + (c->rect.Center() - origin), alpha);
  };
  std::vector<LevelWithType> keys;
  StageLevelKeys(*pack, keys);
  const LayoutControl* numberBox = FindControl("rect_level_number");
  float numberScale = -1;
  for (const LevelWithType& key : keys) {
    if (IsLevelHidden(key)) continue;
    const Vec2 p = GetLevelScreenPosition(key);
    const LevelPack::LPLevel* entry = pack->Find(key);
    const int progress = entry ? entry->progress : 0;
    switch (key.type) {
      case 1:
        draw("level_mount_alchemy", p);
        if (progress < 1)
          draw("level_mount_alchemy_closed", p);
        else
          draw("level_mount_alchemy_open", p);
        continue;
      case 3: draw(pack->IsLevelOpen({key.level, 0}) ? "level_mount_comics" : "level_mount_closed", p); continue;
      default: break;
    }
    draw(progress >= 1 ? "level_mount_opened" : "level_mount_closed", p);
    if (progress >= 2) draw(("level_star" + std::to_string(std::min(progress - 1, 3))).c_str(), p);
    const std::string label = MapMountLabel(key, progress);
    if (!numberBox || label.empty()) continue;
    // A drawn text clears the font's outline: every number takes the style again.
    ApplyTextStyle("rect_level_number", false, alpha);
    if (numberScale < 0) numberScale = LevelNumberScale();
    Font* font = GetCurrentFont();
    if (numberScale <= 0 || !font) continue;
    const WString text(label.begin(), label.end());
    const FloatRect box = Moved(numberBox->rect, p - origin);
    const FittedText fitted = FitTextInRect(text, box, numberScale);
    DrawFitted(fitted);
    // Numbers on screen log their boxes once the map rests ("rect_level_number.level012").
    if (!held && inertia.velocity == 0 && box.y0 >= 0 && box.y1 <= ScreenHeight)
      LogTextPlacement(*this, "rect_level_number." + key.ToString(), fitted, box);
  }
  DrawStageDrawables(i, true);
}

// ---- Scrolling ----

float MapScene::LowerScrollLimit() const {
  if (stages.empty()) return 0;
  const LayoutControl* back = FindControl("rect_" + StageName(stages[0]) + "_back");
  return ScreenHeight - (back ? back->rect.Height() : 0);
}

float MapScene::UpperScrollLimit() const {
  const LayoutControl* last = FindControl("rect_stagelast");
  const LayoutControl* bounds = FindControl("rect_res_bounds");
  const float closingY = stages.empty() ? 0 : stages.back().position.y;
  return 0.4f * std::fabs(last ? last->rect.Height() : 0) - closingY + std::fabs(bounds ? bounds->rect.Height() : 0);
}

bool MapScene::SetMapPosition(float p) {
  // The upper limit wins when the two cross (a strip shorter than the screen).
  const float position = std::min(std::max(p, LowerScrollLimit()), UpperScrollLimit());
  if (position == mapPosition) return false;
  mapPosition = position;
  return true;
}

// ---- Clouds ----

void MapScene::CreateStageClouds() {
  LevelWithType next;
  GetNextLevelKey(newlyCompletedLevel, next);
  for (MapStage& stage : stages) {
    const bool cloudy = !stage.pack || !stage.pack->IsFirstLevelOpen() ||
                        (next.IsValid() && next.type == 0 && stage.pack->FindLevel(next.level) == 0);
    if (!cloudy || stage.clouds) continue;
    stage.clouds = AcquireAnimation(StageName(stage) + "_clouds");
    if (!stage.clouds) continue;
    stage.clouds->Play("", "active", true);
    if (!(ScreenHeight > ScreenWidth)) stage.clouds->SetScale(viewScale * 0.85f, viewScale * 0.85f);
  }
}

void MapScene::DissolveNextStageClouds() {
  LevelWithType next;
  GetNextLevelKey(newlyCompletedLevel, next);
  if (!next.IsValid()) return;
  MapStage& stage = stages[GetStageOfLevel(next.level)];
  const LevelWithType mainKey = next.type == 3 ? LevelWithType(next.level, 0) : next;
  const LevelPack::LPLevel* entry = stage.pack ? stage.pack->Find(mainKey) : nullptr;
  if (entry && entry->progress >= 1 && stage.clouds) stage.clouds->SetAnimation("deactivate", false);
}

void MapScene::DrawClouds() {
  for (int i = 0; i < (int)stages.size(); ++i) {
    SkeletalAnimation* clouds = stages[i].clouds;
    if (!clouds) continue;
    const LayoutControl* c = FindControl("rect_" + StageName(stages[i]) + "_clouds");
    const Vec2 corner = c ? Vec2(c->rect.x0, c->rect.y0) : Vec2(0, 0);
    clouds->position = corner + StageTranslation(i);
    clouds->Draw(false, Color(1, 1, 1, drawAlpha));
  }
}

void MapScene::StopStageClouds() {
  for (MapStage& s : stages) {
    if (s.clouds) s.clouds->Stop();
    s.clouds = nullptr;
  }
}

// ---- Water ----

std::vector<FloatRect> WaterShowingRects(std::vector<FloatRect> covers, float width, float height) {
  std::vector<FloatRect> out;
  std::erase_if(covers, [&](const FloatRect& c) {
    return c.x1 <= c.x0 || c.y1 <= c.y0 || c.y1 <= 0 || c.y0 >= height || c.x1 <= 0 || c.x0 >= width;
  });
  std::sort(covers.begin(), covers.end(), [](const FloatRect& a, const FloatRect& b) { return a.y0 < b.y0; });
  // Pixel edges, rounded outwards: the water may reach under a cover's edge, never fall short.
  auto add = [&](float x0, float y0, float x1, float y1) {
    const FloatRect r(std::floor(std::max(x0, 0.0f)), std::floor(std::max(y0, 0.0f)), std::ceil(std::min(x1, width)),
                      std::ceil(std::min(y1, height)));
    if (r.x1 > r.x0 && r.y1 > r.y0) out.push_back(r);
  };
  float y = 0;
  for (const FloatRect& c : covers) {
    if (c.y1 <= y) continue;
    if (c.y0 > y) add(0, y, width, c.y0);
    const float top = std::max(y, c.y0);
    add(0, top, c.x0, c.y1);
    add(c.x1, top, width, c.y1);
    y = c.y1;
  }
  if (y < height) add(0, y, width, height);
  return out;
}

StageBackColumns MeasureStageBackColumns(const FloatRect& rect, int imageWidth, int imageHeight, int visibleFrom,
                                         int visibleTo, int opaqueFrom, int opaqueTo) {
  StageBackColumns c;
  if (imageWidth <= 0 || imageHeight <= 0 || visibleFrom > visibleTo || !(rect.x1 > rect.x0)) return c;
  const float texel = rect.Width() / (float)imageWidth;
  // Linear filtering samples a pixel's centre between the two texel centres around it: texel i
  // reaches the pixel centres within a texel of its centre, rect.x0 + texel * (i + 0.5). Where a
  // bound falls, a sixteenth of a texel and a little more are kept for the rasterizer's rounding.
  const float slack = texel / 16 + 1.0f / 64;
  // Bounds on multiples of 4 pixels: the software rasterizer shades 4x4 blocks, and a block cut
  // by a clip edge is shaded by the draws on both sides.
  auto down = [](float x) { return 4 * std::floor(x / 4); };
  auto up = [](float x) { return 4 * std::ceil(x / 4); };
  // The texel-centre position of a texel edge (i - 0.5 is the left neighbour's centre), and the
  // pixel edges around the pixel centres before or after it.
  auto at = [&](float i) { return rect.x0 + texel * i; };
  c.shows = true;
  // Pixels whose centres lie on or before the centre of the last clear texel take nothing of the
  // first visible one; likewise after the first clear texel past the last visible one.
  c.x0 = down(at((float)visibleFrom - 0.5f) - slack + 0.5f);
  c.x1 = up(at((float)visibleTo + 1.5f) + slack - 0.5f);
  if (opaqueFrom <= opaqueTo) {
    // Pixels whose centres lie between the first and last opaque texel centres take only opaque texels.
    c.opaqueX0 = up(at((float)opaqueFrom + 0.5f) + slack - 0.5f);
    c.opaqueX1 = down(at((float)opaqueTo + 0.5f) - slack + 0.5f);
  }
  if (c.opaqueX1 <= c.opaqueX0) c.opaqueX0 = c.opaqueX1 = c.x0;
  return c;
}

bool DrawPictureInColumns(const Texture& page, Vec2 centre, Vec2 size, float alpha) {
  // The corners DrawQuadCentered computes.
  const FloatRect rect(centre.x - size.x / 2, centre.y - size.y / 2, centre.x + size.x / 2, centre.y + size.y / 2);
  const bool clipped = ScissorRect.x0 != ScissorRect.x1 || ScissorRect.y0 != ScissorRect.y1;
  // Clear texels change nothing and opaque ones replace what lies under them only under the alpha blend.
  if (page.atlas || !MainRenderer || clipped || !AlphaBlendOn()) return false;
  const StageBackColumns c = MeasureStageBackColumns(rect, page.imageWidth, page.imageHeight, page.visibleColumnFrom,
                                                     page.visibleColumnTo, page.opaqueColumnFrom, page.opaqueColumnTo);
  if (!c.shows) return false;
  auto draw = [&](float x0, float x1) {
    DrawRectInClip(rect, FloatRect(x0, 0, x1, ScreenHeight), FloatRect(0, 0, 1, 1), Color(1, 1, 1, alpha));
  };
  if (alpha >= 1.0f && c.opaqueX1 > c.opaqueX0) {
    draw(c.x0, c.opaqueX0);
    draw(c.opaqueX1, c.x1);
    // Opaque texels at full alpha replace what lies under them: copying gives the same bytes.
    SetBlendMode(kBlendModeCopy);
    draw(c.opaqueX0, c.opaqueX1);
    RestoreBlend();
  } else {
    draw(c.x0, c.x1);
  }
  return true;
}

void MapScene::DrawWater(float alpha, bool zoomed) {
  // The stage pictures hide the water under their opaque middles; only the rest is shaded.
  std::vector<FloatRect> covers;
  if (!zoomed && alpha >= 1.0f) {
    for (const MapDrawable& d : drawables) {
      const Texture* page = d.texture && !d.texture->atlas ? d.texture : nullptr;
      if (!d.stageBack || !page || page->opaqueColumnFrom > page->opaqueColumnTo || page->imageWidth <= 0 ||
          d.stage >= (int)stages.size() - 1 || !IsStageVisible(d.stage))
        continue;
      const Vec2 t = StageTranslation(d.stage);
      const FloatRect r(d.rect.x0 + t.x, d.rect.y0 + t.y, d.rect.x1 + t.x, d.rect.y1 + t.y);
      const StageBackColumns c =
          MeasureStageBackColumns(r, page->imageWidth, page->imageHeight, page->visibleColumnFrom,
                                  page->visibleColumnTo, page->opaqueColumnFrom, page->opaqueColumnTo);
      if (c.opaqueX1 <= c.opaqueX0) continue;
      // Opaque columns are opaque in every row, so filtering keeps their top and bottom rows opaque
      // too (a pixel of slack for rounding), unless the device texture pads the picture.
      const bool padded = page->textureHeight != page->imageHeight || page->textureWidth != page->imageWidth;
      const float margin = padded ? 2 * std::max(r.Width() / (float)page->imageWidth,
                                                 r.Height() / (float)page->imageHeight) + 1
                                  : 1;
      // An edge at or past the window's needs no slack.
      const float top = !padded && r.y0 <= 0 ? r.y0 : r.y0 + margin;
      const float bottom = !padded && r.y1 >= ScreenHeight ? r.y1 : r.y1 - margin;
      covers.push_back({c.opaqueX0, top, c.opaqueX1, bottom});
    }
  }
  // At full alpha the water replaces what lies under it: copying gives the same bytes as the
  // alpha blend for less work.
  const bool copy = alpha >= 1.0f && AlphaBlendOn();
  if (copy) SetBlendMode(kBlendModeCopy);
  if (covers.empty()) {
    DrawMapWater(Color(1, 1, 1, alpha), 0, mapPosition);
  } else {
    const FloatRect previous = ScissorRect;
    for (const FloatRect& r : WaterShowingRects(std::move(covers), ScreenWidth, ScreenHeight)) {
      SetScissorRect(r);
      DrawMapWater(Color(1, 1, 1, alpha), 0, mapPosition);
    }
    SetScissorRect(previous);
  }
  if (copy) RestoreBlend();
}

void MapScene::UpdateWater() {
  waterPhase += frameStep / 1000.0f * 20.0f;
  if (waterPhase >= 1.0f) {
    waterPhase = 0;
    mapWater.swarmFrame = (mapWater.swarmFrame + 1) % kMapWaterSwarmFrames;
  }
}
