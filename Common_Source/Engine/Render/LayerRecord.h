#pragma once
// A layer's renderer calls kept as data: recorded in place of drawing (Renderer::RecordLayer),
// compared with the last frame's, and played back on any renderer. Cached layers are built on it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "Engine/Math/Matrix4.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/Vertex.h"

// One renderer call. Plain data without padding, so records compare byte for byte.
struct LayerOp {
  enum Kind : int32_t {
    kClear, kBindUnit, kBind, kView, kModel, kProjection, kWrap, kColorMask, kBlend, kAux,
    kDepth, kState, kScissor, kNoScissor, kViewport, kStrip, kIndexed, kTriangles,
    kCustom,  // a: its draw in LayerRecord::customs; b..d and f: its key; e: 1 when it fills its scissor
  };
  Texture* texture = nullptr;
  int32_t kind = 0;
  int32_t glName = 0;  // of `texture` when recorded
  int32_t a = 0, b = 0, c = 0, d = 0, e = 0;
  float f[16] = {};

  bool Draws() const { return kind == kStrip || kind == kIndexed || kind == kTriangles; }
};

struct LayerSplit {
  size_t ops = 0, vertices = 0, indices = 0;  // where a part ends; 0 ops: no mark
  bool operator==(const LayerSplit& o) const { return ops == o.ops && vertices == o.vertices && indices == o.indices; }
};

struct LayerRecord {
  std::vector<LayerOp> ops;
  std::vector<Vertex> vertices;
  std::vector<uint16_t> indices;
  std::vector<uint8_t> start;       // the draw state it started from (filled by its user)
  std::vector<LayerSplit> splits;  // each MarkLayerSplit while it was recorded, in order
  std::vector<std::function<void()>> customs;  // the draws of its custom calls
  bool valid = false;               // may be compared with

  void Clear();  // the calls and marks, for the next recording
};

// The drawing helpers' state a layer starts from, taken before it is recorded: its matrices, bound
// texture, blend and scissor.
struct LayerStart {
  Matrix4 view, model, projection;
  Texture* bound = nullptr;
  bool blend = false;
  FloatRect scissor;

  static LayerStart Current();
  // The matrices, bound texture and blend back on `r`, where the layer's calls start from.
  void Restore(Renderer& r) const;
};
// The draw state a layer starts from as the drawing helpers and the shader host hold it, and the
// window's size, as bytes to compare (LayerRecord::start).
std::vector<uint8_t> LayerStartState(Renderer& r);
// Appends a value's bytes.
template <class T>
void AppendBytes(std::vector<uint8_t>& out, const T& value) {
  const auto* p = reinterpret_cast<const uint8_t*>(&value);
  out.insert(out.end(), p, p + sizeof(T));
}

// Takes a layer's calls in place of a renderer. Calls that make or free device objects, render to
// a texture or read the screen go through to `device` at once, and the record is not kept.
class LayerRecorder : public Renderer {
 public:
  LayerRecorder(LayerRecord& record, Renderer& device) : record_(record), device_(device) {}
  bool Kept() const { return kept_; }
  void MarkSplit();

  bool Init() override { return device_.Init(); }
  void Release() override;
  void Clear(const Color* color) override;
  void BindTextureUnit(Texture* texture, int unit) override;
  void BindTexture(Texture* texture) override;
  int32_t CreateTexture(int w, int h, const void* px, int format, int wrap, int mips) override;
  void DeleteTexture(Texture* texture) override;
  bool SupportsNpot() override { return device_.SupportsNpot(); }
  void SetTextureNearest(bool on) override;
  void BeginRenderToTexture(Texture*) override { kept_ = false; }
  void EndRenderToTexture() override { kept_ = false; }
  void SetViewMatrix(const Matrix4* m) override { PushMatrix(LayerOp::kView, m); }
  void SetModelMatrix(const Matrix4* m) override { PushMatrix(LayerOp::kModel, m); }
  void SetProjectionMatrix(const Matrix4* m) override { PushMatrix(LayerOp::kProjection, m); }
  void SetTextureWrap(int mode) override { PushInts(LayerOp::kWrap, mode); }
  void SetColorMask(int mode) override { PushInts(LayerOp::kColorMask, mode); }
  void SetBlendFunc(int src, int dst) override { PushInts(LayerOp::kBlend, src, dst); }
  void SetAuxState(int x, int y) override { PushInts(LayerOp::kAux, x, y); }
  void SetDepthFunc(int mode) override { PushInts(LayerOp::kDepth, mode); }
  void SetRenderState(int state, bool on) override { PushInts(LayerOp::kState, state, on ? 1 : 0); }
  void EnableScissor(const FloatRect* r) override;
  void DisableScissor() override { Push(Make(LayerOp::kNoScissor)); }
  void SetFullViewport() override { Push(Make(LayerOp::kViewport)); }
  int GetWidth() override { return device_.GetWidth(); }
  int GetHeight() override { return device_.GetHeight(); }
  uint8_t* PackColor(uint8_t out[4], const Color* color) override { return device_.PackColor(out, color); }
  uint8_t* SwapRedBlue(uint8_t out[4], const uint8_t in[4]) override { return device_.SwapRedBlue(out, in); }
  void DrawTriangleStrip(const Vertex* v, int count, int shaderId) override;
  void DrawTriangles(const Vertex* v, int count, int shaderId) override;
  void DrawIndexed(const Vertex* v, const uint16_t* indices, int vertexCount, int triangleCount,
                   int shaderId) override;
  void CopyScreenToTexture(int w, int h, int unused, bool mips) override;
  void DrawCustom(const CustomDrawKey& key, const std::function<void()>& draw) override;
  void Flush() override {}

