#pragma once
// The OpenGL 2 programmable-pipeline back end: textures, blending, depth, scissor, one streaming
// vertex buffer and an element buffer, render-to-texture and screen read-back. The platform
// binding (context creation) derives from it.
//
// Draws are batched: consecutive triangle and strip draws with the same shader and state collect
// in memory and go out as one GL draw when anything that would change their result comes (a state
// or texture change, render-to-texture, a clear, a read-back, EndFrame, another shader made current
// from outside, or Flush). Vertices stream through a ring of three buffers: appended to the
// current one, which is left for the next when full. The buffers start small and grow when a
// frame comes round to a buffer it wrote.
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Engine/Math/Matrix4.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/Vertex.h"
#include "Platform/GLWorker.h"

struct DeviceTextureMake;

class RendererOpenGL : public Renderer {
 public:
  RendererOpenGL() = default;
  ~RendererOpenGL() override;

  // Developer log: one line per texture made or deleted on the device, with the running total.
  bool logTextures = false;

  // Developer trace of the draws that reach the device: between BeginDrawTrace and EndDrawTrace
  // each draw is measured (fragments drawn, from a samples-passed query, and shaded, from a
  // fragment-shader-invocations query where the driver has one) and, with `log`, logged with
  // its texture, shader, blend, vertex count, fragments and whether its vertices and state differ
  // from the draw at the same place in the previous traced frame. Trace the frame before the one
  // to log, so the comparison has something to compare with.
  void BeginDrawTrace(bool log);
  void EndDrawTrace();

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
  void Flush() override;
  bool UploadTextureRows(int32_t name, int width, int y, int rows, const void* pixels, int format) override;
  // Made on the platform's GL worker (StartGLWorker) where it runs.
  std::shared_ptr<TextureMake> StartTextureMake(int width, int height, std::shared_ptr<const uint8_t[]> pixels,
                                                int format, int wrap, int mipLevels) override;
  bool TextureMakeDone(const TextureMake& make) override;
  int32_t TakeMadeTexture(TextureMake& make) override;
  void DropTextureMake(TextureMake& make) override;
  void ExpectTextureMakes() override;

  // Off: every draw goes to GL at once (the reference the batched output is checked against).
  void SetBatching(bool on);
  // Sizes of the vertex ring's buffers in bytes: where they start, and how far they grow when a
  // frame's stream comes round to a buffer it has already written. Take effect at the next upload
  // (tests use small rings; the same size twice keeps the ring from growing).
  static constexpr size_t kRingStartBytes = 16u << 10;
  static constexpr size_t kRingGrowLimitBytes = 256u << 10;
  void SetVertexRingSize(size_t startBytes, size_t growLimitBytes);
  struct RingStats {
    size_t capacity = 0;      // bytes allocated on the device for the current buffer
    size_t head = 0;          // next write offset
    uint32_t wraps = 0;       // times the ring moved on to its next buffer
    uint32_t allocations = 0; // times a buffer was given storage (first use or growth)
  };
  RingStats VertexRing() const { return ring; }

  // Extension text as GL reported it at Init; tests inject their own.
  void SetExtensions(const std::string& text) { extensions = text; }
  const std::string& Extensions() const { return extensions; }
  size_t RenderTargetDepth() const { return renderTargets.size(); }

  // Cached layers: kept in textures copied from the framebuffer. A layer during whose recording
  // code outside the renderer made a shader current (to drive GL itself) drives the device.
  bool KeepsLayers() override { return true; }
  LayerRecording RecordLayer(LayerRecord& record, const std::function<void()>& draw) override;
  // `texture` must be at least as big as the rectangle.
  void CopyFramebufferRect(Texture* texture, int x, int y, int width, int height) override;
  std::vector<uint8_t> ReadFramebuffer(int width, int height) override;
  uint64_t TextureChanges() const override { return textureChanges_; }
  void SetTextureNearest(bool on) override;

 protected:
  // The GL part of Init, run once a context is current.
  bool InitGLState();
  // The GL part of Release, run while the context is still current.
  void ReleaseGLState();
  void GenerateMipmap();
  // Appends vertices to the ring (moving on to its next buffer, or growing it, when they do not
  // fit); returns the index of the first one.
  size_t Upload(const Vertex* vertices, size_t count);
  // The program that draws these vertices: the one asked for, or a cheaper one that gives the
  // same bytes (the plain texture program for opaque white vertices over a texture, unblended).
  int ProgramFor(int shaderId, const Vertex* vertices, size_t count) const;
  // Makes the shader current and points its attributes at the ring; false skips the draw.
  bool PrepareDraw(int shaderId);
  void PointAttributesAtRing(int shaderId);
  // Room for `count` more vertices in the batch (flushing it first when the shader differs or the
  // ring could not take it).
  Vertex* Reserve(size_t count, int shaderId);
  // Forgets what GL holds (buffer binding, attributes, fixed state), after a context change or
  // when code outside the renderer drives GL.
  void ForgetGLState();
  static void OnExternalShaderUse(void* self);

