#include "Engine/Render/CachedLayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "Engine/Render/DrawHelpers.h"
#include "Engine/Render/RendererOpenGL.h"
#include "Engine/Render/ShaderHost.h"
#include "Engine/Texture/Texture.h"
#include "Platform/Log.h"

// One renderer call of the layer. Plain data without padding, so records compare byte for byte.
struct CachedLayer::Op {
  enum Kind : int32_t {
    kClear, kBindUnit, kBind, kView, kModel, kProjection, kWrap, kColorMask, kBlend, kAux,
    kDepth, kState, kScissor, kNoScissor, kViewport, kStrip, kIndexed, kTriangles,
  };
  Texture* texture = nullptr;
  int32_t kind = 0;
  int32_t glName = 0;  // of `texture` when recorded
  int32_t a = 0, b = 0, c = 0, d = 0, e = 0;
  float f[16] = {};
};
static_assert(std::is_trivially_copyable_v<CachedLayer::Op>);
static_assert(sizeof(CachedLayer::Op) == sizeof(Texture*) + 8 * 4 + 16 * 4);

namespace {
bool IsDraw(int32_t kind) {
  return kind == CachedLayer::Op::kStrip || kind == CachedLayer::Op::kIndexed || kind == CachedLayer::Op::kTriangles ||
         kind == CachedLayer::Op::kClear;
}

template <class T>
bool SameBytes(const std::vector<T>& x, const std::vector<T>& y) {
  return x.size() == y.size() && (x.empty() || std::memcmp(x.data(), y.data(), x.size() * sizeof(T)) == 0);
}

template <class T>
void Append(std::vector<uint8_t>& out, const T& value) {
  const auto* p = reinterpret_cast<const uint8_t*>(&value);
  out.insert(out.end(), p, p + sizeof(T));
}
}  // namespace

// Takes the layer's calls in place of the renderer. Calls that make or free device objects or ask
// the device go through at once; the layer is then drawn directly.
class CachedLayer::Recorder : public Renderer {
 public:
  Recorder(Record& record) : record_(record), real_(*MainRenderer) {}
  bool uncacheable = false;  // read the screen, rendered to a texture, or made or freed one
  void MarkSplit() {
    if (record_.ops.empty() || (!record_.splits.empty() && record_.splits.back().ops == record_.ops.size())) return;
    record_.splits.push_back({record_.ops.size(), record_.vertices.size(), record_.indices.size()});
  }

