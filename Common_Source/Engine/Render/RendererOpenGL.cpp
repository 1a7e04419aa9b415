// OpenGL back end of the renderer.
//
// Index (the 33 operations keep the interface's order):
//   [1] Life cycle .............. Init, Release (and the GL state helpers)
//   [2] Frame ................... Clear, BeginFrame, EndFrame
//   [3] Textures ................ BindTextureUnit, BindTexture, CreateTexture, DeleteTexture,
//                                 SupportsNpot
//   [4] Render to texture ....... BeginRenderToTexture, EndRenderToTexture
//   [5] Matrices ................ SetViewMatrix, SetModelMatrix, SetProjectionMatrix
//   [6] Fixed state ............. SetTextureWrap, SetColorMask, SetBlendFunc, SetAuxState,
//                                 SetDepthFunc, SetRenderState, EnableScissor, DisableScissor
//                                 (and SetTextureNearest)
//   [7] Viewport and size ....... SetFullViewport, GetWidth, GetHeight
//   [8] Colours ................. PackColor, SwapRedBlue
//   [9] Drawing ................. the vertex ring, the batch, DrawTriangleStrip, DrawIndexed,
//                                 DrawTriangles, Flush
//  [10] Read-back and cached .... RecordLayer, CopyFramebufferRect, CopyScreenToTexture
//       layers                    (ReadFramebuffer is with the draw trace)
#include "Engine/Render/RendererOpenGL.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "Engine/Render/DrawHelpers.h"
#include "Engine/Render/ShaderHost.h"
#include "Engine/Render/Vertex.h"
#include "Engine/Texture/Texture.h"
#include "Engine/Texture/TextureServices.h"
#include "Platform/GLWorker.h"
#include "Platform/Log.h"

// A texture the maker's thread makes: the frame thread reads `name` once the job has finished.
struct DeviceTextureMake : TextureMake {
  GLJob job;
  int32_t name = -1;
  int width = 0, height = 0, format = 0;
  bool settled = false;  // taken or dropped
};

