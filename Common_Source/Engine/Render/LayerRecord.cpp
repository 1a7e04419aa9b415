/*
 * Records renderer calls as a flat list of fixed-size ops plus shared vertex, index and callback
 * arrays, plays ranges of those ops back on another renderer, and compares two recordings to find
 * what changed on screen. LayerRecorder turns each state change or draw into an op, copying the
 * caller's vertices and indices into the record. Texture creation, deletion, filtering and screen
 * copies go straight to device_ and clear kept_ instead of being recorded. ReplayLayer plays an op
 * range, and ReplayLayerIn also skips draws whose LayerDrawBounds box misses a clip. SameLayer,
 * SameLayerCalls and FirstLayerDifference compare records byte for byte, and ChangedLayerAreas
 * turns differing draws into screen rectangles that AddLayerArea merges.
 */
#include "Engine/Render/LayerRecord.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "Engine/Render/DrawHelpers.h"
#include "Engine/Render/ShaderHost.h"
#include "Engine/Texture/Texture.h"

// Whole ops are compared with memcmp and copied into Matrix4 with memcpy, so they must be
// trivially copyable, and the size check rules out padding bytes that memcmp would also compare.
static_assert(std::is_trivially_copyable_v<LayerOp>);
static_assert(sizeof(LayerOp) == sizeof(Texture*) + 8 * 4 + 16 * 4);

// Captures the shader host's three matrices, the bound texture, the blend flag and the scissor.
LayerStart LayerStart::Current() {
  return {g_shaderHost.viewMatrix, g_shaderHost.modelMatrix, g_shaderHost.projectionMatrix, BoundTexture,
          RenderStateFlags[kStateBlend], ScissorRect};
}

// Restores only the matrices, the bound texture and the blend flag on r; the scissor captured by
// Current is not applied here.
void LayerStart::Restore(Renderer& r) const {
  r.SetViewMatrix(&view);
  r.SetModelMatrix(&model);
  r.SetProjectionMatrix(&projection);
  r.BindTexture(bound);
  r.SetRenderState(kStateBlend, blend);
}

// Serializes each global draw setting a recording depends on, plus the renderer's size, so two
// starting states can be compared with one byte comparison. The device name is stored beside the
// Texture pointer, so the same object holding another device texture compares unequal.
std::vector<uint8_t> LayerStartState(Renderer& r) {
  std::vector<uint8_t> s;
  s.reserve(512);
  AppendBytes(s, g_shaderHost.viewMatrix);
  AppendBytes(s, g_shaderHost.modelMatrix);
  AppendBytes(s, g_shaderHost.projectionMatrix);
  AppendBytes(s, g_shaderHost.textureUnit);
  AppendBytes(s, g_shaderHost.textureBound);
  AppendBytes(s, BoundTexture);
  AppendBytes(s, BoundTexture ? BoundTexture->DeviceName() : kNoGLTexture);
  AppendBytes(s, ScissorRect);
  AppendBytes(s, RenderStateFlags);
  AppendBytes(s, BlendSrc);
  AppendBytes(s, BlendDst);
  AppendBytes(s, ColorMaskMode);
  AppendBytes(s, DepthFuncMode);
  AppendBytes(s, AuxStatePair);
  AppendBytes(s, TextureWrapMode);
  AppendBytes(s, ShaderOverride);
  const int size[2] = {r.GetWidth(), r.GetHeight()};
  AppendBytes(s, size);
  return s;
}

