/*
 * Holds one level decal: it reads and checks the decal's entries, writes them back, and maps its
 * cell-unit position around the board centre to a screen rectangle. Read fills name, pos, scale
 * and flipX, then looks up the texture, and collects every problem in one "; "-joined note string.
 * UpdateRect, or Set and Resize through it, must run before HitTest, Draw or AddToBatch, since
 * those use only `rect`. Set turns a screen centre back into cells, so Resize keeps the decal
 * where it is on screen.
 */
#include "game/board/level/LevelDecal.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Engine/Render/DrawHelpers.h"
#include "Engine/Text/ScriptReader.h"
#include "Engine/Text/ScriptWriter.h"
#include "Engine/Text/StringUtils.h"
#include "Engine/Texture/Texture.h"
#include "game/core/model/TileSize.h"
#include "game/core/graphics/GameTextureHost.h"

namespace {
// A plain decimal number that fits a float: no "nan", "inf", overflow or junk.
bool ParseNumber(const std::string& token, float& out) {
  // Checks the whole token against the decimal grammar first: a sign, digits, an optional
  // fraction, and at least one digit in total. For example "5." and ".5" pass, while "." and "1e"
  // are refused.
  size_t i = 0;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
  bool digits = false;
  while (i < token.size() && std::isdigit((unsigned char)token[i])) ++i, digits = true;
  if (i < token.size() && token[i] == '.')
    for (++i; i < token.size() && std::isdigit((unsigned char)token[i]); ++i) digits = true;
  if (!digits) return false;
  if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
    size_t j = i + 1;
    if (j < token.size() && (token[j] == '+' || token[j] == '-')) ++j;
    if (j >= token.size() || !std::isdigit((unsigned char)token[j])) return false;
    while (j < token.size() && std::isdigit((unsigned char)token[j])) ++j;
    i = j;
  }
  if (i != token.size()) return false;
  const double v = ParseDouble(token);
  // A token like "1e39" fits the grammar but is larger than a float can hold, so it is refused
  // here rather than becoming infinity.
  if (!std::isfinite(v) || std::fabs(v) > (double)std::numeric_limits<float>::max()) return false;
  out = (float)v;
  return true;
}

void Note(std::string* problems, const std::string& text) {
  if (!problems) return;
  // Problems from several entries join into one line, e.g. "Pos needs two numbers; no Name".
  if (!problems->empty()) *problems += "; ";
  *problems += text;
}

// A pair entry; the default stays (with a note) when it has fewer than two numbers or one that
// is not a finite number. Extra numbers are ignored.
void ReadPair(const ScriptReader& section, const char* key, Vec2& out, std::string* problems) {
  std::vector<std::string> tokens;
  if (!section.GetStringList(key, tokens)) return;
  // Empty entries are dropped before counting, so they never count as one of the two numbers.
  tokens.erase(std::remove(tokens.begin(), tokens.end(), std::string()), tokens.end());
  if (tokens.size() < 2) {
    Note(problems, std::string(key) + " needs two numbers");
    return;
  }
  Vec2 v;
  if (!ParseNumber(tokens[0], v.x) || !ParseNumber(tokens[1], v.y)) {
    Note(problems, std::string(key) + " is not two finite numbers");
    return;
  }
  // Written only when both numbers parse, so a half-valid pair never changes just one coordinate.
  out = v;
}
}  // namespace

// With a tile size of 0, Set would divide by zero when it turns screen offsets into cells.
float DecalCellSize() { return std::max(TileSize, 1.0f); }

bool IsStorableDecalName(const std::string& name) {
  for (unsigned char c : name)
    if (c < ' ' || c == 0x7F || c == '{' || c == '}') return false;
  return name.find("//") == std::string::npos;
}

bool LevelDecal::Read(const ScriptReader& section, std::string* problems) {
  section.GetString("Name", name);
  ReadPair(section, "Pos", pos, problems);
  ReadPair(section, "Scale", scale, problems);
  section.GetBool("FlipX", flipX);
  texture = gameTextureHost.FindDecalTexture(name);
  if (name.empty()) {
    Note(problems, "no Name");
    return false;
  }
  // The file could not hold it: a save would split it into other lines and keys.
  if (!IsStorableDecalName(name)) {
    Note(problems, "a Name with a line break, brace or comment");
    return false;
  }
  // The negated tests also fail a NaN size.
  if (!(scale.x > 0) || !(scale.y > 0)) {
    Note(problems, "a width or height of 0 or less");
    return false;
  }
  return true;
}