namespace {

GLuint TextureId(const Texture* texture) {
  return texture ? (GLuint)texture->DeviceName() : (GLuint)-1;
}

// Binding the name -1 is an error in GL that leaves the previous texture bound, so "no texture"
// binds 0.
GLuint BindableId(GLuint id) { return id == (GLuint)-1 ? 0 : id; }

const GLenum kBlendFactors[10] = {
    GL_ZERO,      GL_ONE,        GL_SRC_COLOR,           GL_ONE_MINUS_SRC_COLOR,
    GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA,  GL_ONE_MINUS_SRC_ALPHA,
    GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA,
};

void GenerateBoundMipmap() {
  if (glGenerateMipmapEXT)
    glGenerateMipmapEXT(GL_TEXTURE_2D);
  else if (glGenerateMipmap)
    glGenerateMipmap(GL_TEXTURE_2D);
}

// The wrap of the texture bound on the active unit (0 clamp, 1 repeat, 2 mirrored repeat).
void SetBoundTextureWrap(int mode) {
  GLint wrap;
  switch (mode) {
    case 0: wrap = GL_CLAMP_TO_EDGE; break;
    case 1: wrap = GL_REPEAT; break;
    case 2: wrap = GL_MIRRORED_REPEAT; break;
    default: return;
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

const GLenum kDepthFuncs[8] = {GL_NEVER, GL_ALWAYS, GL_EQUAL,   GL_NOTEQUAL,
                               GL_LESS,  GL_LEQUAL, GL_GREATER, GL_GEQUAL};

}  // namespace

RendererOpenGL::~RendererOpenGL() = default;

// ===== [1] Life cycle =====

bool RendererOpenGL::Init() { return InitGLState(); }

bool RendererOpenGL::InitGLState() {
  const GLubyte* ext = glGetString(GL_EXTENSIONS);
  if (ext) extensions = (const char*)ext;
  g_shaderHost.SetTextureUnit(0);
  g_shaderHost.SetUseHook(&RendererOpenGL::OnExternalShaderUse, this);
  // The buffer names start at 0 and go back to 0 in Release; a repeated Init on the same context
  // keeps the buffers it already has.
  batchCount = 0;
  ForgetGLState();
  return true;
}

void RendererOpenGL::ForgetGLState() {
  attribsReady = false;
  attribShader = -1;
  tracked = TrackedState();
  blendSwitch_ = -1;
}

void RendererOpenGL::Release() { ReleaseGLState(); }

void RendererOpenGL::ReleaseGLState() {
  batchCount = 0;  // nothing held back is drawn into a context about to go
  g_shaderHost.SetUseHook(nullptr, nullptr);
  g_shaderHost.UnbindCurrent();
  g_shaderHost.ReleaseShaders();
  g_shaderHost.uniformFlags.clear();
  if (indexBuffer) glDeleteBuffers(1, &indexBuffer);
  for (uint32_t& b : ringBuffers)
    if (b) glDeleteBuffers(1, &b), b = 0;
  for (size_t& c : ringCapacities) c = 0;
  for (uint64_t& f : ringFrames) f = 0;
  ringIndex = 0;
  indexBuffer = vertexBuffer = 0;
  if (vertexArray && glDeleteVertexArrays) glDeleteVertexArrays(1, &vertexArray);
  vertexArray = 0;
  ring = RingStats();
  // Textures the maker's thread made and nobody took (it has stopped by now, or never ran).
  for (const auto& make : makes_) {
    make->job.Wait();
    make->settled = true;
    if (make->job.Ran()) DeleteMadeTexture(*make);
  }
  makes_.clear();
  ForgetGLState();
}

// ===== [2] Frame =====

void RendererOpenGL::Clear(const Color* color) {
  Flush();
  glClearColor(color->r, color->g, color->b, color->a);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void RendererOpenGL::BeginFrame() {}
void RendererOpenGL::EndFrame() {
  Flush();
  ++frameNumber;
  if (!makes_.empty()) DeleteAbandonedTextureMakes();
}

// ===== [3] Textures =====

void RendererOpenGL::BindTextureUnit(Texture* texture, int unit) {
  Flush();
  if (unit == 0) tracked.texture0 = BindableId(TextureId(texture));
  glActiveTexture(GL_TEXTURE0 + unit);
  glBindTexture(GL_TEXTURE_2D, BindableId(TextureId(texture)));
}

void RendererOpenGL::BindTexture(Texture* texture) {
  glActiveTexture(GL_TEXTURE0);
  const GLuint id = TextureId(texture);
  if (tracked.texture0 != BindableId(id)) {
    Flush();
    tracked.texture0 = BindableId(id);
  }
  if (tracing_) traceTextureName_ = texture ? texture->name : std::string("none");
  g_shaderHost.SetTextureBound(id != (GLuint)-1);
  glBindTexture(GL_TEXTURE_2D, BindableId(id));
}

void RendererOpenGL::GenerateMipmap() { GenerateBoundMipmap(); }

namespace {
// The texture made and filled on the context current on this thread, left bound there; -1 when
// GL gives no name. What CreateTexture and the texture maker's thread both do.
int32_t MakeTextureObject(int width, int height, const void* pixels, int format, int wrap, int mipLevels) {
  GLuint name = (GLuint)-1;
  glGenTextures(1, &name);
  if (name == (GLuint)-1) return -1;
  glBindTexture(GL_TEXTURE_2D, name);
  // Without a way to build the mipmap chain a mipmapped filter would leave the texture incomplete
  // (drawn black), so fall back to plain linear filtering.
  const bool canMipmap = glGenerateMipmapEXT || glGenerateMipmap;
  const bool mipmaps = mipLevels > 0 && canMipmap;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  SetBoundTextureWrap(wrap);
  if (format == 5 || format == 6) {
    // Compressed PVR data has no desktop upload; the name exists with no image.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    return (int32_t)name;
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  switch (format) {
    case 1:
    case 3:
      // RGB rows of a non-power-of-two width are not 4-byte aligned.
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
      break;
    case 2:
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
      break;
    case 9:
      // Stored as the window's pixels are (Mesa picks its storage from the rows' layout), so a
      // copy of the screen is read and uploaded without converting a byte.
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
      break;
    case 4:
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA,
                   GL_UNSIGNED_SHORT_4_4_4_4, pixels);
      break;
    case 8:
      // Grey and alpha; rows are 4-byte aligned like RGBA ones.
      glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE_ALPHA, width, height, 0, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, pixels);
      break;
    case 7:
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, width, height, 0, GL_ALPHA, GL_UNSIGNED_BYTE, pixels);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
      break;
    default:
      break;
  }
  if (mipmaps) GenerateBoundMipmap();
  return (int32_t)name;
}
}  // namespace

int32_t RendererOpenGL::CreateTexture(int width, int height, const void* pixels, int format,
                                      int wrap, int mipLevels) {
  Flush();
  ++textureChanges_;
  const int32_t name = MakeTextureObject(width, height, pixels, format, wrap, mipLevels);
  if (name < 0) return -1;
  tracked.texture0 = 0xFFFFFFFFu;  // bound on the active unit, which need not be unit 0
  if (logTextures && format != 5 && format != 6) LogTextureMade((uint32_t)name, width, height, format);
  return name;
}

std::shared_ptr<TextureMake> RendererOpenGL::StartTextureMake(int width, int height,
                                                              std::shared_ptr<const uint8_t[]> pixels, int format,
                                                              int wrap, int mipLevels) {
  // Compressed data is not uploaded at all: nothing to take off the frame.
  if (!GLWorkerRunning() || !pixels || format == 5 || format == 6) return nullptr;
  auto make = std::make_shared<DeviceTextureMake>();
  make->width = width, make->height = height, make->format = format;
  // The job holds the make and the pixels until it has run; it sets nothing of the renderer's.
  make->job = PostGLJob([make, pixels = std::move(pixels), width, height, format, wrap, mipLevels]() mutable {
    make->name = MakeTextureObject(width, height, pixels.get(), format, wrap, mipLevels);
    glBindTexture(GL_TEXTURE_2D, 0);
    pixels.reset();
    // Whole before the window's context sees it.
    glFinish();
  });
  if (!make->job.Valid()) return nullptr;
  makes_.push_back(make);
  return make;
}

bool RendererOpenGL::TextureMakeDone(const TextureMake& made) {
  const auto& make = static_cast<const DeviceTextureMake&>(made);
  return make.settled || make.job.Finished();
}

void RendererOpenGL::SettleTextureMake(DeviceTextureMake& make) {
  make.job.Wait();
  make.settled = true;
  std::erase_if(makes_, [&make](const std::shared_ptr<DeviceTextureMake>& m) { return m.get() == &make; });
  if (!make.job.Ran()) make.name = -1;
}

int32_t RendererOpenGL::TakeMadeTexture(TextureMake& made) {
  auto& make = static_cast<DeviceTextureMake&>(made);
  if (make.settled) return -1;
  SettleTextureMake(make);
  if (make.name < 0) return -1;
  ++textureChanges_;
  if (logTextures) LogTextureMade((uint32_t)make.name, make.width, make.height, make.format);
  return make.name;
}

void RendererOpenGL::ExpectTextureMakes() {
  // An empty job: the worker makes its context again to run it (a hundred milliseconds and more of
  // a loaded machine, which a make would otherwise wait for). One is enough while it waits.
  if (!GLWorkerRunning() || GLWorkerHoldsContext()) return;
  if (contextWake_.Valid() && !contextWake_.Finished()) return;
  contextWake_ = PostGLJob([] {});
}

void RendererOpenGL::DropTextureMake(TextureMake& made) {
  auto& make = static_cast<DeviceTextureMake&>(made);
  if (make.settled) return;
  SettleTextureMake(make);
  DeleteMadeTexture(make);
}

void RendererOpenGL::DeleteMadeTexture(DeviceTextureMake& make) {
  if (make.name < 0) return;
  // Never bound in this context, so nothing tracked changes.
  GLuint name = (GLuint)make.name;
  glDeleteTextures(1, &name);
  if (logTextures) LogDebug("Textures: given up #%u %dx%d, made off the frame thread and never taken\n", name, make.width, make.height);
  make.name = -1;
}

void RendererOpenGL::DeleteAbandonedTextureMakes() {
  // Only the renderer holds it, and its job is over: its load was given up without Drop.
  std::erase_if(makes_, [this](const std::shared_ptr<DeviceTextureMake>& make) {
    if (make.use_count() > 1 || !make->job.Finished()) return false;
    make->settled = true;
    if (make->job.Ran()) DeleteMadeTexture(*make);
    return true;
  });
}

bool RendererOpenGL::UploadTextureRows(int32_t name, int width, int y, int rows, const void* pixels, int format) {
  GLenum layout;
  switch (format) {
    case 1: layout = GL_RGB; break;
    case 2: layout = GL_RGBA; break;
    case 8: layout = GL_LUMINANCE_ALPHA; break;
    default: return false;
  }
  if (name < 0 || width <= 0 || rows <= 0 || !pixels) return false;
  Flush();
  ++textureChanges_;
  glBindTexture(GL_TEXTURE_2D, (GLuint)name);
  tracked.texture0 = 0xFFFFFFFFu;  // bound on the active unit, as CreateTexture leaves it
  glPixelStorei(GL_UNPACK_ALIGNMENT, layout == GL_RGB ? 1 : 4);  // as CreateTexture reads rows
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, width, rows, layout, GL_UNSIGNED_BYTE, pixels);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  return true;
}