  bool Init() override { return real_.Init(); }
  void Release() override {
    uncacheable = true;
    real_.Release();
  }
  void Clear(const Color* color) override {
    Op op = Make(Op::kClear);
    op.f[0] = color->r, op.f[1] = color->g, op.f[2] = color->b, op.f[3] = color->a;
    Push(op);
  }
  void BindTextureUnit(Texture* texture, int unit) override {
    Op op = Make(Op::kBindUnit, texture);
    op.a = unit;
    Push(op);
  }
  void BindTexture(Texture* texture) override { Push(Make(Op::kBind, texture)); }
  int32_t CreateTexture(int w, int h, const void* px, int format, int wrap, int mips) override {
    uncacheable = true;
    return real_.CreateTexture(w, h, px, format, wrap, mips);
  }
  void DeleteTexture(Texture* texture) override {
    uncacheable = true;
    real_.DeleteTexture(texture);
  }
  bool SupportsNpot() override { return real_.SupportsNpot(); }
  void BeginRenderToTexture(Texture*) override { uncacheable = true; }
  void EndRenderToTexture() override { uncacheable = true; }
  void SetViewMatrix(const Matrix4* m) override { PushMatrix(Op::kView, m); }
  void SetModelMatrix(const Matrix4* m) override { PushMatrix(Op::kModel, m); }
  void SetProjectionMatrix(const Matrix4* m) override { PushMatrix(Op::kProjection, m); }
  void SetTextureWrap(int mode) override { PushInts(Op::kWrap, mode); }
  void SetColorMask(int mode) override { PushInts(Op::kColorMask, mode); }
  void SetBlendFunc(int src, int dst) override { PushInts(Op::kBlend, src, dst); }
  void SetAuxState(int x, int y) override { PushInts(Op::kAux, x, y); }
  void SetDepthFunc(int mode) override { PushInts(Op::kDepth, mode); }
  void SetRenderState(int state, bool on) override { PushInts(Op::kState, state, on ? 1 : 0); }
  void EnableScissor(const FloatRect* r) override {
    Op op = Make(Op::kScissor);
    op.f[0] = r->x0, op.f[1] = r->y0, op.f[2] = r->x1, op.f[3] = r->y1;
    Push(op);
  }
  void DisableScissor() override { Push(Make(Op::kNoScissor)); }
  void SetFullViewport() override { Push(Make(Op::kViewport)); }
  int GetWidth() override { return real_.GetWidth(); }
  int GetHeight() override { return real_.GetHeight(); }
  uint8_t* PackColor(uint8_t out[4], const Color* color) override { return real_.PackColor(out, color); }
  uint8_t* SwapRedBlue(uint8_t out[4], const uint8_t in[4]) override { return real_.SwapRedBlue(out, in); }
  void DrawTriangleStrip(const Vertex* v, int count, int shaderId) override { PushDraw(Op::kStrip, v, count, shaderId); }
  void DrawTriangles(const Vertex* v, int count, int shaderId) override { PushDraw(Op::kTriangles, v, count, shaderId); }
  void DrawIndexed(const Vertex* v, const uint16_t* indices, int vertexCount, int triangleCount,
                   int shaderId) override {
    if (!v || !indices || vertexCount <= 0 || triangleCount <= 0) return;
    Op op = Make(Op::kIndexed);
    op.a = (int32_t)record_.vertices.size();
    op.b = vertexCount;
    op.c = shaderId;
    op.d = (int32_t)record_.indices.size();
    op.e = triangleCount;
    record_.vertices.insert(record_.vertices.end(), v, v + vertexCount);
    record_.indices.insert(record_.indices.end(), indices, indices + 3 * triangleCount);
    Push(op);
  }
  void CopyScreenToTexture(int w, int h, int unused, bool mips) override {
    uncacheable = true;
    real_.CopyScreenToTexture(w, h, unused, mips);
  }
  void Flush() override {}

 private:
  static Op Make(int32_t kind, Texture* texture = nullptr) {
    Op op;
    op.kind = kind;
    op.texture = texture;
    op.glName = texture ? texture->DeviceName() : kNoGLTexture;
    return op;
  }
  void Push(const Op& op) { record_.ops.push_back(op); }
  void PushInts(int32_t kind, int a, int b = 0) {
    Op op = Make(kind);
    op.a = a, op.b = b;
    Push(op);
  }
  void PushMatrix(int32_t kind, const Matrix4* m) {
    Op op = Make(kind);
    std::memcpy(op.f, m->m, sizeof(op.f));
    Push(op);
  }
  void PushDraw(int32_t kind, const Vertex* v, int count, int shaderId) {
    if (!v || count <= 0) return;
    Op op = Make(kind);
    op.a = (int32_t)record_.vertices.size();
    op.b = count;
    op.c = shaderId;
    record_.vertices.insert(record_.vertices.end(), v, v + count);
    Push(op);
  }
  Record& record_;
  Renderer& real_;
};

