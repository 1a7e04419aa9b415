/*
 * Single-value setters (matrices, wrap, colour mask, scissor) keep only their last value, while
 * texture binds, blend calls and render states are appended in call order, duplicates included, so
 * tests can check sequences. Calls it does not override fall to Renderer's defaults, which do
 * nothing (Clear, BindTextureUnit, SetFullViewport, Flush) or report none (KeepsLayers false).
 */
#pragma once
// A renderer without a device: records what reaches it. Tests point MainRenderer at one to check
// drawing code without a window.
#include <string>
#include <vector>

#include "Engine/Math/Matrix4.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/Vertex.h"

class RecordingRenderer : public Renderer {
 public:
  // One draw as it reached the renderer; `indices` stays empty except for kIndexed.
  struct Draw {
    enum Kind { kStrip, kIndexed, kTriangles } kind;
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
    int shaderId;
  };

  // Tests set `initResult` to make Init fail.
  bool Init() override { return initResult; }
  void Release() override { ++releaseCount; }
  void BindTexture(Texture* texture) override { boundTextures.push_back(texture); }
  // Hands out 1, 2, 3 and so on, whatever the size, pixels or format; it never returns -1.
  int32_t CreateTexture(int, int, const void*, int, int, int) override { return nextTextureName++; }
  // Always succeeds and stores nothing.
  bool UploadTextureRows(int32_t, int, int, int, const void*, int) override { return true; }
  void DeleteTexture(Texture* texture) override;
  void BeginRenderToTexture(Texture*) override {}
  void EndRenderToTexture() override {}
  void SetViewMatrix(const Matrix4* m) override { view = *m; }
  void SetModelMatrix(const Matrix4* m) override { model = *m; }
  void SetProjectionMatrix(const Matrix4* m) override { projection = *m; }
  void SetTextureWrap(int mode) override { wrapMode = mode; }
  void SetColorMask(int mode) override { colorMask = mode; }
  void SetBlendFunc(int src, int dst) override { blendCalls.push_back({src, dst}); }
  void SetAuxState(int, int) override {}
  void SetDepthFunc(int) override {}
  void SetRenderState(int state, bool on) override { renderStates.push_back({state, on ? 1 : 0}); }
  // `scissor` keeps the last rectangle after DisableScissor; only `scissorOn` tells whether it
  // applies.
  void EnableScissor(const FloatRect* rect) override { scissor = *rect; scissorOn = true; }
  void DisableScissor() override { scissorOn = false; }
  int GetWidth() override { return width; }
  int GetHeight() override { return height; }
  uint8_t* PackColor(uint8_t out[4], const Color* color) override;
  uint8_t* SwapRedBlue(uint8_t out[4], const uint8_t in[4]) override;
  void DrawTriangleStrip(const Vertex* v, int count, int shaderId) override;
  void DrawIndexed(const Vertex* v, const uint16_t* indices, int vertexCount, int triangleCount,
                   int shaderId) override;
  void DrawTriangles(const Vertex* v, int count, int shaderId) override;

  bool initResult = true;
  int releaseCount = 0;
  // Returned by GetWidth and GetHeight, where the base renderer would give 1 by 1.
  int width = 800, height = 600;
  int32_t nextTextureName = 1;
  std::vector<Texture*> boundTextures;
  std::vector<std::pair<int, int>> blendCalls;
  std::vector<std::pair<int, int>> renderStates;
  std::vector<Draw> draws;
  Matrix4 view, model, projection;
  // -1 until SetTextureWrap or SetColorMask is called.
  int wrapMode = -1, colorMask = -1;
  FloatRect scissor;
  bool scissorOn = false;
};