void RendererOpenGL::LogTextureMade(uint32_t name, int width, int height, int format) {
  const int64_t bytes = (int64_t)width * height * TextureFormatBits(format) / 8;
  textureBytesTotal_ += bytes - textureBytes_[name];
  textureBytes_[name] = bytes;
  LogDebug("Textures: made #%u %dx%d format %d, %lld KB; %.1f MB on the device\n", name, width, height, format,
           (long long)(bytes / 1024), (double)textureBytesTotal_ / (1024.0 * 1024.0));
}

void RendererOpenGL::DeleteTexture(Texture* texture) {
  if (!texture || texture->atlas) return;
  Flush();
  ++textureChanges_;
  if (texture->framebuffer != 0 && glDeleteFramebuffersEXT) {
    // A render target's framebuffer goes with it (a window-sized one is made again on resize).
    GLuint fb = texture->framebuffer;
    glDeleteFramebuffersEXT(1, &fb);
    texture->framebuffer = 0;
  }
  if (texture->glName != kNoGLTexture) {
    GLuint name = (GLuint)texture->glName;
    glDeleteTextures(1, &name);
    if (logTextures) {
      auto it = textureBytes_.find(name);
      const int64_t bytes = it == textureBytes_.end() ? 0 : it->second;
      if (it != textureBytes_.end()) textureBytes_.erase(it);
      textureBytesTotal_ -= bytes;
      LogDebug("Textures: deleted #%u %s, %lld KB; %.1f MB on the device\n", name, texture->name.c_str(),
               (long long)(bytes / 1024), (double)textureBytesTotal_ / (1024.0 * 1024.0));
    }
    if (tracked.texture0 == name) tracked.texture0 = 0;  // GL falls back to texture 0
  }
  texture->glName = kNoGLTexture;
  // GL falls back to texture 0 when the bound texture is deleted; the drawing helpers' cache must
  // follow, or the next SetTexture of this (or one of its atlas sprites) would skip the reload.
  if (BoundTexture && (BoundTexture == texture || BoundTexture->PageTexture() == texture))
    BoundTexture = nullptr;
}