namespace {
// Plays the record's calls [from, to) on `r`; without `draws`, only the state changes.
void Replay(Renderer& r, const CachedLayer::Record& record, size_t from, size_t to, bool draws) {
  using Op = CachedLayer::Op;
  const std::vector<Vertex>& vertices = record.vertices;
  const std::vector<uint16_t>& indices = record.indices;
  for (size_t i = from; i < to; ++i) {
    const Op& op = record.ops[i];
    if (!draws && IsDraw(op.kind)) continue;
    Matrix4 m;
    std::memcpy(m.m, op.f, sizeof(m.m));
    switch (op.kind) {
      case Op::kClear: {
        const Color c(op.f[0], op.f[1], op.f[2], op.f[3]);
        r.Clear(&c);
        break;
      }
      case Op::kBindUnit: r.BindTextureUnit(op.texture, op.a); break;
      case Op::kBind: r.BindTexture(op.texture); break;
      case Op::kView: r.SetViewMatrix(&m); break;
      case Op::kModel: r.SetModelMatrix(&m); break;
      case Op::kProjection: r.SetProjectionMatrix(&m); break;
      case Op::kWrap: r.SetTextureWrap(op.a); break;
      case Op::kColorMask: r.SetColorMask(op.a); break;
      case Op::kBlend: r.SetBlendFunc(op.a, op.b); break;
      case Op::kAux: r.SetAuxState(op.a, op.b); break;
      case Op::kDepth: r.SetDepthFunc(op.a); break;
      case Op::kState: r.SetRenderState(op.a, op.b != 0); break;
      case Op::kScissor: {
        const FloatRect rect(op.f[0], op.f[1], op.f[2], op.f[3]);
        r.EnableScissor(&rect);
        break;
      }
      case Op::kNoScissor: r.DisableScissor(); break;
      case Op::kViewport: r.SetFullViewport(); break;
      case Op::kStrip: r.DrawTriangleStrip(vertices.data() + op.a, op.b, op.c); break;
      case Op::kTriangles: r.DrawTriangles(vertices.data() + op.a, op.b, op.c); break;
      case Op::kIndexed:
        r.DrawIndexed(vertices.data() + op.a, indices.data() + op.d, op.b, op.e, op.c);
        break;
      default: break;
    }
  }
}

// The draw state a layer starts from, as the drawing helpers and the shader host hold it.
struct StartValues {
  Matrix4 view, model, projection;
  Texture* bound;
  bool blend;
  FloatRect scissor;
};
StartValues CurrentStart() {
  return {g_shaderHost.viewMatrix, g_shaderHost.modelMatrix, g_shaderHost.projectionMatrix, BoundTexture,
          RenderStateFlags[kStateBlend], ScissorRect};
}
}  // namespace

bool CachedLayer::allowed = true;
bool CachedLayer::check = false;

CachedLayer::CachedLayer() = default;
CachedLayer::~CachedLayer() = default;

void CachedLayer::Invalidate() {
  current_.valid = previous_.valid = false;
  fullHolds_ = steadyHolds_ = false;
}

void CachedLayer::Release() {
  Invalidate();
  for (std::unique_ptr<Texture>* t : {&full_, &steady_}) {
    if (*t && (*t)->glName != kNoGLTexture && MainRenderer) MainRenderer->DeleteTexture(t->get());
    t->reset();
  }
}

std::vector<uint8_t> CachedLayer::StartState() const {
  std::vector<uint8_t> s;
  s.reserve(512);
  Append(s, g_shaderHost.viewMatrix);
  Append(s, g_shaderHost.modelMatrix);
  Append(s, g_shaderHost.projectionMatrix);
  Append(s, g_shaderHost.textureUnit);
  Append(s, g_shaderHost.textureBound);
  Append(s, BoundTexture);
  Append(s, BoundTexture ? BoundTexture->DeviceName() : kNoGLTexture);
  Append(s, ScissorRect);
  Append(s, RenderStateFlags);
  Append(s, BlendSrc);
  Append(s, BlendDst);
  Append(s, ColorMaskMode);
  Append(s, DepthFuncMode);
  Append(s, AuxStatePair);
  Append(s, TextureWrapMode);
  Append(s, ShaderOverride);
  Append(s, clearColour);
  Renderer* r = MainRenderer;
  const int size[2] = {r->GetWidth(), r->GetHeight()};
  Append(s, size);
  return s;
}

