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
//   [7] Viewport and size ....... SetFullViewport, GetWidth, GetHeight
//   [8] Colours ................. PackColor, SwapRedBlue
//   [9] Drawing ................. vertex set-up and tear-down, DrawTriangleStrip, DrawIndexed,
//                                 DrawTriangles
//  [10] Read-back ............... CopyScreenToTexture
#include "Engine/Render/RendererOpenGL.h"

#include <GL/glew.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "Engine/Render/DrawHelpers.h"
#include "Engine/Render/ShaderHost.h"
#include "Engine/Render/Vertex.h"
#include "Engine/Texture/Texture.h"
#include "Platform/Log.h"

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
  // The buffer names start at 0 and go back to 0 in Release; a repeated Init on the same context
  // keeps the buffers it already has.
  return true;
}

void RendererOpenGL::Release() { ReleaseGLState(); }

void RendererOpenGL::ReleaseGLState() {
  g_shaderHost.UnbindCurrent();
  g_shaderHost.ReleaseShaders();
  g_shaderHost.uniformFlags.clear();
  if (indexBuffer) glDeleteBuffers(1, &indexBuffer);
  if (vertexBuffer) glDeleteBuffers(1, &vertexBuffer);
  indexBuffer = vertexBuffer = 0;
}

// ===== [2] Frame =====

void RendererOpenGL::Clear(const Color* color) {
  glClearColor(color->r, color->g, color->b, color->a);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void RendererOpenGL::BeginFrame() {}
void RendererOpenGL::EndFrame() {}

// ===== [3] Textures =====

void RendererOpenGL::BindTextureUnit(Texture* texture, int unit) {
  glActiveTexture(GL_TEXTURE0 + unit);
  glBindTexture(GL_TEXTURE_2D, BindableId(TextureId(texture)));
}

void RendererOpenGL::BindTexture(Texture* texture) {
  glActiveTexture(GL_TEXTURE0);
  const GLuint id = TextureId(texture);
  g_shaderHost.SetTextureBound(id != (GLuint)-1);
  glBindTexture(GL_TEXTURE_2D, BindableId(id));
}

void RendererOpenGL::GenerateMipmap() {
  if (glGenerateMipmapEXT)
    glGenerateMipmapEXT(GL_TEXTURE_2D);
  else if (glGenerateMipmap)
    glGenerateMipmap(GL_TEXTURE_2D);
}

int32_t RendererOpenGL::CreateTexture(int width, int height, const void* pixels, int format,
                                      int wrap, int mipLevels) {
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
  SetTextureWrap(wrap);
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
    case 4:
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA,
                   GL_UNSIGNED_SHORT_4_4_4_4, pixels);
      break;
    case 7:
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, width, height, 0, GL_ALPHA, GL_UNSIGNED_BYTE, pixels);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
      break;
    default:
      break;
  }
  if (mipmaps) GenerateMipmap();
  return (int32_t)name;
}