bool RendererOpenGL::SupportsNpot() {
  static const char* const kNames[] = {
      "GL_APPLE_texture_2D_limited_npot",
      "GL_NV_texture_npot_2D_mipmap",
      "GL_OES_texture_npot",
      "GL_ARB_texture_non_power_of_two",
  };
  for (const char* name : kNames)
    if (extensions.find(name) != std::string::npos) return true;
  return false;
}

// ===== [4] Render to texture =====

void RendererOpenGL::BeginRenderToTexture(Texture* texture) {
  if (!texture) return;
  Flush();
  ++textureChanges_;
  if (framebufferSupported) {
    GLint bound = 0;
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &bound);
    glGetIntegerv(GL_VIEWPORT, viewport);
    renderTargets.emplace_back((uint32_t)bound, Vec2((float)viewport[2], (float)viewport[3]));
    if (texture->framebuffer == 0) {
      GLuint fb = 0;
      glGenFramebuffersEXT(1, &fb);
      texture->framebuffer = fb;
      glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fb);
      glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D,
                                TextureId(texture), 0);
    } else {
      glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, texture->framebuffer);
    }
  }
  glViewport(0, 0, texture->imageWidth, texture->imageHeight);
}

void RendererOpenGL::EndRenderToTexture() {
  if (!framebufferSupported) return;
  Flush();
  ++textureChanges_;
  if (renderTargets.empty()) {
    LogDebug("RendererOpenGL: EndRenderToTexture without a matching BeginRenderToTexture\n");
    return;
  }
  const std::pair<uint32_t, Vec2> top = renderTargets.back();
  renderTargets.pop_back();
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, top.first);
  glViewport(0, 0, (int)top.second.x, (int)top.second.y);
}

// ===== [5] Matrices =====

void RendererOpenGL::SetViewMatrix(const Matrix4* m) {
  if (std::memcmp(viewMatrix.m, m->m, sizeof(viewMatrix.m)) != 0) Flush();
  viewMatrix = *m;
  g_shaderHost.SetViewMatrix(m);
}

void RendererOpenGL::SetModelMatrix(const Matrix4* m) {
  if (std::memcmp(modelMatrix.m, m->m, sizeof(modelMatrix.m)) != 0) Flush();
  modelMatrix = *m;
  g_shaderHost.SetModelMatrix(m);
}

