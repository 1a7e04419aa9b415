#include "Engine/Render/CachedLayer.h"

#include <cstring>
#include <type_traits>

#include "Engine/Render/DrawHelpers.h"
#include "Engine/Render/RendererOpenGL.h"
#include "Engine/Render/ShaderHost.h"
#include "Engine/Texture/Texture.h"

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
  Recorder(CachedLayer& layer, Renderer& real) : layer_(layer), real_(real) {}
  bool uncacheable = false;  // read the screen, rendered to a texture, or made or freed one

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
    op.a = (int32_t)layer_.vertices_.size();
    op.b = vertexCount;
    op.c = shaderId;
    op.d = (int32_t)layer_.indices_.size();
    op.e = triangleCount;
    layer_.vertices_.insert(layer_.vertices_.end(), v, v + vertexCount);
    layer_.indices_.insert(layer_.indices_.end(), indices, indices + 3 * triangleCount);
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
  void Push(const Op& op) { layer_.ops_.push_back(op); }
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
    op.a = (int32_t)layer_.vertices_.size();
    op.b = count;
    op.c = shaderId;
    layer_.vertices_.insert(layer_.vertices_.end(), v, v + count);
    Push(op);
  }
  CachedLayer& layer_;
  Renderer& real_;
};

namespace {
// Plays recorded calls on `r`; without `draws`, only the state changes.
void Replay(Renderer& r, const std::vector<CachedLayer::Op>& ops, const std::vector<Vertex>& vertices,
            const std::vector<uint16_t>& indices, bool draws) {
  using Op = CachedLayer::Op;
  for (const Op& op : ops) {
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

CachedLayer::CachedLayer() = default;
CachedLayer::~CachedLayer() = default;

void CachedLayer::Invalidate() {
  previousValid_ = false;
  textureHolds_ = false;
}

void CachedLayer::Release() {
  Invalidate();
  if (target_ && target_->glName != kNoGLTexture && MainRenderer) MainRenderer->DeleteTexture(target_.get());
  target_.reset();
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

bool CachedLayer::MakeTarget(Renderer& real, int width, int height) {
  if (target_ && target_->imageWidth == width && target_->imageHeight == height && target_->glName != kNoGLTexture)
    return true;
  Texture* bound = BoundTexture;
  if (target_ && target_->glName != kNoGLTexture) real.DeleteTexture(target_.get());
  target_ = std::make_unique<Texture>("cached layer");
  target_->imageWidth = target_->textureWidth = width;
  target_->imageHeight = target_->textureHeight = height;
  target_->glName = real.CreateTexture(width, height, nullptr, kTexFormatRGBA, 0, 0);
  // Making a texture binds it; put back what the drawing helpers think is bound.
  real.BindTexture(bound);
  return target_->glName != kNoGLTexture;
}

void CachedLayer::Blit(Renderer& real) {
  const float w = (float)real.GetWidth(), h = (float)real.GetHeight();
  Matrix4 identity;
  identity.SetIdentity();
  const Matrix4 projection = ScreenProjection(w, h);
  real.SetRenderState(kStateBlend, false);
  real.SetViewMatrix(&identity);
  real.SetModelMatrix(&identity);
  real.SetProjectionMatrix(&projection);
  real.BindTexture(target_.get());
  // The framebuffer's row 0 is the bottom of the screen.
  Vertex v[4] = {};
  const float pos[4][4] = {{0, 0, 0, 1}, {w, 0, 1, 1}, {0, h, 0, 0}, {w, h, 1, 0}};
  for (int i = 0; i < 4; ++i) {
    v[i].x = pos[i][0], v[i].y = pos[i][1], v[i].z = 2.0f;
    v[i].u = pos[i][2], v[i].v = pos[i][3];
    v[i].r = v[i].g = v[i].b = v[i].a = 255;
  }
  real.DrawTriangleStrip(v, 4, g_shaderHost.defaultShaderId);
}

void CachedLayer::Draw(const std::function<void()>& draw) {
  Renderer* real = MainRenderer;
  auto* gl = dynamic_cast<RendererOpenGL*>(real);
  if (!enabled || !gl || !gl->CanRenderToTexture() || g_shaderHost.defaultShaderId < 0) {
    Invalidate();
    last_ = kDirect;
    ++counts_.direct;
    draw();
    return;
  }

  // Record without drawing.
  const StartValues start = CurrentStart();
  std::swap(ops_, previousOps_);
  std::swap(vertices_, previousVertices_);
  std::swap(indices_, previousIndices_);
  std::swap(start_, previousStart_);
  ops_.clear();
  vertices_.clear();
  indices_.clear();
  start_ = StartState();
  // Any texture made, uploaded, rendered to or re-wrapped since the last frame's layer ended.
  const bool texturesChanged = gl->TextureChanges() != changesSeen_;
  Recorder recorder(*this, *real);
  MainRenderer = &recorder;
  draw();
  MainRenderer = real;

  const bool same = previousValid_ && !recorder.uncacheable && !texturesChanged && start_ == previousStart_ &&
                    SameBytes(ops_, previousOps_) && SameBytes(vertices_, previousVertices_) &&
                    SameBytes(indices_, previousIndices_);
  previousValid_ = !recorder.uncacheable;
  if (!same) {
    // Changed (or first seen): draw it as it is and wait for it to repeat.
    textureHolds_ = false;
    Replay(*real, ops_, vertices_, indices_, true);
    changesSeen_ = gl->TextureChanges();
    last_ = kDirect;
    ++counts_.direct;
    return;
  }

  const int width = real->GetWidth(), height = real->GetHeight();
  last_ = kReused;
  if (!textureHolds_) {
    if (!MakeTarget(*real, width, height)) {
      previousValid_ = false;
      Replay(*real, ops_, vertices_, indices_, true);
      changesSeen_ = gl->TextureChanges();
      last_ = kDirect;
      ++counts_.direct;
      return;
    }
    real->BeginRenderToTexture(target_.get());
    real->Clear(&clearColour);
    Replay(*real, ops_, vertices_, indices_, true);
    real->EndRenderToTexture();
    // Put back the state the layer started from (the scissor too: the screen quad is clipped by it
    // as the layer's own draws would be).
    real->SetViewMatrix(&start.view);
    real->SetModelMatrix(&start.model);
    real->SetProjectionMatrix(&start.projection);
    real->BindTexture(start.bound);
    real->SetRenderState(kStateBlend, start.blend);
    if (start.scissor.x0 == start.scissor.x1 && start.scissor.y0 == start.scissor.y1)
      real->DisableScissor();
    else
      real->EnableScissor(&start.scissor);
    textureHolds_ = true;
    last_ = kRendered;
    ++counts_.rendered;
  } else {
    ++counts_.reused;
  }
  Blit(*real);
  // Back to the state the layer started from, then through the layer's own state changes, so
  // what follows starts where it would have.
  real->SetViewMatrix(&start.view);
  real->SetModelMatrix(&start.model);
  real->SetProjectionMatrix(&start.projection);
  real->BindTexture(start.bound);
  real->SetRenderState(kStateBlend, start.blend);
  Replay(*real, ops_, vertices_, indices_, false);
  // Our own texture's making and rendering are no change to the layer's inputs.
  changesSeen_ = gl->TextureChanges();
}
