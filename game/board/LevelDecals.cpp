/*
 * Reads a level's companion text into the level, turns each decal's cell-based centre and size
 * into a screen rectangle, and draws the decals batched by texture. LoadLevelDecals clears
 * CurrentLevel's decals and gradient before parsing. Layout needs the textures found while
 * parsing, and drawing uses the rectangles that layout computed, so the calls run in that order.
 */
#include "game/board/LevelDecals.h"

#include "Engine/Math/MathUtil.h"
#include "Engine/Render/DrawHelpers.h"
#include "Engine/Store/Store.h"
#include "Engine/Text/ScriptReader.h"
#include "Engine/Texture/Texture.h"
#include "Engine/Texture/TextureHost.h"
#include "game/board/Level.h"
#include "game/board/TileSize.h"
#include "game/core/graphics/GameTextureHost.h"

void LevelDecal::Read(const ScriptReader& body) {
  body.GetString("Name", name);
  body.GetVec2("Pos", pos);
  body.GetVec2("Scale", scale);
  body.GetBool("FlipX", flipX);
}

// Example: "sky.png" in landscape gives "sky_h.png", and "sky" with no dot gives "sky_h". Only the
// last dot counts, so "a.b.png" becomes "a.b_h.png".
std::string GradientNameFor(const std::string& name, bool landscape) {
  if (!landscape) return name;
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return name + "_h";
  return name.substr(0, dot) + "_h" + name.substr(dot);
}

void ParseLevelDecals(const std::string& text, bool landscape, Level& level) {
  ScriptReader reader(text);
  std::string gradient;
  if (reader.GetString("Gradient", gradient)) {
    // A gradient with no matching texture leaves gradientTexture null, and nothing is bound.
    level.gradientTexture = FindTexture(GradientNameFor(gradient, landscape));
    if (level.gradientTexture) SetTexture(level.gradientTexture);
  }
  for (const ScriptReader::Var& block : reader.blocks) {
    if (block.name != "<Decal>") continue;
    LevelDecal decal;
    decal.Read(ScriptReader(block.value));
    decal.texture = gameTextureHost.FindDecalTexture(decal.name);
    // Decals are appended, so a level that is parsed again keeps its old decals unless the caller
    // clears them first, as LoadLevelDecals does.
    level.decals.push_back(decal);
  }
}

void LoadLevelDecals(const std::string& fileName) {
  CurrentLevel.decals.clear();
  CurrentLevel.gradientTexture = nullptr;
  std::string text;
  GetStore().ReadText(fileName + "_d", text, true);
  // A square screen counts as landscape.
  ParseLevelDecals(text, ScreenHeight <= ScreenWidth, CurrentLevel);
}

void LayoutLevelDecals(std::vector<LevelDecal>& decals, const Vec2& origin, float cellSize) {
  for (LevelDecal& d : decals) {
    // Example: origin (400, 300), pos (-3.8, 0.5) and cellSize 50 give centre (210, 325); scale
    // (2, 2) gives half (50, 50) and rect (160, 275, 260, 375).
    const Vec2 centre(origin.x + d.pos.x * cellSize, origin.y + d.pos.y * cellSize);
    const Vec2 half(d.scale.x * cellSize * 0.5f, d.scale.y * cellSize * 0.5f);
    d.rect = FloatRect(centre.x - half.x, centre.y - half.y, centre.x + half.x, centre.y + half.y);
    if (d.texture) SetTexture(d.texture);
  }
}

void LayoutLevelDecals(const Vec2& origin) { LayoutLevelDecals(CurrentLevel.decals, origin, TileSize); }

void DrawLevelDecals(const std::vector<LevelDecal>& decals) {
  std::vector<RenderCacheStruct> batch;
  Texture* batchTexture = nullptr;
  auto flush = [&] {
    if (batch.empty()) return;
    SetTexture(batchTexture);
    DrawRenderCache(batch, batchTexture->uvScale);
    batch.clear();
  };
  for (const LevelDecal& d : decals) {
    // A decal whose picture is missing is left out; the others still draw.
    if (!d.texture) continue;
    // Each change of texture ends the current batch, so interleaved textures cost one draw per
    // run.
    if (d.texture != batchTexture) {
      flush();
      batchTexture = d.texture;
    }
    RenderCacheStruct q;
    q.rect = d.rect;
    // Swapping the horizontal texture coordinates mirrors the picture left to right.
    q.texRect = d.flipX ? FloatRect(1, 0, 0, 1) : FloatRect(0, 0, 1, 1);
    q.color = Color(1, 1, 1, 1);
    batch.push_back(q);
  }
  flush();
}

void DrawLevelDecals() { DrawLevelDecals(CurrentLevel.decals); }
