// The board on screen, back to front:
//   background, background-layer decals, cell backgrounds, background layers, frame,
//   highlight of the predicted cells, drop exits, the board's own effects, chain connectors,
//   chain end, chips in three passes, pending-bonus icon, goal icon.
// Drawing reads the board and never changes it; only the views' presentation follows it. A
// missing texture, sprite or skeleton leaves its layer out and is named once in the log.
#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "Engine/Anim/SkeletalAnimation.h"
#include "Engine/Render/CachedLayer.h"
#include "Engine/Render/DrawHelpers.h"
#include "Engine/Texture/Sprite.h"
#include "Engine/Texture/Texture.h"
#include "Engine/Texture/TextureHost.h"
#include "Platform/Log.h"
#include "game/board/level/Level.h"
#include "game/board/match3/PQField.h"
#include "game/board/tiles/TileAnimations.h"
#include "game/core/graphics/GameTextureHost.h"

namespace {
constexpr float kUnlitBase = 0.65f;
constexpr float kChainStartMs = 100.0f;
constexpr float kConnectorWidth = 0.3f;  // of the cell size
constexpr float kBonusIconSize = 0.75f;  // of the cell size
constexpr float kGoalIconSize = 2.0f;    // of the cell size

// Names the missing art once per name.
void NoteMissing(const char* kind, const std::string& name) {
  static std::set<std::string> named;
  if (!named.insert(std::string(kind) + ":" + name).second) return;
  LogDebug("Board: no %s \"%s\"; its layer is left out\n", kind, name.c_str());
}

Texture* BoardTexture(const std::string& name) {
  Texture* t = FindTexture(name);
  if (!t || t->loadFailed) {
    NoteMissing("texture", name);
    return nullptr;
  }
  return t;
}

// The level's own variant of a sprite first (its texture base before the name), else the plain one.
const Sprite* BoardSprite(const std::string& name) {
  if (!CurrentLevel.fieldTexture.empty())
    if (const Sprite* s = FindSprite(CurrentLevel.fieldTexture + name); s && s->texture) return s;
  const Sprite* s = FindSprite(name);
  if (!s || !s->texture) {
    NoteMissing("sprite", name);
    return nullptr;
  }
  return s;
}

// One list of textured quads in screen pixels, drawn as triangles with one texture. The
// texture's atlas offset and scale map the rectangles into its page.
class QuadList {
 public:
  void Begin(Texture* texture) {
    texture_ = texture;
    vertices_.clear();
  }
  void Add(const Vec2 corners[4], const FloatRect& tex, const Color& color) {
    Vec2 sc(1, 1), off(0, 0);
    if (texture_) sc = texture_->uvScale, off = texture_->uvOffset;
    const float u0 = tex.x0 * sc.x + off.x, u1 = tex.x1 * sc.x + off.x;
    const float v0 = tex.y0 * sc.y + off.y, v1 = tex.y1 * sc.y + off.y;
    uint8_t c[4];
    PackColorBytes(c, color);
    const Vertex tl = Make(corners[0], u0, v0, c), tr = Make(corners[1], u1, v0, c);
    const Vertex bl = Make(corners[2], u0, v1, c), br = Make(corners[3], u1, v1, c);
    vertices_.insert(vertices_.end(), {tl, tr, bl, tr, br, bl});
  }
  void AddRect(const FloatRect& r, const FloatRect& tex, const Color& color) {
    const Vec2 corners[4] = {{r.x0, r.y0}, {r.x1, r.y0}, {r.x0, r.y1}, {r.x1, r.y1}};
    Add(corners, tex, color);
  }
  void AddCentred(Vec2 centre, float side, const FloatRect& tex, const Color& color) {
    const float h = side / 2;
    AddRect(FloatRect(centre.x - h, centre.y - h, centre.x + h, centre.y + h), tex, color);
  }
  void Draw() {
    if (!texture_ || vertices_.empty()) return;
    SetTexture(texture_);
    DrawTriangleList(vertices_.data(), (int)vertices_.size());
    vertices_.clear();
  }