bool CachedLayer::MakeTarget(Renderer& real, std::unique_ptr<Texture>& target, int width, int height) {
  if (target && target->imageWidth == width && target->imageHeight == height && target->glName != kNoGLTexture)
    return true;
  Texture* bound = BoundTexture;
  if (target && target->glName != kNoGLTexture) real.DeleteTexture(target.get());
  target = std::make_unique<Texture>("cached layer");
  target->imageWidth = target->textureWidth = width;
  target->imageHeight = target->textureHeight = height;
  target->glName = real.CreateTexture(width, height, nullptr, kTexFormatRGBA, 0, 0);
  // Making a texture binds it; put back what the drawing helpers think is bound.
  real.BindTexture(bound);
  return target->glName != kNoGLTexture;
}

void CachedLayer::Blit(Renderer& real, Texture* texture) {
  const float w = (float)real.GetWidth(), h = (float)real.GetHeight();
  Matrix4 identity;
  identity.SetIdentity();
  const Matrix4 projection = ScreenProjection(w, h);
  real.SetRenderState(kStateBlend, false);
  real.SetViewMatrix(&identity);
  real.SetModelMatrix(&identity);
  real.SetProjectionMatrix(&projection);
  real.BindTexture(texture);
  // Copied from the framebuffer: row 0 is the bottom of the screen.
  Vertex v[4] = {};
  const float pos[4][4] = {{0, 0, 0, 1}, {w, 0, 1, 1}, {0, h, 0, 0}, {w, h, 1, 0}};
  for (int i = 0; i < 4; ++i) {
    v[i].x = pos[i][0], v[i].y = pos[i][1], v[i].z = 2.0f;
    v[i].u = pos[i][2], v[i].v = pos[i][3];
    v[i].r = v[i].g = v[i].b = v[i].a = 255;
  }
  real.DrawTriangleStrip(v, 4, g_shaderHost.defaultShaderId);
}

bool CachedLayer::SameSplit(const Split& a, const Split& b) {
  return a.ops == b.ops && a.vertices == b.vertices && a.indices == b.indices;
}

size_t CachedLayer::FirstDifference(const Record& now, const Record& before) {
  const size_t n = std::min(now.ops.size(), before.ops.size());
  for (size_t i = 0; i < n; ++i) {
    const Op& a = now.ops[i];
    if (std::memcmp(&a, &before.ops[i], sizeof(Op)) != 0) return i;
    if (a.kind == Op::kStrip || a.kind == Op::kTriangles || a.kind == Op::kIndexed) {
      if (std::memcmp(&now.vertices[(size_t)a.a], &before.vertices[(size_t)a.a], (size_t)a.b * sizeof(Vertex)) != 0)
        return i;
      if (a.kind == Op::kIndexed &&
          std::memcmp(&now.indices[(size_t)a.d], &before.indices[(size_t)a.d], (size_t)a.e * 3 * sizeof(uint16_t)) != 0)
        return i;
    }
  }
  return n;
}

void CachedLayer::MarkSteadyPart() {
  if (auto* recorder = dynamic_cast<Recorder*>(MainRenderer)) recorder->MarkSplit();
}


namespace {
// The largest share of the window that is drawn again to bring the full texture up to date.
constexpr float kMostChanged = 0.25f;

bool Overlap(const FloatRect& a, const FloatRect& b) {
  return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}
FloatRect Union(const FloatRect& a, const FloatRect& b) {
  return FloatRect(std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1));
}