void RendererOpenGL::SetProjectionMatrix(const Matrix4* m) {
  if (std::memcmp(projectionMatrix.m, m->m, sizeof(projectionMatrix.m)) != 0) Flush();
  projectionMatrix = *m;
  g_shaderHost.SetProjectionMatrix(m);
}

// ===== [6] Fixed state =====

bool RendererOpenGL::StateChanges(int& slot, int value) {
  if (slot == value) return false;
  Flush();
  slot = value;
  return true;
}

void RendererOpenGL::SetTextureWrap(int mode) {
  Flush();  // changes the bound texture, which held-back draws sample
  ++textureChanges_;
  SetBoundTextureWrap(mode);
}

void RendererOpenGL::SetTextureNearest(bool on) {
  Flush();  // changes the bound texture, which held-back draws sample
  ++textureChanges_;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, on ? GL_NEAREST : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, on ? GL_NEAREST : GL_LINEAR);
}

void RendererOpenGL::SetColorMask(int mode) {
  if (mode < 0 || mode > 3) return;
  StateChanges(tracked.colorMask, mode);
  switch (mode) {
    case 0: glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE); break;
    case 1: glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE); break;
    case 2: glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE); break;
    case 3: glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE); break;
    default: break;
  }
}

void RendererOpenGL::SetBlendFunc(int src, int dst) {
  const GLenum s = (src >= 0 && src < 10) ? kBlendFactors[src] : GL_ONE;
  const GLenum d = (dst >= 0 && dst < 10) ? kBlendFactors[dst] : GL_ZERO;
  if (tracked.blend[0] != s || tracked.blend[1] != d) {
    Flush();
    tracked.blend[0] = s;
    tracked.blend[1] = d;
  }
  glBlendFunc(s, d);
  SwitchBlend();
}

void RendererOpenGL::SwitchBlend() {
  const int on = tracked.flags[kStateBlend];
  if (on == -1) return;  // not given yet: GL keeps what it has
  // The copy pair (one, zero) writes the source as it is: blending then only costs the
  // rasterizer a read and a sum per pixel, so it is switched off for the same bytes.
  const bool copy = tracked.blend[0] == GL_ONE && tracked.blend[1] == GL_ZERO;
  blendSwitch_ = on == 1 && !copy ? 1 : 0;
  if (blendSwitch_)
    glEnable(GL_BLEND);
  else
    glDisable(GL_BLEND);
}

void RendererOpenGL::SetAuxState(int, int) {}

void RendererOpenGL::SetDepthFunc(int mode) {
  if (mode < 0 || mode >= 8) return;
  StateChanges(tracked.depthFunc, mode);
  glDepthFunc(kDepthFuncs[mode]);
}

void RendererOpenGL::SetRenderState(int state, bool on) {
  if (state >= kStateDepthTest && state <= kStateBlend) StateChanges(tracked.flags[state], on ? 1 : 0);
  switch (state) {
    case kStateDepthTest:
      if (on) glEnable(GL_DEPTH_TEST); else glDisable(GL_DEPTH_TEST);
      break;
    case kStateDepthWrite:
      glDepthMask(on ? GL_TRUE : GL_FALSE);
      break;
    case kStateBlend:
      SwitchBlend();
      break;
    default:
      break;
  }
}

void RendererOpenGL::EnableScissor(const FloatRect* rect) {
  const float h = std::abs(rect->y0 - rect->y1);
  const float w = std::abs(rect->x0 - rect->x1);
  const int box[4] = {(GLint)rect->x0, (GLint)((float)GetHeight() - rect->y0 - h), (GLsizei)w,
                      (GLsizei)h};
  if (tracked.scissorOn != 1 || std::memcmp(box, tracked.scissor, sizeof(box)) != 0) {
    Flush();
    tracked.scissorOn = 1;
    std::memcpy(tracked.scissor, box, sizeof(box));
  }
  glEnable(GL_SCISSOR_TEST);
  glScissor(box[0], box[1], box[2], box[3]);
}

void RendererOpenGL::DisableScissor() {
  StateChanges(tracked.scissorOn, 0);
  glDisable(GL_SCISSOR_TEST);
}

// ===== [7] Viewport and size =====

void RendererOpenGL::SetFullViewport() {
  Flush();
  glViewport(0, 0, GetWidth(), GetHeight());
}
int RendererOpenGL::GetWidth() { return 1; }
int RendererOpenGL::GetHeight() { return 1; }

// ===== [8] Colours =====

uint8_t* RendererOpenGL::PackColor(uint8_t out[4], const Color* color) {
  PackColorBytes(out, *color);
  return out;
}

