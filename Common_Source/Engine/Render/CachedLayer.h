#pragma once
// Bottom layers of a screen that stay the same from frame to frame, drawn once into a
// window-sized texture and then put on the screen as one opaque quad.
//
// Each Draw records what the layer hands the renderer (state, bound textures, matrices, vertex
// data) and the draw state it starts from, without drawing. When the record equals the last
// frame's, the texture is drawn (and the layer's state changes are applied, so later drawing
// starts from the same state as it would have). When it differs, the layer is drawn on the screen
// as recorded; when the same record then comes twice in a row, it is drawn into the texture. A
// layer that animates costs only the recording.
//
// Anything that changes the layer's pixels is part of the comparison: its calls and vertices, the
// texture names it binds, every texture upload or render on the device (a counter of the GL
// renderer), the window size and the starting state (matrices, blend, scissor, bound texture). A
// layer that reads the screen or renders to a texture of its own is drawn directly every time.
// Without the GL renderer or framebuffer objects (tests' recording renderers) it draws directly.
//
// The layer must be the first thing drawn after the screen is cleared to `clearColour`: the
// texture starts from that colour and replaces whatever is under it.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Engine/Math/Matrix4.h"
#include "Engine/Render/Vertex.h"
#include "Platform/Types.h"

class Renderer;
struct Texture;

class CachedLayer {
 public:
  CachedLayer();
  ~CachedLayer();
  CachedLayer(const CachedLayer&) = delete;
  CachedLayer& operator=(const CachedLayer&) = delete;

  void Draw(const std::function<void()>& draw);
  // The next Draw records afresh and draws directly.
  void Invalidate();
  // Frees the texture (before the renderer goes); the next Draw makes it again.
  void Release();

  Color clearColour{0, 0, 0, 1};
  bool enabled = true;

  // What each Draw did.
  enum Outcome { kNone, kDirect, kRendered, kReused };
  Outcome LastOutcome() const { return last_; }
  struct Counts {
    uint32_t direct = 0, rendered = 0, reused = 0;
  };
  const Counts& Stats() const { return counts_; }

  struct Op;
  class Recorder;

 private:
  std::vector<uint8_t> StartState() const;
  bool MakeTarget(Renderer& real, int width, int height);
  void Blit(Renderer& real);

  std::vector<Op> ops_, previousOps_;
  std::vector<Vertex> vertices_, previousVertices_;
  std::vector<uint16_t> indices_, previousIndices_;
  std::vector<uint8_t> start_, previousStart_;
  bool previousValid_ = false;   // the previous record may be compared with
  bool textureHolds_ = false;    // the texture holds the previous record's pixels
  uint64_t changesSeen_ = 0;     // the renderer's texture change count when the last Draw ended
  std::unique_ptr<Texture> target_;
  Outcome last_ = kNone;
  Counts counts_;
};