 private:
  static LayerOp Make(int32_t kind, Texture* texture = nullptr);
  void Push(const LayerOp& op) { record_.ops.push_back(op); }
  void PushInts(int32_t kind, int a, int b = 0);
  void PushMatrix(int32_t kind, const Matrix4* m);
  void PushDraw(int32_t kind, const Vertex* v, int count, int shaderId);

  LayerRecord& record_;
  Renderer& device_;
  bool kept_ = true;
};

// Marks, in the record being made (nothing otherwise), that what was drawn so far changes less
// often than what follows.
void MarkLayerSplit();

// Plays the record's calls [from, to) on `r`; without `draws`, only its state changes. With
// `clip` (window pixels from the top-left, as the scissor in effect when it starts), nothing is
// drawn outside it: the calls' own scissors are cut to it.
void ReplayLayer(Renderer& r, const LayerRecord& record, size_t from, size_t to, bool draws,
                 const FloatRect* clip = nullptr);
// The same, under a scissor on `clip` (the calls' own cut to it): the draws whose `bounds`
// (LayerDrawBounds) miss it are left out, as they would change no pixel. Each draw sent costs the
// software rasterizer a copy of its whole draw state when it is the first after a change of
// texture, blend, matrix or scissor, kept in memory until it has drawn the frame.
void ReplayLayerIn(Renderer& r, const LayerRecord& record, size_t from, size_t to,
                   const std::vector<FloatRect>& bounds, const FloatRect& clip);

// The same calls, vertices and indices.
bool SameLayer(const LayerRecord& a, const LayerRecord& b);
// The same calls and indices; vertices may differ in place (something moved), and so may the
// keys of custom calls.
bool SameLayerCalls(const LayerRecord& a, const LayerRecord& b);
// The first call of `now` that differs from `before` (the call or its vertices or indices); the
// shorter record's length when one is the start of the other.
size_t FirstLayerDifference(const LayerRecord& now, const LayerRecord& before);

// Adds a window rectangle to a list of areas. Areas are joined into the rectangle around them
// where that covers no more than the two (they may overlap otherwise); of more than `most`, the
// two that grow least are joined. A joined area's first call is the smaller. With `apart`, areas
// whose first calls come before it and those from it on are kept apart (`most` at most each).
void AddLayerArea(std::vector<FloatRect>& areas, std::vector<size_t>& firstCalls, FloatRect area, size_t firstCall,
                  size_t apart = 0, size_t most = 4);
// The window rectangles (pixels from the top-left) that cover every draw whose vertices differ
// between two records of the same calls, before and after, padded a little; of a draw, only its
// triangles that changed; joined as AddLayerArea does. `start` holds the view, model and projection matrices
// the calls start from. `firstCalls`, when given, gets for each area the first call that changed
// in it; `apart` and `most` as AddLayerArea's.
// A custom call whose key differs changes the scissor it draws in (the window without one);
// `customPixels`, when given, gets the pixels of those scissors together.
// False when a draw's position is not plain (behind the eye, not a number).
bool ChangedLayerAreas(const LayerRecord& now, const LayerRecord& before, const Matrix4 start[3], float width,
                       float height, std::vector<FloatRect>& areas, std::vector<size_t>* firstCalls = nullptr,
                       size_t apart = 0, size_t most = 4, float* customPixels = nullptr);
// Where each of the record's calls may draw on the window (pixels from the top-left, padded), one
// rectangle per call: empty for a call that draws nothing, the whole window from a viewport call
// of the record's own on, or for a draw with a position that is not plain. (A scissor only
// narrows where a draw lands.)
// `start` as ChangedLayerAreas's.
std::vector<FloatRect> LayerDrawBounds(const LayerRecord& record, const Matrix4 start[3], float width, float height);
// The texture bound on unit 0 when the record's call `at` comes, `startBound` when none was bound
// before it.
Texture* LayerTextureAt(const LayerRecord& record, size_t at, Texture* startBound);