uint8_t* RendererOpenGL::SwapRedBlue(uint8_t out[4], const uint8_t in[4]) {
  const uint8_t t[4] = {in[2], in[1], in[0], in[3]};  // `in` may be `out`
  std::memcpy(out, t, 4);
  return out;
}

// ===== [9] Drawing =====

void RendererOpenGL::SetBatching(bool on) {
  Flush();
  batching = on;
}

void RendererOpenGL::SetVertexRingSize(size_t startBytes, size_t growLimitBytes) {
  Flush();
  ringSize = std::max(startBytes, sizeof(Vertex));
  ringGrowLimit = std::max(growLimitBytes, ringSize);
  ring.head = ring.capacity;  // the next upload starts fresh storage of the new size
}

size_t RendererOpenGL::Upload(const Vertex* vertices, size_t count) {
  const size_t bytes = count * sizeof(Vertex);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
  if (ring.capacity != ringSize || bytes > ring.capacity - ring.head) {
    // A draw bigger than the ring gets buffers that hold it twice, so the same draw next frame
    // and the small ones after it still append.
    if (bytes > ringSize) ringSize = 2 * bytes;
    if (ring.capacity != 0) {
      ringIndex = (ringIndex + 1) % kRingBuffers;
      ++ring.wraps;
      // Overwriting a buffer this frame has drawn from would wait for those draws.
      if (ringFrames[ringIndex] == frameNumber && ringSize < ringGrowLimit)
        ringSize = std::min(2 * ringSize, ringGrowLimit);
    }
    uint32_t& buffer = ringBuffers[ringIndex];
    if (buffer == 0) glGenBuffers(1, &buffer);
    vertexBuffer = buffer;
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    if (ringCapacities[ringIndex] != ringSize) {
      glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)ringSize, nullptr, GL_STREAM_DRAW);
      ringCapacities[ringIndex] = ringSize;
      ++ring.allocations;
    }
    ring.capacity = ringSize;
    ring.head = 0;
    // The vertex array object keeps the buffer the attributes were pointed at.
    if (attribsReady) PointAttributesAtRing(attribShader);
  }
  ringFrames[ringIndex] = frameNumber;
  const size_t offset = ring.head;
  glBufferSubData(GL_ARRAY_BUFFER, (GLintptr)offset, (GLsizeiptr)bytes, vertices);
  ring.head += bytes;
  return offset / sizeof(Vertex);
}

bool RendererOpenGL::PrepareDraw(int shaderId) {
  flushing = true;  // our own UseShader is no outside use
  const bool ok = g_shaderHost.UseShader(shaderId);
  flushing = false;
  if (!ok) return false;
  if (vertexBuffer == 0) {
    glGenBuffers(1, &ringBuffers[0]);
    vertexBuffer = ringBuffers[0];
    ringIndex = 0;
    ring = RingStats();
  }
  if (vertexArray == 0 && glGenVertexArrays && glBindVertexArray) glGenVertexArrays(1, &vertexArray);
  if (vertexArray) glBindVertexArray(vertexArray);
  // The attributes always point at the ring from offset 0; draws pick their first vertex. They
  // are set again only when the shader changes or outside code has driven GL.
  if (attribsReady && attribShader == shaderId) return true;
  PointAttributesAtRing(shaderId);
  return true;
}

void RendererOpenGL::PointAttributesAtRing(int shaderId) {
  ShaderImpl* impl = g_shaderHost.CurrentShader()->impl;
  const int locations[3] = {impl->GetVertexLocation(), impl->GetTexcoordLocation(),
                            impl->GetColorLocation()};
  if (vertexArray) {
    // The object keeps the previous shader's arrays enabled; switch off the ones not used now.
    for (int loc : attribLocations)
      if (loc >= 0 && std::find(locations, locations + 3, loc) == locations + 3)
        glDisableVertexAttribArray(loc);
  }
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
  if (locations[0] >= 0)
    glVertexAttribPointer(locations[0], 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)0);
  if (locations[1] >= 0)
    glVertexAttribPointer(locations[1], 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)16);
  if (locations[2] >= 0)
    glVertexAttribPointer(locations[2], 4, GL_UNSIGNED_BYTE, GL_FALSE, sizeof(Vertex), (void*)12);
  for (int i = 0; i < 3; ++i) {
    attribLocations[i] = locations[i];
    if (locations[i] >= 0) glEnableVertexAttribArray(locations[i]);
  }
  attribsReady = true;
  attribShader = shaderId;
}