void LevelDecal::Write(ScriptWriter& writer) const {
  writer.WriteEntry("Name", name);
  writer.Key("Pos");
  writer.WriteFloatList({pos.x, pos.y});
  writer << '\n';
  writer.Key("Scale");
  writer.WriteFloatList({scale.x, scale.y});
  writer << '\n';
  writer.WriteEntry("FlipX", flipX);
}

void LevelDecal::UpdateRect(Vec2 boardCentre, float cellSize) {
  // For example, board centre (400,300), pos (-3.85,0.5) and cell 60 give a centre of (169,330). A
  // scale of 1.4 makes half 42, so the rect is 127..211 by 288..372.
  const Vec2 centre(boardCentre.x + pos.x * cellSize, boardCentre.y + pos.y * cellSize);
  const Vec2 half(scale.x * cellSize * 0.5f, scale.y * cellSize * 0.5f);
  rect = FloatRect(centre.x - half.x, centre.y - half.y, centre.x + half.x, centre.y + half.y);
}

void LevelDecal::Set(const std::string& newName, Vec2 screenCentre, Vec2 boardCentre, Vec2 size) {
  const float cell = DecalCellSize();
  name = newName;
  // The inverse of UpdateRect: the screen offset from the board centre, divided by the cell size.
  pos = Vec2((screenCentre.x - boardCentre.x) / cell, (screenCentre.y - boardCentre.y) / cell);
  scale = size;
  texture = gameTextureHost.FindDecalTexture(name);
  UpdateRect(boardCentre, cell);
}

void LevelDecal::Resize(Vec2 boardCentre, float delta) {
  const float oldWidth = scale.x;
  float width = std::clamp(oldWidth + delta, kMinWidth, kMaxCells);
  // A size read from nowhere (0 wide) keeps its height rather than dividing by it.
  float height = oldWidth > 0 ? scale.y * width / oldWidth : scale.y;
  if (height > kMaxCells) {
    // The height is capped with the aspect kept: (1,40) with a delta of 1 gives (2,80), which
    // becomes (1.25,50).
    width *= kMaxCells / height;
    height = kMaxCells;
  }
  // Takes the centre from the current `rect`, so UpdateRect must already have run.
  Set(name, rect.Center(), boardCentre, Vec2(width, height));
}

FloatRect LevelDecal::ImageRect() const { return flipX ? FloatRect(1, 0, 0, 1) : FloatRect(0, 0, 1, 1); }

bool LevelDecal::HitTest(Vec2 point) const {
  if (!rect.Contains(point.x, point.y)) return false;
  // Without a texture, any point inside the rectangle counts as a hit.
  return !texture || texture->HitTestAlpha(rect, ImageRect(), point);
}

void LevelDecal::Draw() const {
  SetTexture(texture);
  const Color white(1, 1, 1, 1);
  // The corners go top-left, top-right, bottom-left, bottom-right, all at depth 2.
  DrawQuad({rect.x0, rect.y0, 2.0f}, {rect.x1, rect.y0, 2.0f}, {rect.x0, rect.y1, 2.0f}, {rect.x1, rect.y1, 2.0f},
           ImageRect(), white, white, white, white);
}

void LevelDecal::AddToBatch(std::vector<RenderCacheStruct>& quads) const {
  RenderCacheStruct q;
  q.rect = rect;
  q.color = Color(1, 1, 1, 1);
  if (texture) {
    const Vec2 o = texture->uvOffset, s = texture->uvScale;
    // The texture's offset and scale give its place on its page. A flip then swaps x0 and x1, so u
    // runs backwards.
    q.texRect = FloatRect(o.x, o.y, o.x + s.x, o.y + s.y);
  } else {
    q.texRect = FloatRect(0, 0, 1, 1);
  }
  if (flipX) std::swap(q.texRect.x0, q.texRect.x1);
  quads.push_back(q);
}
