#pragma once
// The OpenGL 2 programmable-pipeline back end: textures, blending, depth, scissor, one reused
// vertex buffer and element buffer, render-to-texture and screen read-back. The platform binding
// (context creation) derives from it.
#include <string>
#include <utility>
#include <vector>

#include "Engine/Math/Matrix4.h"
#include "Engine/Render/Renderer.h"

class RendererOpenGL : public Renderer {
 public:
  RendererOpenGL() = default;
  ~RendererOpenGL() override;

  bool Init() override;
  void Release() override;
  void Clear(const Color* color) override;
  void BeginFrame() override;
  void EndFrame() override;
  void BindTextureUnit(Texture* texture, int unit) override;
  void BindTexture(Texture* texture) override;
  int32_t CreateTexture(int width, int height, const void* pixels, int format, int wrap,
                        int mipLevels) override;
  void DeleteTexture(Texture* texture) override;
  bool SupportsNpot() override;
  void BeginRenderToTexture(Texture* texture) override;
  void EndRenderToTexture() override;
  void SetViewMatrix(const Matrix4* m) override;
  void SetModelMatrix(const Matrix4* m) override;
  void SetProjectionMatrix(const Matrix4* m) override;
  void SetTextureWrap(int mode) override;
  void SetColorMask(int mode) override;
  void SetBlendFunc(int src, int dst) override;
  void SetAuxState(int a, int b) override;
  void SetDepthFunc(int mode) override;
  void SetRenderState(int state, bool on) override;
  void EnableScissor(const FloatRect* rect) override;
  void DisableScissor() override;
  void SetFullViewport() override;
  int GetWidth() override;
  int GetHeight() override;
  uint8_t* PackColor(uint8_t out[4], const Color* color) override;
  uint8_t* SwapRedBlue(uint8_t out[4], const uint8_t in[4]) override;
  void DrawTriangleStrip(const Vertex* vertices, int count, int shaderId) override;
  void DrawIndexed(const Vertex* vertices, const uint16_t* indices, int vertexCount,
                   int triangleCount, int shaderId) override;
  void DrawTriangles(const Vertex* vertices, int count, int shaderId) override;
  void CopyScreenToTexture(int width, int height, int unused, bool mipmaps) override;

  // Extension text as GL reported it at Init; tests inject their own.
  void SetExtensions(const std::string& text) { extensions = text; }
  const std::string& Extensions() const { return extensions; }
  size_t RenderTargetDepth() const { return renderTargets.size(); }

 protected:
  // The GL part of Init, run once a context is current.
  bool InitGLState();
  // The GL part of Release, run while the context is still current.
  void ReleaseGLState();
  // Binds the buffer, uploads the batch and makes the shader current; false skips the draw.
  bool SetupVertices(const Vertex* vertices, int count, int shaderId);
  void TeardownVertices();
  void GenerateMipmap();

  std::string extensions;
  int32_t framebufferSupported = 0;
  Matrix4 viewMatrix, modelMatrix, projectionMatrix;
  uint32_t indexBuffer = 0;
  uint32_t vertexBuffer = 0;
  std::vector<std::pair<uint32_t, Vec2>> renderTargets;  // saved framebuffer and viewport size

 private:
  int attribLocations[3] = {-1, -1, -1};  // of the shader used by the current batch
};