void RendererOpenGL::OnExternalShaderUse(void* self) {
  RendererOpenGL* r = static_cast<RendererOpenGL*>(self);
  if (r->flushing) return;
  ++r->outsideShaderUses_;
  r->Flush();
  // Outside code sets up its own arrays: let it do so in the default vertex array object (or,
  // without objects, re-point ours at the next draw), and bind our buffer again then.
  if (r->vertexArray) {
    glBindVertexArray(0);
  } else {
    for (int loc : r->attribLocations)
      if (loc >= 0) glDisableVertexAttribArray(loc);
  }
  r->attribsReady = false;
}

int RendererOpenGL::ProgramFor(int shaderId, const Vertex* vertices, size_t count) const {
  // The default program multiplies the texture by the vertex colour: by opaque white it changes
  // no byte, and the plain texture program leaves the multiply out. Only for draws without
  // blending (the copies that cover most of a still screen): the software GL compiles code for
  // each program and blend it meets, and blended draws stay with the default program's.
  if (shaderId != g_shaderHost.defaultShaderId || g_shaderHost.textureShaderId < 0 || !g_shaderHost.textureBound ||
      blendSwitch_ != 0)
    return shaderId;
  for (size_t i = 0; i < count; ++i)
    if ((vertices[i].r & vertices[i].g & vertices[i].b & vertices[i].a) != 255) return shaderId;
  return g_shaderHost.textureShaderId;
}

void RendererOpenGL::Flush() {
  if (batchCount == 0) return;
  const size_t count = batchCount;
  batchCount = 0;
  const int shaderId = ProgramFor(batchShader, batch.data(), count);
  if (!PrepareDraw(shaderId)) return;
  const size_t first = Upload(batch.data(), count);
  if (tracing_) TraceDrawBegin();
  glDrawArrays(GL_TRIANGLES, (GLint)first, (GLsizei)count);
  if (tracing_) TraceDrawEnd(batch.data(), count, shaderId);
  DrawCallCount += 1;
  TriangleCount += (uint32_t)(count / 3);
}

Vertex* RendererOpenGL::Reserve(size_t count, int shaderId) {
  if (batchCount > 0 && shaderId != batchShader) Flush();
  // A batch never outgrows the ring, so the ring keeps its size unless one draw needs more.
  if (batchCount > 0 && (batchCount + count) * sizeof(Vertex) > ringSize) Flush();
  batchShader = shaderId;
  if (batch.size() < batchCount + count) batch.resize(std::max(batchCount + count, 2 * batch.size()));
  Vertex* out = batch.data() + batchCount;
  batchCount += count;
  return out;
}

void RendererOpenGL::DrawTriangleStrip(const Vertex* v, int count, int shaderId) {
  if (count < 3 || !v) return;
  const size_t triangles = (size_t)count - 2;
  Vertex* out = Reserve(3 * triangles, shaderId);
  // Triangle i of a strip is (i, i+1, i+2) with the first two swapped on odd i, so every triangle
  // keeps the strip's winding: GL's own order, so the pixels come out the same.
  for (size_t i = 0; i < triangles; ++i, out += 3) {
    const bool odd = i & 1;
    out[0] = v[odd ? i + 1 : i];
    out[1] = v[odd ? i : i + 1];
    out[2] = v[i + 2];
  }
  if (!batching) Flush();
}

void RendererOpenGL::DrawTriangles(const Vertex* vertices, int count, int shaderId) {
  count -= count % 3;
  if (count <= 0 || !vertices) return;
  if ((size_t)count >= kDirectDrawVertices) {
    // Big lists (text, sprite batches) are a batch already: copying them once more would only
    // cost time, so they go straight to the ring.
    Flush();
    shaderId = ProgramFor(shaderId, vertices, (size_t)count);
    if (!PrepareDraw(shaderId)) return;
    const size_t first = Upload(vertices, (size_t)count);
    if (tracing_) TraceDrawBegin();
    glDrawArrays(GL_TRIANGLES, (GLint)first, count);
    if (tracing_) TraceDrawEnd(vertices, (size_t)count, shaderId);
    DrawCallCount += 1;
    TriangleCount += (uint32_t)(count / 3);
    return;
  }
  std::memcpy(static_cast<void*>(Reserve((size_t)count, shaderId)), vertices,
              (size_t)count * sizeof(Vertex));
  if (!batching) Flush();
}