void RendererOpenGL::DeleteTexture(Texture* texture) {
  if (!texture || texture->atlas) return;
  if (texture->glName != kNoGLTexture) {
    GLuint name = (GLuint)texture->glName;
    glDeleteTextures(1, &name);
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
  viewMatrix = *m;
  g_shaderHost.SetViewMatrix(m);
}

void RendererOpenGL::SetModelMatrix(const Matrix4* m) {
  modelMatrix = *m;
  g_shaderHost.SetModelMatrix(m);
}

void RendererOpenGL::SetProjectionMatrix(const Matrix4* m) {
  projectionMatrix = *m;
  g_shaderHost.SetProjectionMatrix(m);
}

// ===== [6] Fixed state =====

void RendererOpenGL::SetTextureWrap(int mode) {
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

void RendererOpenGL::SetColorMask(int mode) {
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
  glBlendFunc(s, d);
}

void RendererOpenGL::SetAuxState(int, int) {}

void RendererOpenGL::SetDepthFunc(int mode) {
  if (mode >= 0 && mode < 8) glDepthFunc(kDepthFuncs[mode]);
}

void RendererOpenGL::SetRenderState(int state, bool on) {
  switch (state) {
    case kStateDepthTest:
      if (on) glEnable(GL_DEPTH_TEST); else glDisable(GL_DEPTH_TEST);
      break;
    case kStateDepthWrite:
      glDepthMask(on ? GL_TRUE : GL_FALSE);
      break;
    case kStateBlend:
      if (on) glEnable(GL_BLEND); else glDisable(GL_BLEND);
      break;
    default:
      break;
  }
}

void RendererOpenGL::EnableScissor(const FloatRect* rect) {
  glEnable(GL_SCISSOR_TEST);
  const float h = std::abs(rect->y0 - rect->y1);
  const float w = std::abs(rect->x0 - rect->x1);
  glScissor((GLint)rect->x0, (GLint)((float)GetHeight() - rect->y0 - h), (GLsizei)w, (GLsizei)h);
}

void RendererOpenGL::DisableScissor() { glDisable(GL_SCISSOR_TEST); }

// ===== [7] Viewport and size =====

void RendererOpenGL::SetFullViewport() { glViewport(0, 0, GetWidth(), GetHeight()); }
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

bool RendererOpenGL::SetupVertices(const Vertex* vertices, int count, int shaderId) {
  // The shader comes first so a draw with an unknown program uploads nothing.
  if (!g_shaderHost.UseShader(shaderId)) return false;
  if (vertexBuffer == 0) glGenBuffers(1, &vertexBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)count * (GLsizeiptr)sizeof(Vertex), vertices,
               GL_DYNAMIC_DRAW);
  ShaderImpl* impl = g_shaderHost.CurrentShader()->impl;
  attribLocations[0] = impl->GetVertexLocation();
  attribLocations[1] = impl->GetTexcoordLocation();
  attribLocations[2] = impl->GetColorLocation();
  if (attribLocations[0] >= 0)
    glVertexAttribPointer(attribLocations[0], 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)0);
  if (attribLocations[1] >= 0)
    glVertexAttribPointer(attribLocations[1], 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)16);
  if (attribLocations[2] >= 0)
    glVertexAttribPointer(attribLocations[2], 4, GL_UNSIGNED_BYTE, GL_FALSE, sizeof(Vertex),
                          (void*)12);
  for (int loc : attribLocations)
    if (loc >= 0) glEnableVertexAttribArray(loc);
  return true;
}

void RendererOpenGL::TeardownVertices() {
  for (int& loc : attribLocations) {
    if (loc >= 0) glDisableVertexAttribArray(loc);
    loc = -1;
  }
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void RendererOpenGL::DrawTriangleStrip(const Vertex* vertices, int count, int shaderId) {
  if (!SetupVertices(vertices, count, shaderId)) return;
  glDrawArrays(GL_TRIANGLE_STRIP, 0, count);
  TeardownVertices();
}

void RendererOpenGL::DrawIndexed(const Vertex* vertices, const uint16_t* indices, int vertexCount,
                                 int triangleCount, int shaderId) {
  if (!SetupVertices(vertices, vertexCount, shaderId)) return;
  if (indexBuffer == 0) glGenBuffers(1, &indexBuffer);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, (GLsizeiptr)triangleCount * 6, indices, GL_DYNAMIC_DRAW);
  glDrawElements(GL_TRIANGLES, triangleCount * 3, GL_UNSIGNED_SHORT, (void*)0);
  TeardownVertices();
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void RendererOpenGL::DrawTriangles(const Vertex* vertices, int count, int shaderId) {
  if (!SetupVertices(vertices, count, shaderId)) return;
  glDrawArrays(GL_TRIANGLES, 0, count);
  TeardownVertices();
}

// ===== [10] Read-back =====

void RendererOpenGL::CopyScreenToTexture(int width, int height, int, bool mipmaps) {
  if (width <= 0 || height <= 0) return;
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