 private:
  static Vertex Make(Vec2 p, float u, float v, const uint8_t c[4]) {
    Vertex out;
    out.x = p.x, out.y = p.y, out.z = 2.0f;
    out.u = u, out.v = v;
    out.r = c[0], out.g = c[1], out.b = c[2], out.a = c[3];
    return out;
  }
  Texture* texture_ = nullptr;
  std::vector<Vertex> vertices_;
};

QuadList& Quads() {
  static QuadList list;
  return list;
}

const Color kWhite(1, 1, 1, 1);

void DrawSkeleton(SkeletalAnimation* animation, Vec2 position, const Color& tint) {
  if (!animation) return;
  animation->position = position;
  animation->Draw(false, tint);
}

bool IsInField(const Tile& tile) { return !tile.IsOutside(); }

// A moving obstacle walks from the cell it left to its target over its move time, whichever of
// the two holds it meanwhile.
Vec2 ObstaclePosition(const Obstacle& obstacle, Vec2 resting) {
  if (!obstacle.moving || !obstacle.target || !obstacle.tile || obstacle.MoveTime() <= 0) return resting;
  const float t = std::clamp(1.0f - obstacle.moveLeft / (float)obstacle.MoveTime(), 0.0f, 1.0f);
  const Vec2 a = obstacle.tile->centre, b = obstacle.target->centre;
  return Vec2(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
}
}  // namespace

// ---- The board's own effects ----

FXBase* PQField::AddOwnEffect(std::unique_ptr<FXBase> fx) {
  if (!fx) return nullptr;
  fx->Start();
  ownEffects.push_back(std::move(fx));
  return ownEffects.back().get();
}

void PQField::UpdateOwnEffects(float dt) {
  for (size_t i = ownEffects.size(); i-- > 0;) {
    FXBase& fx = *ownEffects[i];
    if (!fx.IsFinished()) {
      fx.Update(dt);
      continue;
    }
    fx.OnFinish();
    ownEffects.erase(ownEffects.begin() + (std::ptrdiff_t)i);
  }
}

void PQField::DrawOwnEffects() {
  for (const std::unique_ptr<FXBase>& fx : ownEffects)
    if (!fx->IsFinished()) fx->Draw();
}

// ---- The lit rule ----

bool PQField::IsChipLit(TileIdx cell) const {
  const Tile* tile = CellAt(cell);
  if (!tile) return true;
  if (tile->obstacle && state != kStateTargetBooster) return false;
  if (HasNoChainColour()) return true;
  if (tile->kind >= 0 && tile->kind < (int)chainColourMarks.size() && chainColourMarks[tile->kind]) return true;
  if (tile->kind == kKindWildcard || tile->IsInChain()) return true;
  if (tile->kind == kKindDiamond)
    for (int r = cell.row - 1; r <= cell.row + 1; ++r)
      for (int c = cell.column - 1; c <= cell.column + 1; ++c)
        if (const Tile* n = CellAt(r, c); n && n != tile && n->IsInChain()) return true;
  return false;
}

float PQField::UnlitBrightness() const {
  return kUnlitBase + (1.0f - kUnlitBase) * (chainStartTimer / kChainStartMs);
}

// ---- Draw ----

void PQField::Draw() {
  if (!MainRenderer) return;
  SetBlendMode(kBlendModeAlpha);
  DrawBackground();
  DrawCellBackgrounds();
  DrawBackgroundLayers();
  DrawFrame();
  // Everything above changes only with the level's layout; the chips idle now and then.
  CachedLayer::MarkSteadyPart();
  DrawPredictedCells();
  DrawDropExits();
  // The sprite batch is flushed by each skeleton; the board's own effects draw here.
  DrawOwnEffects();
  DrawChain();
  if (!IsWon()) DrawChips();
  DrawPendingBonusIcon();
  DrawGoalIcon();
}

// The level's picture, else the board texture, over the whole screen; then the level's gradient
// and the decals of the background layer.
void PQField::DrawBackground() {
  if (Texture* background = CurrentLevel.backgroundTexture ? CurrentLevel.backgroundTexture
                                                           : BoardTexture("match3_field.png")) {
    SetTexture(background);
    DrawScreenQuad(Vec2(ScreenWidth / 2, ScreenHeight / 2), kWhite);
  }
  DrawLevelGradient();
  DrawLevelDecals();
}

// The two halves of the board texture in a checkerboard, under the cells without layers.
void PQField::DrawCellBackgrounds() {
  Texture* field = BoardTexture("match3_field.png");
  if (!field) return;
  const float s = CellSize();
  QuadList& quads = Quads();
  quads.Begin(field);
  for (int r = 0; r < kBoardSize; ++r)
    for (int c = 0; c < kBoardSize; ++c) {
      const Tile& tile = *CellAt(r, c);
      if (!IsInField(tile) || tile.layers > 0) continue;
      const bool even = (r + c) % 2 == 0;
      quads.AddCentred(tile.centre, tile.scale * s, even ? FloatRect(0, 0, 0.5f, 1) : FloatRect(0.5f, 0, 1, 1), kWhite);
    }
  quads.Draw();
}

// Every cell with one background layer before any cell with two.
void PQField::DrawBackgroundLayers() {
  for (int layers = 1; layers <= 2; ++layers)
    for (Tile& tile : tiles) {
      if (!IsInField(tile) || tile.layers != layers) continue;
      tile.view->ShowLayers(layers);
      if (!tile.view->layer) {
        NoteMissing("skeleton", tile.view->LayerSkeletonName(layers));
        continue;
      }
      DrawSkeleton(tile.view->layer, tile.centre, kWhite);
    }
}

// The frame and its corner decorations, between the background and the highlight.
void PQField::DrawFrame() {
  QuadList& quads = Quads();
  if (!frameQuads.empty() || !frameCorners.empty()) {
    if (Texture* frame = BoardTexture(CurrentLevel.fieldTexture + "f0.png")) {
      quads.Begin(frame);
      for (const FrameQuad& q : frameQuads) quads.AddRect(q.rect, q.tex, kWhite);
      for (const FrameQuad& q : frameCorners) quads.AddRect(q.rect, q.tex, kWhite);
      quads.Draw();
    }
  }
  if (!decorations.empty())
    if (const Sprite* decal = BoardSprite("match3_decal")) {
      quads.Begin(decal->texture);
      for (const Decoration& d : decorations) {
        FloatRect tex;
        GetMatch3DecalFrame(d.frame, tex);
        quads.AddRect(d.rect, tex, decal->colour);
      }
      quads.Draw();
    }
}

// The highlight of the cells the drawn chain will destroy.
void PQField::DrawPredictedCells() {
  bool anyPredicted = false;
  for (const Tile& tile : tiles) anyPredicted |= IsInField(tile) && tile.predicted;
  if (!anyPredicted) return;
  const Sprite* ring = BoardSprite("select_prediction");
  if (!ring) return;
  const float s = CellSize();
  FloatRect tex;
  float scale = 1;
  GetSelectPredictionFrame((int)boardClock, tex, scale);
  QuadList& quads = Quads();
  quads.Begin(ring->texture);
  for (const Tile& tile : tiles)
    if (IsInField(tile) && tile.predicted) quads.AddCentred(tile.centre, tile.scale * s, tex, ring->colour);
  quads.Draw();
}

// In drops mode, the exit under each column's lowest in-field cell.
void PQField::DrawDropExits() {
  if (!dropsMode) return;
  Texture* exit = BoardTexture("drop_exit.png");
  if (!exit) return;
  const float s = CellSize();
  QuadList& quads = Quads();
  quads.Begin(exit);
  for (int c = 0; c < kBoardSize; ++c) {
    if (dropExitRow[c] < 0) continue;
    const Tile& tile = *CellAt(dropExitRow[c], c);
    const float side = tile.scale * s;
    quads.AddRect(FloatRect(tile.centre.x - side / 2, tile.centre.y + side * 0.35f, tile.centre.x + side / 2,
                            tile.centre.y + side * 0.65f),
                  FloatRect(0, 0, 1, 1), kWhite);
  }
  quads.Draw();
}

// The chain's connectors back from its last cell, and the pulse at its end; none while the
// released chain resolves.
void PQField::DrawChain() {
  const Tile* last = CellAt(lastCell);
  if (state == kStateResolve || !last || !last->IsInChain()) return;
  const float s = CellSize();
  QuadList& quads = Quads();
  if (const Sprite* connect = BoardSprite("chip_connect")) {
    quads.Begin(connect->texture);
    for (const Tile* t = last; t && t->prevInChain; t = t->prevInChain) {
      const Vec2 a = t->centre, b = t->prevInChain->centre;
      const float dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
      if (len <= 0) continue;
      const float nx = -dy / len * kConnectorWidth * s / 2, ny = dx / len * kConnectorWidth * s / 2;
      const Vec2 corners[4] = {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {a.x - nx, a.y - ny}, {b.x - nx, b.y - ny}};
      quads.Add(corners, FloatRect(0, 0, 1, 1), connect->colour);
    }
    quads.Draw();
  }
  if (const Sprite* ring = BoardSprite("select_prediction")) {
    FloatRect tex;
    float scale = 1;
    GetSelectPredictionFrame((int)chainPulseClock, tex, scale);
    quads.Begin(ring->texture);
    quads.AddCentred(last->centre, last->scale * s * 1.1f, tex, ring->colour);
    quads.Draw();
  }
}

// The first bonus the drawn chain will create, at its last cell's upper-right corner.
void PQField::DrawPendingBonusIcon() {
  const Tile* last = CellAt(lastCell);
  if (!last || !last->IsInChain()) return;
  for (int kind = 1; kind < (int)pendingBonuses.size(); ++kind) {
    if (pendingBonuses[kind] <= 0) continue;
    const std::string name = "bonus_prediction_" + std::to_string(kind) + ".png";
    if (Texture* icon = BoardTexture(name)) {
      const float s = CellSize();
      QuadList& quads = Quads();
      quads.Begin(icon);
      quads.AddCentred(Vec2(last->centre.x + s / 2, last->centre.y - s / 2), kBonusIconSize * s, FloatRect(0, 0, 1, 1),
                       kWhite);
      quads.Draw();
    }
    return;
  }
}

// The level goal's icon fading in over the end of the intro.
void PQField::DrawGoalIcon() {
  if (state != kStateIntroEnd || CurrentLevel.mode < 0 || CurrentLevel.mode >= 13) return;
  const std::string name = (CurrentLevel.timeLimit > 0 ? "gm_timemode" : "gm_mode") + std::to_string(CurrentLevel.mode) + ".png";
  Texture* icon = BoardTexture(name);
  if (!icon) return;
  const float duration = stateDurations[kStateIntroEnd];
  const float alpha = duration > 0 ? 1.0f - stateTimeLeft / duration : 1.0f;
  const float s = CellSize();
  QuadList& quads = Quads();
  quads.Begin(icon);
  quads.AddCentred(bounds.Center(), kGoalIconSize * s, FloatRect(0, 0, 1, 1), Color(1, 1, 1, alpha));
  quads.Draw();
}

void PQField::DrawChips() {
  const float dim = UnlitBrightness();
  const bool wonCharacter = state == kStateWonCharacter;
  auto drawn = [&](const Tile& tile) {
    if (!IsInField(tile) || (tile.kind == kKindEmpty && !tile.obstacle)) return false;
    return !wonCharacter || centreEffectTimer > 0 || !tile.looks.empty() || tile.obstacle || tile.scattered;
  };
  // A scattered chip fades out along its flight.
  const float progress = GetStateProgress();
  auto alphaOf = [&](const Tile& tile) {
    return tile.scattered && !tile.path.points.empty() ? 1.0f - tile.path.GetProgress(progress) : 1.0f;
  };
  auto swapping = [&](const Tile& tile) {
    return SwapFlying() && (&tile == CellAt(swapFlight.first) || &tile == CellAt(swapFlight.second));
  };
  auto draw = [&](Tile& tile, bool overlayOnly) {
    const TileIdx cell = FindTileCell(&tile);
    const float b = IsChipLit(cell) ? 1.0f : dim;
    const Color tint(b, b, b, alphaOf(tile));
    TileView& view = *tile.view;
    if (!overlayOnly) {
      if (tile.kind != kKindEmpty) {
        if (!view.chip) {
          const tile_anim::Names names = tile_anim::ChipNames(view.kind, view.bonusBits, 0);
          if (!names.skeleton.empty()) NoteMissing("skeleton", names.skeleton);
        }
        DrawSkeleton(view.chip, tile.position, tint);
      }
      if (const Obstacle* obstacle = tile.obstacle.get()) {
        view.ShowObstacleLook();
        DrawSkeleton(view.obstacleAnim, ObstaclePosition(*obstacle, tile.position), tint);
      }
    }
    if (overlayOnly || tile.path.points.size() > 0 || swapping(tile)) DrawSkeleton(view.overlay, tile.position, tint);
  };
  // Moving chips, the swap's pair included, go over the resting ones.
  auto moving = [&](const Tile& tile) { return !tile.path.points.empty() || !tile.looks.empty() || swapping(tile); };
  bonusScratch_.clear();
  for (Tile& tile : tiles) {
    if (!drawn(tile) || moving(tile)) continue;
    if (tile.bonusBits || tile.redirectBits)
      bonusScratch_.push_back(&tile);
    else
      draw(tile, false);
  }
  for (Tile* tile : bonusScratch_) draw(*tile, false);
  for (Tile* tile : bonusScratch_)
    if (!tile->obstacle) draw(*tile, true);
  // A chip falling in from above its column shows only below the top of the column's highest
  // cell (the frame's inner edge there): it comes out from under the frame, never over it.
  std::array<float, kBoardSize> columnTop;
  columnTop.fill(-1.0f);
  const float s = CellSize();
  for (int c = 0; c < kBoardSize; ++c)
    for (int r = 0; r < kBoardSize; ++r)
      if (const Tile* t = GetTile(r, c); t && IsInField(*t)) {
        columnTop[c] = t->centre.y - t->scale * s / 2;
        break;
      }
  auto entryTop = [&](const Tile& tile) {
    if (tile.path.points.empty() || tile.scattered) return -1.0f;
    const int column = FindTileCell(&tile).column;
    if (column < 0 || column >= kBoardSize || columnTop[column] < 0) return -1.0f;
    return tile.path.points.front().y < columnTop[column] ? columnTop[column] : -1.0f;
  };
  for (Tile& tile : tiles) {
    if (!drawn(tile) || !moving(tile)) continue;
    const float top = entryTop(tile);
    if (top < 0) {
      draw(tile, false);
      continue;
    }
    const FloatRect below(0, top, ScreenWidth, ScreenHeight);
    MainRenderer->EnableScissor(&below);
    draw(tile, false);
    MainRenderer->DisableScissor();
  }
}