  std::string extensions;
  int32_t framebufferSupported = 0;
  Matrix4 viewMatrix, modelMatrix, projectionMatrix;
  uint32_t indexBuffer = 0;
  uint32_t vertexBuffer = 0;
  std::vector<std::pair<uint32_t, Vec2>> renderTargets;  // saved framebuffer and viewport size

 private:
  // Textures the worker makes or has made, not yet taken or dropped.
  std::vector<std::shared_ptr<DeviceTextureMake>> makes_;
  GLJob contextWake_;  // the empty job that has the worker make its context again, while queued
  void SettleTextureMake(DeviceTextureMake& make);
  void DeleteMadeTexture(DeviceTextureMake& make);
  void DeleteAbandonedTextureMakes();
  std::unordered_map<uint32_t, int64_t> textureBytes_;  // with logTextures: bytes of each device texture
  int64_t textureBytesTotal_ = 0;
  uint64_t textureChanges_ = 0;
  uint64_t outsideShaderUses_ = 0;
  // CopyFramebufferRect's buffer: a band of rows, kept small (under the heap's mmap threshold).
  static constexpr int kCopyBandBytes = 96 * 1024;
  std::vector<uint8_t> copyBand_;
  struct TracedDraw {
    uint64_t verticesHash = 0, stateHash = 0;
  };
  bool tracing_ = false, traceLog_ = false;
  uint32_t traceQuery_ = 0, traceShadedQuery_ = 0;
  std::string traceTextureName_;  // of the texture last bound on unit 0
  std::vector<TracedDraw> traceFrame_, tracePrevious_;
  uint64_t traceFragments_ = 0, traceShaded_ = 0;
  void TraceDrawBegin();
  void TraceDrawEnd(const Vertex* vertices, size_t count, int shaderId);
  void LogTextureMade(uint32_t name, int width, int height, int format);
  // Fixed state as last handed to GL; a change flushes the batch first. -1 (~0): not known.
  struct TrackedState {
    uint32_t blend[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};
    int colorMask = -1, depthFunc = -1;
    int flags[4] = {-1, -1, -1, -1};  // render states 1..3
    int scissorOn = -1;
    int scissor[4] = {0, 0, 0, 0};
    uint32_t texture0 = 0xFFFFFFFFu;  // bound on unit 0
  };
  bool StateChanges(int& slot, int value);
  // Puts GL's blend switch where the blend state and the pair ask (off for the copy pair).
  void SwitchBlend();
  int blendSwitch_ = -1;  // GL's blend switch as last set: 1 on, 0 off, -1 not known

  static constexpr size_t kDirectDrawVertices = 6 * 256;
  std::vector<Vertex> batch;  // storage; the first batchCount are triangles waiting for one draw
  size_t batchCount = 0;
  int batchShader = -1;
  bool batching = true;
  bool flushing = false;
  // Per buffer: a still frame streams 13 KB on the map and under 40 KB in a level, and every
  // byte of a buffer becomes resident in the process as the ring goes round, so the buffers start
  // small and grow only as far as a frame needs.
  size_t ringSize = kRingStartBytes;
  size_t ringGrowLimit = kRingGrowLimitBytes;
  RingStats ring;
  // The ring's buffers, used in turn and overwritten without orphaning: by the time a buffer
  // comes round again the frames that read it are drawn, and the driver has no storage to renew.
  // A frame that comes round to a buffer it wrote itself gives that buffer new, larger storage
  // instead (the draws still reading the old storage keep it until they are done).
  static constexpr int kRingBuffers = 3;
  uint32_t ringBuffers[kRingBuffers] = {};
  size_t ringCapacities[kRingBuffers] = {};
  uint64_t ringFrames[kRingBuffers] = {};  // the frame that last wrote each buffer
  uint64_t frameNumber = 1;                // counted by EndFrame
  int ringIndex = 0;
  uint32_t vertexArray = 0;    // 0: the context has no vertex array objects
  bool attribsReady = false;   // the attributes point at the ring for `attribShader`
  int attribShader = -1;
  int attribLocations[3] = {-1, -1, -1};
  TrackedState tracked;
};