// The window rectangles (pixels from the top-left) that cover every draw whose vertices differ
// between two records of the same calls, padded a little; touching ones merged, at most a few.
// False when the calls set a scissor of their own (the update draws under one) or a draw's
// position is not plain.
bool ChangedAreas(const CachedLayer::Record& now, const CachedLayer::Record& before, const Matrix4 start[3],
                  float width, float height, std::vector<FloatRect>& areas) {
  using Op = CachedLayer::Op;
  constexpr size_t kMostAreas = 4;
  areas.clear();
  Matrix4 view = start[0], model = start[1], projection = start[2];
  for (const Op& op : now.ops) {
    Matrix4 m;
    std::memcpy(m.m, op.f, sizeof(m.m));
    switch (op.kind) {
      case Op::kScissor:
      case Op::kNoScissor: return false;
      case Op::kView: view = m; break;
      case Op::kModel: model = m; break;
      case Op::kProjection: projection = m; break;
      default: break;
    }
    if (op.kind != Op::kStrip && op.kind != Op::kTriangles && op.kind != Op::kIndexed) continue;
    if (std::memcmp(&now.vertices[(size_t)op.a], &before.vertices[(size_t)op.a], (size_t)op.b * sizeof(Vertex)) == 0)
      continue;
    Matrix4 pm, mvp;
    projection.Multiply(model, pm);
    pm.Multiply(view, mvp);
    float x0 = width, y0 = height, x1 = 0, y1 = 0;
    for (const std::vector<Vertex>* vertices : {&now.vertices, &before.vertices})
      for (int i = 0; i < op.b; ++i) {
        const Vertex& v = (*vertices)[(size_t)op.a + (size_t)i];
        float clip[4];
        mvp.Transform(v.x, v.y, v.z, 1.0f, clip);
        if (!(clip[3] > 0.0f)) return false;
        const float x = (clip[0] / clip[3] + 1.0f) * 0.5f * width, y = (1.0f - clip[1] / clip[3]) * 0.5f * height;
        if (!(x == x && y == y)) return false;  // not a number
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
      }
    x0 = std::max(0.0f, std::floor(x0) - 2), y0 = std::max(0.0f, std::floor(y0) - 2);
    x1 = std::min(width, std::ceil(x1) + 2), y1 = std::min(height, std::ceil(y1) + 2);
    if (x1 <= x0 || y1 <= y0) continue;  // off the window
    FloatRect r(x0, y0, x1, y1);
    // Merge with every area it touches (repeatedly: the grown one may touch others).
    for (bool merged = true; merged;) {
      merged = false;
      for (size_t i = 0; i < areas.size(); ++i)
        if (Overlap(areas[i], r)) {
          r = Union(r, areas[i]);
          areas.erase(areas.begin() + (std::ptrdiff_t)i);
          merged = true;
          break;
        }
    }
    areas.push_back(r);
    if (areas.size() > kMostAreas) {
      for (size_t i = 1; i < areas.size(); ++i) areas[0] = Union(areas[0], areas[i]);
      areas.resize(1);
    }
  }
  return true;
}
}  // namespace

