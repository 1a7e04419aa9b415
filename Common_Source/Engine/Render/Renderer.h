#pragma once
// The one drawing interface of the game. The OpenGL back end implements it; tests use
// RecordingRenderer. No GL types appear here.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Platform/Types.h"

struct LayerRecord;
struct Matrix4;
struct Texture;
struct TextureMake;
struct Vertex;

// Blend factor codes of SetBlendFunc.
enum BlendFactor : int {
  kBlendZero = 0,
  kBlendOne = 1,
  kBlendSrcColor = 2,
  kBlendOneMinusSrcColor = 3,
  kBlendDstColor = 4,
  kBlendOneMinusDstColor = 5,
  kBlendSrcAlpha = 6,
  kBlendOneMinusSrcAlpha = 7,
  kBlendDstAlpha = 8,
  kBlendOneMinusDstAlpha = 9,
};

// Render states of SetRenderState (0 and 4 are accepted and ignored).
enum RenderState : int {
  kStateDepthTest = 1,
  kStateDepthWrite = 2,
  kStateBlend = 3,
};

// What a custom draw's pixels depend on, as numbers (Renderer::DrawCustom), and whether its shape
// covers every pixel within its scissor.
struct CustomDrawKey {
  float values[16] = {};
  int32_t ints[3] = {};
  bool fillsScissor = false;
};

class Renderer {
 public:
  // The 33 operations, in their fixed order.
  virtual ~Renderer();                                          // 0
  virtual bool Init();                                          // 1
  virtual void Release();                                       // 2
  virtual void Clear(const Color* color);                       // 3
  virtual void BeginFrame();                                    // 4
  virtual void EndFrame();                                      // 5
  virtual void BindTextureUnit(Texture* texture, int unit);     // 6
  virtual void BindTexture(Texture* texture);                   // 7 (null unbinds)
  // Returns the GL name, or -1. `pixels` may be null (an empty texture of that size).
  virtual int32_t CreateTexture(int width, int height, const void* pixels, int format, int wrap,
                                int mipLevels);                 // 8
  virtual void DeleteTexture(Texture* texture);                 // 9
  virtual bool SupportsNpot();                                  // 10
  virtual void BeginRenderToTexture(Texture* texture) = 0;      // 11
  virtual void EndRenderToTexture() = 0;                        // 12
  virtual void SetViewMatrix(const Matrix4* m) = 0;             // 13
  virtual void SetModelMatrix(const Matrix4* m) = 0;            // 14
  virtual void SetProjectionMatrix(const Matrix4* m) = 0;       // 15
  virtual void SetTextureWrap(int mode) = 0;                    // 16
  virtual void SetColorMask(int mode) = 0;                      // 17
  virtual void SetBlendFunc(int src, int dst) = 0;              // 18
  virtual void SetAuxState(int a, int b) = 0;                   // 19
  virtual void SetDepthFunc(int mode) = 0;                      // 20
  virtual void SetRenderState(int state, bool on) = 0;          // 21
  virtual void EnableScissor(const FloatRect* rect) = 0;        // 22
  virtual void DisableScissor() = 0;                            // 23
  virtual void SetFullViewport();                               // 24
  virtual int GetWidth();                                       // 25
  virtual int GetHeight();                                      // 26
  virtual uint8_t* PackColor(uint8_t out[4], const Color* color) = 0;               // 27
  virtual uint8_t* SwapRedBlue(uint8_t out[4], const uint8_t in[4]) = 0;           // 28
  virtual void DrawTriangleStrip(const Vertex* vertices, int count, int shaderId) = 0;  // 29
  virtual void DrawIndexed(const Vertex* vertices, const uint16_t* indices, int vertexCount,
                           int triangleCount, int shaderId) = 0;                     // 30
  virtual void DrawTriangles(const Vertex* vertices, int count, int shaderId) = 0;  // 31
  // `unused` is kept for callers that pass a format; this back end reads the RGBA screen.
  virtual void CopyScreenToTexture(int width, int height, int unused, bool mipmaps);  // 32
  // Sends every draw still held back to the device. Call before driving GL directly (reading
  // pixels, own buffers); the renderer's own state changes and EndFrame do it themselves.
  virtual void Flush();