void RendererOpenGL::DrawIndexed(const Vertex* vertices, const uint16_t* indices, int vertexCount,
                                 int triangleCount, int shaderId) {
  Flush();
  if (vertexCount <= 0 || triangleCount <= 0 || !vertices || !indices) return;
  shaderId = ProgramFor(shaderId, vertices, (size_t)vertexCount);
  if (!PrepareDraw(shaderId)) return;
  const size_t first = Upload(vertices, (size_t)vertexCount);
  if (indexBuffer == 0) glGenBuffers(1, &indexBuffer);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, (GLsizeiptr)triangleCount * 6, indices, GL_DYNAMIC_DRAW);
  if (tracing_) TraceDrawBegin();
  if (glDrawElementsBaseVertex) {
    glDrawElementsBaseVertex(GL_TRIANGLES, triangleCount * 3, GL_UNSIGNED_SHORT, (void*)0,
                             (GLint)first);
  } else {
    // No base vertex: point the attributes at this draw's vertices, and back at the next draw.
    const size_t offset = first * sizeof(Vertex);
    if (attribLocations[0] >= 0)
      glVertexAttribPointer(attribLocations[0], 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offset);
    if (attribLocations[1] >= 0)
      glVertexAttribPointer(attribLocations[1], 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                            (void*)(offset + 16));
    if (attribLocations[2] >= 0)
      glVertexAttribPointer(attribLocations[2], 4, GL_UNSIGNED_BYTE, GL_FALSE, sizeof(Vertex),
                            (void*)(offset + 12));
    attribsReady = false;
    glDrawElements(GL_TRIANGLES, triangleCount * 3, GL_UNSIGNED_SHORT, (void*)0);
  }
  if (tracing_) TraceDrawEnd(vertices, (size_t)vertexCount, shaderId);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  DrawCallCount += 1;
  TriangleCount += (uint32_t)triangleCount;
}

// ===== [10] Read-back and cached layers =====

Renderer::LayerRecording RendererOpenGL::RecordLayer(LayerRecord& record, const std::function<void()>& draw) {
  const uint64_t outsideBefore = outsideShaderUses_;
  const LayerRecording recorded = Renderer::RecordLayer(record, draw);
  return outsideShaderUses_ != outsideBefore ? kLayerDrivesDevice : recorded;
}

void RendererOpenGL::CopyFramebufferRect(Texture* texture, int x, int y, int width, int height) {
  if (!texture || width <= 0 || height <= 0) return;
  Flush();
  ++textureChanges_;
  glActiveTexture(GL_TEXTURE0);
  const GLuint id = BindableId(TextureId(texture));
  glBindTexture(GL_TEXTURE_2D, id);
  tracked.texture0 = id;
  // Read back and uploaded in bands through a small buffer: on Mesa's software rasterizer a
  // glCopyTexSubImage2D from the window is a flipped blit, which builds shaders of its own
  // (megabytes of compiler code and heap that no other draw needs); reading is a plain copy.
  // The bands go in the window's byte order: read and uploaded into a texture made as
  // kTexFormatBGRA, each is a memcpy (in RGBA order every pixel is swizzled twice, 2-3 times the
  // processor time). Any other texture takes them converted.
  const int rows = std::max(1, std::min(height, kCopyBandBytes / (width * 4)));
  // Reserved at its most once: growing by resizing would double it.
  copyBand_.reserve(kCopyBandBytes);
  copyBand_.resize((size_t)width * 4 * (size_t)rows);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  for (int row = 0; row < height; row += rows) {
    const int n = std::min(rows, height - row);
    glReadPixels(x, y + row, width, n, GL_BGRA, GL_UNSIGNED_BYTE, copyBand_.data());
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y + row, width, n, GL_BGRA, GL_UNSIGNED_BYTE, copyBand_.data());
  }
}

void RendererOpenGL::CopyScreenToTexture(int width, int height, int, bool mipmaps) {
  if (width <= 0 || height <= 0) return;
  Flush();
  ++textureChanges_;
  const size_t rowBytes = (size_t)width * 4;
  std::unique_ptr<uint8_t[]> pixels(new uint8_t[rowBytes * (size_t)height]());
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.get());
  // GL reads bottom-up; row 0 of the texture is the top of the screen.
  std::unique_ptr<uint8_t[]> row(new uint8_t[rowBytes]);
  for (int i = 0; i < height / 2; ++i) {
    uint8_t* a = pixels.get() + rowBytes * (size_t)i;
    uint8_t* b = pixels.get() + rowBytes * (size_t)(height - 1 - i);
    std::memcpy(row.get(), a, rowBytes);
    std::memcpy(a, b, rowBytes);
    std::memcpy(b, row.get(), rowBytes);
  }
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.get());
  if (mipmaps) GenerateMipmap();
}