void CachedLayer::Draw(const std::function<void()>& draw) {
  Renderer* real = MainRenderer;
  auto* gl = dynamic_cast<RendererOpenGL*>(real);
  if (!enabled || !allowed || !gl || g_shaderHost.defaultShaderId < 0) {
    Invalidate();
    last_ = kDirect;
    ++counts_.direct;
    draw();
    return;
  }

  // Record without drawing.
  const StartValues start = CurrentStart();
  std::swap(current_, previous_);
  current_.ops.clear();
  current_.vertices.clear();
  current_.indices.clear();
  current_.splits.clear();
  current_.start = StartState();
  // Any texture made, uploaded, rendered to or re-wrapped since the last frame's layer ended.
  const bool texturesChanged = gl->TextureChanges() != changesSeen_;
  const uint64_t outsideBefore = gl->OutsideShaderUses();
  {
    Recorder recorder(current_);
    MainRenderer = &recorder;
    draw();
    MainRenderer = real;
    current_.valid = !recorder.uncacheable;
  }
  if (gl->OutsideShaderUses() != outsideBefore) {
    // Something in the layer drove GL itself: it drew at once, out of order with the recorded
    // calls, and cannot be kept. This layer draws directly from now on.
    LogDebug("Cached layer: the layer drives GL outside the renderer; it is drawn directly from now on\n");
    enabled = false;
    Invalidate();
    last_ = kDirect;
    ++counts_.direct;
    Replay(*real, current_, 0, current_.ops.size(), true);
    return;
  }
  Record& now = current_;
  const Record& before = previous_;
  const bool comparable = now.valid && before.valid && !texturesChanged && now.start == before.start;
  const bool same = comparable && SameBytes(now.ops, before.ops) && SameBytes(now.vertices, before.vertices) &&
                    SameBytes(now.indices, before.indices);
  // The first call (or its vertices) that differs from the last frame's, and the last mark at or
  // before it: the steady part that may come from its texture.
  const size_t firstDiff = comparable ? FirstDifference(now, before) : 0;
  Split steady;
  for (size_t k = 0; k < now.splits.size() && k < before.splits.size(); ++k) {
    const Split& m = now.splits[k];
    if (m.ops > firstDiff || !SameSplit(m, before.splits[k])) break;
    steady = m;
  }
  const bool steadySame = steady.ops > 0;
  // The steady texture stays good while nothing before its end changes.
  if (!comparable || firstDiff < steadySplit_.ops) steadyHolds_ = false;
  // The full texture may still be brought up to date from the previous record.
  const bool fullHeld = fullHolds_;
  const Matrix4 startMatrices[3] = {start.view, start.model, start.projection};
  std::vector<FloatRect> areas;

  const int width = real->GetWidth(), height = real->GetHeight();
  const size_t end = now.ops.size();
  size_t split = steady.ops;
  const bool startScissored = !(start.scissor.x0 == start.scissor.x1 && start.scissor.y0 == start.scissor.y1);
  auto restoreStart = [&] {
    real->SetViewMatrix(&start.view);
    real->SetModelMatrix(&start.model);
    real->SetProjectionMatrix(&start.projection);
    real->BindTexture(start.bound);
    real->SetRenderState(kStateBlend, start.blend);
  };
  auto startScissor = [&] {
    if (startScissored)
      real->EnableScissor(&start.scissor);
    else
      real->DisableScissor();
  };
  // Copies the screen (all of it, or a window rectangle from the top-left) into a texture.
  auto copy = [&](Texture* texture, const FloatRect* area) {
    const int x0 = area ? (int)area->x0 : 0, y0 = area ? (int)area->y0 : 0;
    const int x1 = area ? (int)area->x1 : width, y1 = area ? (int)area->y1 : height;
    gl->CopyFramebufferRect(texture, x0, height - y1, x1 - x0, y1 - y0);
    real->BindTexture(BoundTexture);  // what the drawing helpers think is bound
  };
  // The steady part on the screen: from its texture, or drawn and then kept in it (once it
  // repeated; again when it now reaches a later mark). False when there is none: nothing drawn.
  // `split` is where the part ends.
  auto drawSteady = [&] {
    if (steadyHolds_ && (!steadySame || SameSplit(steadySplit_, steady) || !MakeTarget(*real, steady_, width, height))) {
      split = steadySplit_.ops;
      Blit(*real, steady_.get());
      restoreStart();
      Replay(*real, now, 0, split, false);
      return true;
    }
    if (!steadySame || !MakeTarget(*real, steady_, width, height)) return false;
    split = steady.ops;
    Replay(*real, now, 0, split, true);
    copy(steady_.get(), nullptr);
    steadyHolds_ = true;
    steadySplit_ = steady;
    ++counts_.rendered;
    return true;
  };
  // The whole layer on the screen, kept in the full texture.
  auto renderFull = [&] {
    if (drawSteady())
      Replay(*real, now, split, end, true);
    else
      Replay(*real, now, 0, end, true);
    copy(full_.get(), nullptr);
    fullHolds_ = true;
    last_ = kRendered;
    ++counts_.rendered;
  };
  // From the full texture, then through the layer's own state changes, so what follows starts
  // where it would have.
  auto drawFull = [&] {
    Blit(*real, full_.get());
    restoreStart();
    Replay(*real, now, 0, end, false);
  };

  const bool sameCalls = comparable && SameBytes(now.ops, before.ops) &&
                         now.vertices.size() == before.vertices.size() && SameBytes(now.indices, before.indices);
  // The same calls with only some vertices moved, over a small part of the window: the full
  // texture is worth updating there. (A fade over the whole screen is not: it is drawn over the
  // steady part's texture.)
  bool smallChange = !same && sameCalls && steadySame && !startScissored &&
                     ChangedAreas(now, before, startMatrices, (float)width, (float)height, areas);
  float changed = 0;
  for (const FloatRect& r : areas) changed += (r.x1 - r.x0) * (r.y1 - r.y0);
  smallChange = smallChange && changed <= kMostChanged * (float)width * (float)height;
  const bool steadyUsable = steadyHolds_ && (!steadySame || SameSplit(steadySplit_, steady));

  if (same && (fullHolds_ || MakeTarget(*real, full_, width, height))) {
    if (fullHolds_) {
      last_ = kReused;
      ++counts_.reused;
      drawFull();
    } else {
      renderFull();
    }
  } else if (fullHeld && smallChange && steadyUsable) {
    // Only some draws moved (a chip idling): the full texture on the screen, drawn again where
    // they were and are (from the steady part's texture and the rest of the calls, clipped to
    // each area), and those areas copied back.
    last_ = kUpdated;
    ++counts_.updated;
    Blit(*real, full_.get());
    for (const FloatRect& area : areas) {
      real->EnableScissor(&area);
      Blit(*real, steady_.get());
      restoreStart();
      Replay(*real, now, 0, steadySplit_.ops, false);
      Replay(*real, now, steadySplit_.ops, end, true);
      copy(full_.get(), &area);
    }
    startScissor();
    restoreStart();
    Replay(*real, now, 0, end, false);
  } else {
    fullHolds_ = false;
    if (smallChange && MakeTarget(*real, full_, width, height)) {
      // The same calls with other vertices (an idle animation going on): worth the full texture,
      // which the next frames only update around what moves.
      renderFull();
    } else if (drawSteady()) {
      last_ = kSteadyReused;
      ++counts_.steady;
      Replay(*real, now, split, end, true);
    } else {
      // Changed (or first seen): drawn as it is, waiting for it to repeat.
      last_ = kDirect;
      ++counts_.direct;
      Replay(*real, now, 0, end, true);
    }
  }
  if (check && last_ != kDirect) {
    // The same frame drawn directly, over the cleared screen, and compared.
    const std::vector<uint8_t> cached = gl->ReadFramebuffer(width, height);
    restoreStart();
    startScissor();
    real->Clear(&clearColour);
    Replay(*real, now, 0, end, true);
    const std::vector<uint8_t> direct = gl->ReadFramebuffer(width, height);
    size_t differ = 0, first = 0;
    for (size_t i = 0; i + 3 < direct.size(); i += 4)
      if (std::memcmp(&direct[i], &cached[i], 3) != 0 && differ++ == 0) first = i;
    if (differ)
      LogDebug("Cached layer: %zu pixels differ from drawing directly (outcome %d), the first at %d,%d: %d,%d,%d "
               "instead of %d,%d,%d\n",
               differ, (int)last_, (int)(first / 4 % (size_t)width), height - 1 - (int)(first / 4 / (size_t)width),
               cached[first], cached[first + 1], cached[first + 2], direct[first], direct[first + 1], direct[first + 2]);
  }
  // Our own textures' making and rendering are no change to the layer's inputs.
  changesSeen_ = gl->TextureChanges();
}