namespace {
template <class T>
bool SameBytes(const std::vector<T>& x, const std::vector<T>& y) {
  // Empty vectors compare equal without calling memcmp, since their data pointers may be null.
  return x.size() == y.size() && (x.empty() || std::memcmp(x.data(), y.data(), x.size() * sizeof(T)) == 0);
}

// Comparisons are strict, so rectangles that only share an edge, such as (0,0)-(5,5) and
// (5,0)-(10,5), do not overlap.
bool Overlap(const FloatRect& a, const FloatRect& b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

// Applies op's offset and count to both records, so both must hold vertices op.a through op.a +
// op.b - 1.
bool SameVertices(const LayerRecord& a, const LayerRecord& b, const LayerOp& op) {
  return std::memcmp(&a.vertices[(size_t)op.a], &b.vertices[(size_t)op.a], (size_t)op.b * sizeof(Vertex)) == 0;
}
}  // namespace

// Clearing a vector keeps its capacity, so the next recording reuses the storage.
void LayerRecord::Clear() {
  ops.clear();
  vertices.clear();
  indices.clear();
  splits.clear();
  customs.clear();
}

// ===== Recording =====

void LayerRecorder::MarkSplit() {
  // No split is recorded before the first op or twice at the same op count, so the recorded op
  // counts strictly increase. Each split stores the vertex and index sizes at that point.
  if (record_.ops.empty() || (!record_.splits.empty() && record_.splits.back().ops == record_.ops.size())) return;
  record_.splits.push_back({record_.ops.size(), record_.vertices.size(), record_.indices.size()});
}

// Like every call below that goes straight to device_ instead of into the record, this clears
// kept_.
void LayerRecorder::Release() {
  kept_ = false;
  device_.Release();
}

void LayerRecorder::Clear(const Color* color) {
  LayerOp op = Make(LayerOp::kClear);
  // color is dereferenced without a check, and ReplayLayer's kClear reads the colour back from
  // f[0..3].
  op.f[0] = color->r, op.f[1] = color->g, op.f[2] = color->b, op.f[3] = color->a;
  Push(op);
}

// The unit is stored in op.a, and LayerTextureAt treats a bind to unit 0 like BindTexture.
void LayerRecorder::BindTextureUnit(Texture* texture, int unit) {
  LayerOp op = Make(LayerOp::kBindUnit, texture);
  op.a = unit;
  Push(op);
}

void LayerRecorder::BindTexture(Texture* texture) { Push(Make(LayerOp::kBind, texture)); }

int32_t LayerRecorder::CreateTexture(int w, int h, const void* px, int format, int wrap, int mips) {
  kept_ = false;
  return device_.CreateTexture(w, h, px, format, wrap, mips);
}

void LayerRecorder::SetTextureNearest(bool on) {
  kept_ = false;
  device_.SetTextureNearest(on);
}

void LayerRecorder::DeleteTexture(Texture* texture) {
  kept_ = false;
  device_.DeleteTexture(texture);
}

// The corners are stored as given, possibly unordered; ReplayLayer and ChangedLayerAreas sort them
// with min and max.
void LayerRecorder::EnableScissor(const FloatRect* r) {
  LayerOp op = Make(LayerOp::kScissor);
  op.f[0] = r->x0, op.f[1] = r->y0, op.f[2] = r->x1, op.f[3] = r->y1;
  Push(op);
}

void LayerRecorder::DrawTriangleStrip(const Vertex* v, int count, int shaderId) {
  PushDraw(LayerOp::kStrip, v, count, shaderId);
}

void LayerRecorder::DrawTriangles(const Vertex* v, int count, int shaderId) {
  PushDraw(LayerOp::kTriangles, v, count, shaderId);
}

void LayerRecorder::DrawIndexed(const Vertex* v, const uint16_t* indices, int vertexCount, int triangleCount,
                                int shaderId) {
  // Null pointers or non-positive counts record nothing. Index values stay relative to this draw's
  // vertices, which is why ChangedLayerAreas bounds them by op.b.
  if (!v || !indices || vertexCount <= 0 || triangleCount <= 0) return;
  LayerOp op = Make(LayerOp::kIndexed);
  // op.a and op.d record where this draw starts in the shared arrays. For example, with 10
  // vertices and 6 indices already recorded, a draw of 4 vertices and 2 triangles gets a = 10 and
  // d = 6, and the arrays grow to 14 and 12.
  op.a = (int32_t)record_.vertices.size();
  op.b = vertexCount;
  op.c = shaderId;
  op.d = (int32_t)record_.indices.size();
  op.e = triangleCount;
  record_.vertices.insert(record_.vertices.end(), v, v + vertexCount);
  record_.indices.insert(record_.indices.end(), indices, indices + 3 * triangleCount);
  Push(op);
}

void LayerRecorder::CopyScreenToTexture(int w, int h, int unused, bool mips) {
  kept_ = false;
  device_.CopyScreenToTexture(w, h, unused, mips);
}

// The callback goes into customs and the op holds only its slot and key, so byte comparisons of
// ops see the key and never the callback. An empty function records nothing.
void LayerRecorder::DrawCustom(const CustomDrawKey& key, const std::function<void()>& draw) {
  if (!draw) return;
  LayerOp op = Make(LayerOp::kCustom);
  op.a = (int32_t)record_.customs.size();
  op.b = key.ints[0], op.c = key.ints[1], op.d = key.ints[2], op.e = key.fillsScissor ? 1 : 0;
  // key.values must span at least sizeof(op.f) bytes.
  std::memcpy(op.f, key.values, sizeof(op.f));
  record_.customs.push_back(draw);
  Push(op);
}

LayerOp LayerRecorder::Make(int32_t kind, Texture* texture) {
  LayerOp op;
  op.kind = kind;
  op.texture = texture;
  // The device name at recording time is stored with the pointer, so two ops for the same Texture
  // object differ once it holds another device texture.
  op.glName = texture ? texture->DeviceName() : kNoGLTexture;
  return op;
}

void LayerRecorder::PushInts(int32_t kind, int a, int b) {
  LayerOp op = Make(kind);
  op.a = a, op.b = b;
  Push(op);
}

void LayerRecorder::PushMatrix(int32_t kind, const Matrix4* m) {
  LayerOp op = Make(kind);
  // All of op.f receives the matrix, and ReplayLayer copies it back the same way.
  std::memcpy(op.f, m->m, sizeof(op.f));
  Push(op);
}

void LayerRecorder::PushDraw(int32_t kind, const Vertex* v, int count, int shaderId) {
  // op.a is the vertex count before appending. For example, a strip of 4 recorded after one of 6
  // gets a = 6 and b = 4.
  if (!v || count <= 0) return;
  LayerOp op = Make(kind);
  op.a = (int32_t)record_.vertices.size();
  op.b = count;
  op.c = shaderId;
  record_.vertices.insert(record_.vertices.end(), v, v + count);
  Push(op);
}

void MarkLayerSplit() {
  // Does nothing unless MainRenderer is currently a LayerRecorder.
  if (auto* recorder = dynamic_cast<LayerRecorder*>(MainRenderer)) recorder->MarkSplit();
}

// ===== Playing back =====

void ReplayLayer(Renderer& r, const LayerRecord& record, size_t from, size_t to, bool draws, const FloatRect* clip) {
  // Plays ops [from, to) on r, stopping at the record's end. With draws false, only state changes
  // play, and clears and custom draws count as drawing. With clip set, each recorded scissor is
  // intersected with it and kNoScissor sets the clip itself. An empty intersection skips drawing
  // ops until the next scissor op.
  const std::vector<Vertex>& vertices = record.vertices;
  const std::vector<uint16_t>& indices = record.indices;
  bool outside = false;  // the call's scissor lies outside the clip: its draws are skipped
  for (size_t i = from; i < to && i < record.ops.size(); ++i) {
    const LayerOp& op = record.ops[i];
    const bool drawing = op.Draws() || op.kind == LayerOp::kClear || op.kind == LayerOp::kCustom;
    if (drawing && (!draws || outside)) continue;
    // Every op's f is copied as a matrix, but only the matrix ops read m.
    Matrix4 m;
    std::memcpy(m.m, op.f, sizeof(m.m));
    switch (op.kind) {
      case LayerOp::kClear: {
        const Color c(op.f[0], op.f[1], op.f[2], op.f[3]);
        r.Clear(&c);
        break;
      }
      case LayerOp::kBindUnit: r.BindTextureUnit(op.texture, op.a); break;
      case LayerOp::kBind: r.BindTexture(op.texture); break;
      case LayerOp::kView: r.SetViewMatrix(&m); break;
      case LayerOp::kModel: r.SetModelMatrix(&m); break;
      case LayerOp::kProjection: r.SetProjectionMatrix(&m); break;
      case LayerOp::kWrap: r.SetTextureWrap(op.a); break;
      case LayerOp::kColorMask: r.SetColorMask(op.a); break;
      case LayerOp::kBlend: r.SetBlendFunc(op.a, op.b); break;
      case LayerOp::kAux: r.SetAuxState(op.a, op.b); break;
      case LayerOp::kDepth: r.SetDepthFunc(op.a); break;
      case LayerOp::kState: r.SetRenderState(op.a, op.b != 0); break;
      case LayerOp::kScissor: {
        FloatRect rect(op.f[0], op.f[1], op.f[2], op.f[3]);
        if (clip) {
          // Within both; an empty cut stays empty (no scissor is a rectangle with no size).
          rect = FloatRect(std::max(std::min(rect.x0, rect.x1), clip->x0), std::max(std::min(rect.y0, rect.y1), clip->y0),
                           std::min(std::max(rect.x0, rect.x1), clip->x1), std::min(std::max(rect.y0, rect.y1), clip->y1));
          // For example, recorded corners (100,50)-(20,10) with clip (0,0)-(64,64) sort to
          // (20,10)-(100,50) and are cut to (20,10)-(64,50).
          outside = !(rect.x0 < rect.x1 && rect.y0 < rect.y1);
          // Equal corners would mean no scissor at all, so an empty cut is set as zero width and
          // one pixel height, which covers no pixels.
          if (outside) rect = FloatRect(clip->x0, clip->y0, clip->x0, clip->y0 + 1);
        }
        r.EnableScissor(&rect);
        break;
      }
      case LayerOp::kNoScissor:
        outside = false;
        if (clip)
          r.EnableScissor(clip);
        else
          r.DisableScissor();
        break;
      case LayerOp::kViewport: r.SetFullViewport(); break;
      case LayerOp::kStrip: r.DrawTriangleStrip(vertices.data() + op.a, op.b, op.c); break;
      case LayerOp::kTriangles: r.DrawTriangles(vertices.data() + op.a, op.b, op.c); break;
      case LayerOp::kIndexed: r.DrawIndexed(vertices.data() + op.a, indices.data() + op.d, op.b, op.e, op.c); break;
      case LayerOp::kCustom: {
        CustomDrawKey key;
        key.ints[0] = op.b, key.ints[1] = op.c, key.ints[2] = op.d;
        key.fillsScissor = op.e != 0;
        std::memcpy(key.values, op.f, sizeof(key.values));
        // A slot number beyond customs is skipped.
        if ((size_t)op.a < record.customs.size()) r.DrawCustom(key, record.customs[(size_t)op.a]);
        break;
      }
      default: break;
    }
  }
}

void ReplayLayerIn(Renderer& r, const LayerRecord& record, size_t from, size_t to,
                   const std::vector<FloatRect>& bounds, const FloatRect& clip) {
  // bounds is indexed by op, as LayerDrawBounds returns it, and a draw without an entry counts as
  // overlapping. Each pass plays the longest run without a missing draw and then steps over that
  // draw. For example, with only op 7 missing the clip, ops [from, 7) play, op 7 is dropped, and
  // play resumes at 8.
  for (size_t i = from; i < to && i < record.ops.size();) {
    // Runs of calls that draw in the clip (or change state only), played as they are.
    size_t k = i;
    while (k < to && k < record.ops.size() &&
           !(record.ops[k].Draws() && k < bounds.size() && !Overlap(bounds[k], clip)))
      ++k;
    ReplayLayer(r, record, i, k, true, &clip);
    if (k < to && k < record.ops.size()) ++k;  // a draw that misses the clip
    i = k;
  }
}

// ===== Comparing =====

bool SameLayer(const LayerRecord& a, const LayerRecord& b) {
  // customs are not compared because std::function has no equality; their keys are compared as
  // part of the ops.
  return SameBytes(a.ops, b.ops) && SameBytes(a.vertices, b.vertices) && SameBytes(a.indices, b.indices);
}

// Like SameLayer, but only vertex counts are compared, not vertex contents, and custom ops in the
// same slot match whatever their keys.
bool SameLayerCalls(const LayerRecord& a, const LayerRecord& b) {
  if (a.vertices.size() != b.vertices.size() || !SameBytes(a.indices, b.indices) || a.ops.size() != b.ops.size())
    return false;
  if (SameBytes(a.ops, b.ops)) return true;
  for (size_t i = 0; i < a.ops.size(); ++i) {
    const LayerOp &x = a.ops[i], &y = b.ops[i];
    const bool keyOnly = x.kind == LayerOp::kCustom && y.kind == LayerOp::kCustom && x.a == y.a;
    if (!keyOnly && std::memcmp(&x, &y, sizeof(LayerOp)) != 0) return false;
  }
  return true;
}

// Returns the first op whose bytes, vertices or indices differ, or the shorter op count when one
// record is a prefix of the other. Equal op bytes imply equal offsets, so now's op can index both
// records.
size_t FirstLayerDifference(const LayerRecord& now, const LayerRecord& before) {
  const size_t n = std::min(now.ops.size(), before.ops.size());
  for (size_t i = 0; i < n; ++i) {
    const LayerOp& op = now.ops[i];
    if (std::memcmp(&op, &before.ops[i], sizeof(LayerOp)) != 0) return i;
    if (op.Draws() && !SameVertices(now, before, op)) return i;
    if (op.kind == LayerOp::kIndexed &&
        std::memcmp(&now.indices[(size_t)op.d], &before.indices[(size_t)op.d], (size_t)op.e * 3 * sizeof(uint16_t)) != 0)
      return i;
  }
  return n;
}

namespace {
FloatRect Union(const FloatRect& a, const FloatRect& b) {
  return FloatRect(std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1));
}
}  // namespace

