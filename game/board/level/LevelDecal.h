#pragma once
// One decoration of a level: a decal texture placed around the board in cell units, relative to
// the board centre, so it follows the board when the cell size changes. Its entries in the
// level's companion file:
//
//   <Decal>
//   {
//      Name=decal_flower1
//      Pos={ -3.85, 0.50 }    // centre, in cells from the board centre
//      Scale={ 1.40, 1.40 }   // width and height, in cells
//      FlipX=0
//   }
#include <string>
#include <vector>

#include "Platform/Types.h"

class ScriptReader;
class ScriptWriter;
struct RenderCacheStruct;
struct Texture;

struct LevelDecal {
  static constexpr float kMinWidth = 0.1f;  // cells; Resize never goes below it
  static constexpr float kMaxCells = 50.0f;  // size and distance from the board centre, in cells

  std::string name;            // decal texture, matched without extension
  Vec2 pos{0, 0};              // centre relative to the board centre, in cells
  Vec2 scale{1, 1};            // size, in cells
  bool flipX = false;          // mirrored horizontally
  Texture* texture = nullptr;  // from the name; null when there is no such decal texture
  FloatRect rect{0, 0, 0, 0};  // on screen, from pos, scale and the cell size

  // Reads the four keys, then looks up the texture. False when the decal cannot be used (no
  // name, a size of 0 or less); `problems` gets a note for that and for every entry that fell
  // back to its default (a pair with fewer than two numbers, a number that is not finite).
  bool Read(const ScriptReader& section, std::string* problems = nullptr);
  // "Name", "Pos", "Scale", "FlipX" in this order; numbers with two decimals.
  void Write(ScriptWriter& writer) const;
  // Places the decal with its centre at `screenCentre` and size `size` (cells) around the board
  // centre at `boardCentre`, with the current cell size (at least 1 pixel), and binds the texture.
  void Set(const std::string& name, Vec2 screenCentre, Vec2 boardCentre, Vec2 size);
  // Width + delta (at least kMinWidth), the aspect kept, around the same screen centre.
  void Resize(Vec2 boardCentre, float delta);
  // The screen rectangle from pos and scale for a board centre and a cell size.
  void UpdateRect(Vec2 boardCentre, float cellSize);
  // The part of the image shown: 0..1, u running 1 -> 0 when flipped.
  FloatRect ImageRect() const;
  // Whether the point lies in `rect` on a pixel that is not transparent.
  bool HitTest(Vec2 point) const;

  // One quad over `rect` with the bound texture (depth 2, white).
  void Draw() const;
  // One quad over `rect` whose texture rectangle is the texture's place on its page (mirrored
  // when flipped); 0..1 without a texture.
  void AddToBatch(std::vector<RenderCacheStruct>& quads) const;
};

// A texture name the companion file can hold: no control character, brace or "//" (written
// as it stands, such a name would split into other lines and keys).
bool IsStorableDecalName(const std::string& name);

// The cell size decals are placed with: the board's, at least 1 pixel.
float DecalCellSize();