  // Steps of a cached layer (CachedLayer, LayerRecord.h). The base keeps nothing on the device
  // (KeepsLayers false): a layer is then drawn directly.
  virtual bool KeepsLayers();
  enum LayerRecording { kLayerKept, kLayerNotKept, kLayerDrivesDevice };
  // Runs `draw` with every call it makes to MainRenderer recorded into `record` instead of drawn.
  // Not kept: it made, freed or read back device objects (those calls went through). Drives the
  // device: it went past the renderer, so what it drew is already on the screen, out of order.
  virtual LayerRecording RecordLayer(LayerRecord& record, const std::function<void()>& draw);
  // Copies a rectangle of the screen (from the bottom-left) into the same place of `texture`
  // (cheapest into one made as kTexFormatBGRA, the window's byte order).
  virtual void CopyFramebufferRect(Texture* texture, int x, int y, int width, int height);
  // The screen's RGBA bytes, bottom row first (empty without a device).
  virtual std::vector<uint8_t> ReadFramebuffer(int width, int height);
  // Counts every change to what a texture holds or how it is sampled (made, deleted, uploaded,
  // rendered to, re-wrapped), so a kept layer knows the textures it drew are as they were.
  virtual uint64_t TextureChanges() const;
  // Samples the bound texture at the nearest texel (on) or between the nearest four (off, as made).
  // For a texture only ever drawn texel for pixel both give the same picture; the software
  // rasterizer shades the nearest texel faster.
  virtual void SetTextureNearest(bool on);

  // A draw the operations above cannot make (a program of the caller's own on buffers of its
  // own): `draw` drives the device once the held-back draws are on it. `key` holds everything its
  // pixels depend on besides the state set and the textures bound through the renderer (its
  // program's values, what its own buffers and textures hold), so a kept layer compares it.
  // `draw` changes the screen only within the scissor in effect (the window without one).
  virtual void DrawCustom(const CustomDrawKey& key, const std::function<void()>& draw);

  // Replaces `rows` rows from row `y` of a texture made by CreateTexture (RGB, RGBA or grey and
  // alpha rows laid out as CreateTexture takes them); false when it cannot.
  virtual bool UploadTextureRows(int32_t name, int width, int y, int rows, const void* pixels, int format);

  // Textures made off the frame thread, on a second context sharing the device's objects. Starts
  // making one as CreateTexture would, from `pixels` (held until it is made); null where the
  // renderer has no such context or does not take the format (then CreateTexture it is).
  virtual std::shared_ptr<TextureMake> StartTextureMake(int width, int height, std::shared_ptr<const uint8_t[]> pixels,
                                                        int format, int wrap, int mipLevels);
  // Whether it is made (or failed): TakeMadeTexture then returns at once.
  virtual bool TextureMakeDone(const TextureMake& make);
  // The texture's name, or -1 when it could not be made; waits for it when not done. From then on
  // it is the renderer's as if CreateTexture had made it. Once per make.
  virtual int32_t TakeMadeTexture(TextureMake& make);
  // Gives it up: waits for it, then deletes what it made. A make let go of without Take or Drop is
  // deleted at a later frame's end.
  virtual void DropTextureMake(TextureMake& make);
  // Makes are coming (pictures handed to the decoder): a second context let go while idle is made
  // again from now on, beside the decoding, not with the first make. Nothing where it is held.
  virtual void ExpectTextureMakes();
};

// The renderer every draw goes to: the desktop GL renderer; tests may point it at a fake.
extern Renderer* MainRenderer;

// Colour to bytes: each channel x 255, truncated (clamped to 0..255).
void PackColorBytes(uint8_t out[4], const Color& color);