// start holds the view, model and projection in effect before op 0, and the matrix ops update them
// from there. Non-draw ops keep a default rectangle. For example, a vertex at clip (0, 0) with w =
// 1 in an 800x600 window lands at pixel (400, 300).
std::vector<FloatRect> LayerDrawBounds(const LayerRecord& record, const Matrix4 start[3], float width, float height) {
  std::vector<FloatRect> bounds(record.ops.size());
  const FloatRect window(0, 0, width, height);
  Matrix4 view = start[0], model = start[1], projection = start[2];
  bool clipped = false;  // by a viewport of the record's own: not known here
  for (size_t call = 0; call < record.ops.size(); ++call) {
    const LayerOp& op = record.ops[call];
    Matrix4 m;
    std::memcpy(m.m, op.f, sizeof(m.m));
    switch (op.kind) {
      case LayerOp::kViewport: clipped = true; break;
      case LayerOp::kView: view = m; break;
      case LayerOp::kModel: model = m; break;
      case LayerOp::kProjection: projection = m; break;
      default: break;
    }
    if (!op.Draws()) continue;
    // After any viewport op, the mapping to pixels is unknown, so every later draw gets the whole
    // window.
    if (clipped) {
      bounds[call] = window;
      continue;
    }
    Matrix4 pm, mvp;
    projection.Multiply(model, pm);
    pm.Multiply(view, mvp);
    float x0 = width, y0 = height, x1 = 0, y1 = 0;
    bool plain = true;
    // Stops at the first vertex behind the eye or one that projects to NaN, and the box so far is
    // then replaced by the window.
    for (size_t i = 0; i < (size_t)op.b && plain; ++i) {
      const Vertex& v = record.vertices[(size_t)op.a + i];
      float clip[4];
      mvp.Transform(v.x, v.y, v.z, 1.0f, clip);
      const float x = (clip[0] / clip[3] + 1.0f) * 0.5f * width, y = (1.0f - clip[1] / clip[3]) * 0.5f * height;
      // x == x is false only for NaN.
      plain = clip[3] > 0.0f && x == x && y == y;
      x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
    // A pixel is drawn where its centre lies in a triangle, within the vertices' box: padded a
    // pixel past it for the rasterizer's rounding. (Blocks shaded around it write nothing there,
    // and a draw sent for nothing costs Mesa's rasterizer its state where its triangles meet the
    // scissor's tiles.)
    bounds[call] = plain ? FloatRect(std::floor(x0) - 1, std::floor(y0) - 1, std::ceil(x1) + 1, std::ceil(y1) + 1)
                         : window;
  }
  return bounds;
}

Texture* LayerTextureAt(const LayerRecord& record, size_t at, Texture* startBound) {
  // Walks back from op at - 1 to the latest bind of unit 0, giving the texture bound when op `at`
  // begins; an `at` past the end is treated as the end.
  for (size_t i = std::min(at, record.ops.size()); i-- > 0;) {
    const LayerOp& op = record.ops[i];
    if (op.kind == LayerOp::kBind || (op.kind == LayerOp::kBindUnit && op.a == 0)) return op.texture;
  }
  return startBound;
}

// Areas are kept in two sides by first call: when apart > 0, areas whose first call is at apart or
// later form the upper side, and areas on different sides never merge. A merged area keeps the
// lower first call of the two.
void AddLayerArea(std::vector<FloatRect>& areas, std::vector<size_t>& firstCalls, FloatRect area, size_t firstCall,
                  size_t apart, size_t most) {
  auto size = [](const FloatRect& r) { return (r.x1 - r.x0) * (r.y1 - r.y0); };
  // What one rectangle around both costs more than the two.
  auto growth = [&](size_t i, size_t k) { return size(Union(areas[i], areas[k])) - size(areas[i]) - size(areas[k]); };
  auto side = [&](size_t i) { return apart > 0 && firstCalls[i] >= apart; };
  auto merge = [&](size_t i, size_t k) {
    areas[i] = Union(areas[i], areas[k]);
    firstCalls[i] = std::min(firstCalls[i], firstCalls[k]);
    areas.erase(areas.begin() + (std::ptrdiff_t)k);
    firstCalls.erase(firstCalls.begin() + (std::ptrdiff_t)k);
  };
  areas.push_back(area);
  firstCalls.push_back(firstCall);
  // Joined while that costs nothing more (repeatedly: the grown one may join others); beyond
  // `most` on a side, the two that cost least to join.
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < areas.size() && !merged; ++i)
      for (size_t k = i + 1; k < areas.size() && !merged; ++k)
        if (side(i) == side(k) && growth(i, k) <= 0) merge(i, k), merged = true;
  }
  // Each side in turn merges its cheapest pair until at most `most` areas remain on it.
  for (const bool upper : {false, true}) {
    for (;;) {
      size_t count = 0, bi = 0, bk = 0;
      for (size_t i = 0; i < areas.size(); ++i) count += side(i) == upper;
      if (count <= most) break;
      bool found = false;
      for (size_t i = 0; i < areas.size(); ++i)
        for (size_t k = i + 1; k < areas.size(); ++k)
          if (side(i) == upper && side(k) == upper && (!found || growth(i, k) < growth(bi, bk)))
            bi = i, bk = k, found = true;
      merge(bi, bk);
    }
  }
}

// Reads before with now's op offsets, so before must have the same op count and vertex layout,
// which SameLayerCalls checks. Returns false when a changed triangle lies behind the eye, projects
// to NaN or indexes outside its draw, since no box can then be given. customPixels sums changed
// custom scissors before merging, so overlaps count twice.
bool ChangedLayerAreas(const LayerRecord& now, const LayerRecord& before, const Matrix4 start[3], float width,
                       float height, std::vector<FloatRect>& areas, std::vector<size_t>* firstCalls, size_t apart,
                       size_t most, float* customPixels) {
  areas.clear();
  if (customPixels) *customPixels = 0;
  std::vector<size_t> first;
  std::vector<uint8_t> changed;  // of the draw's vertices
  Matrix4 view = start[0], model = start[1], projection = start[2];
  FloatRect scissor(0, 0, width, height);
  for (size_t call = 0; call < now.ops.size(); ++call) {
    const LayerOp& op = now.ops[call];
    Matrix4 m;
    std::memcpy(m.m, op.f, sizeof(m.m));
    switch (op.kind) {
      case LayerOp::kScissor:
        // Scissor corners are sorted and grown to whole pixels within the window. For example,
        // (10.5,20)-(3.2,8) becomes (3,8)-(11,20). Only custom ops use this rectangle.
        scissor = FloatRect(std::max(0.0f, std::floor(std::min(op.f[0], op.f[2]))),
                            std::max(0.0f, std::floor(std::min(op.f[1], op.f[3]))),
                            std::min(width, std::ceil(std::max(op.f[0], op.f[2]))),
                            std::min(height, std::ceil(std::max(op.f[1], op.f[3]))));
        break;
      case LayerOp::kNoScissor: scissor = FloatRect(0, 0, width, height); break;
      case LayerOp::kView: view = m; break;
      case LayerOp::kModel: model = m; break;
      case LayerOp::kProjection: projection = m; break;
      default: break;
    }
    // A custom op counts as changed only when its bytes, meaning its key and slot, differ. It then
    // adds the whole current scissor, or nothing when that scissor is empty.
    if (op.kind == LayerOp::kCustom) {
      // What it draws is known only by its scissor.
      if (std::memcmp(&op, &before.ops[call], sizeof(LayerOp)) != 0 && scissor.x0 < scissor.x1 &&
          scissor.y0 < scissor.y1) {
        AddLayerArea(areas, first, scissor, call, apart, most);
        if (customPixels) *customPixels += (scissor.x1 - scissor.x0) * (scissor.y1 - scissor.y0);
      }
      continue;
    }
    // Only vertex bytes are compared, so a changed matrix, blend or texture between equal draws
    // adds no area.
    if (!op.Draws() || SameVertices(now, before, op)) continue;
    Matrix4 pm, mvp;
    projection.Multiply(model, pm);
    pm.Multiply(view, mvp);
    // Only the triangles with a vertex that changed (one chip of a batch idling), where they
    // were and are.
    changed.assign((size_t)op.b, 0);
    for (size_t i = 0; i < (size_t)op.b; ++i)
      changed[i] = std::memcmp(&now.vertices[(size_t)op.a + i], &before.vertices[(size_t)op.a + i], sizeof(Vertex)) != 0;
    // A strip of 4 vertices gives 2 triangles; in a plain list, leftover vertices past the last
    // whole triangle are ignored.
    const size_t triangles = op.kind == LayerOp::kIndexed ? (size_t)op.e
                             : op.kind == LayerOp::kStrip ? (size_t)std::max(op.b - 2, 0)
                                                          : (size_t)op.b / 3;
    auto corner = [&](size_t t, int k) -> size_t {
      if (op.kind == LayerOp::kIndexed) return now.indices[(size_t)op.d + t * 3 + (size_t)k];
      return op.kind == LayerOp::kStrip ? t + (size_t)k : t * 3 + (size_t)k;
    };
    // Indices are relative to op.a, so one at op.b or above would read another draw's vertices.
    if (op.kind == LayerOp::kIndexed)
      for (size_t i = 0; i < triangles * 3; ++i)
        if (now.indices[(size_t)op.d + i] >= (size_t)op.b) return false;  // outside its vertices
    float x0 = width, y0 = height, x1 = 0, y1 = 0;
    for (size_t t = 0; t < triangles; ++t) {
      if (!changed[corner(t, 0)] && !changed[corner(t, 1)] && !changed[corner(t, 2)]) continue;
      // Both the old and the new corners bound the area, so the pixels a triangle left and the
      // ones it moved to are both covered.
      for (const std::vector<Vertex>* vertices : {&now.vertices, &before.vertices})
        for (int k = 0; k < 3; ++k) {
          const Vertex& v = (*vertices)[(size_t)op.a + corner(t, k)];
          float clip[4];
          mvp.Transform(v.x, v.y, v.z, 1.0f, clip);
          if (!(clip[3] > 0.0f)) return false;
          const float x = (clip[0] / clip[3] + 1.0f) * 0.5f * width, y = (1.0f - clip[1] / clip[3]) * 0.5f * height;
          if (!(x == x && y == y)) return false;  // not a number
          x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    }
    // Two pixels of padding, clamped to the window. For example, (10.3,5.7)-(20.1,9) becomes
    // (8,3)-(23,11).
    x0 = std::max(0.0f, std::floor(x0) - 2), y0 = std::max(0.0f, std::floor(y0) - 2);
    x1 = std::min(width, std::ceil(x1) + 2), y1 = std::min(height, std::ceil(y1) + 2);
    // This also applies when no whole triangle has a changed vertex: the box keeps its inverted
    // start values and, in a window wider and taller than 4 pixels, is skipped.
    if (x1 <= x0 || y1 <= y0) continue;  // off the window
    AddLayerArea(areas, first, FloatRect(x0, y0, x1, y1), call, apart, most);
  }
  if (firstCalls) *firstCalls = first;
  return true;
}
