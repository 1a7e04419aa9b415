/*
 * Records, with no device behind it, how the shader host drives a shader program: every override
 * only bumps a counter in a shared ShaderCalls record and, where there is an argument, keeps the
 * last one. A test keeps its own shared pointer to that record, so it can still read the counts
 * after the shader object has been handed to the host.
 */
#pragma once
// A program without a device that counts what the shader host asks of it.
#include <memory>

#include "Engine/Math/Matrix4.h"
#include "Engine/Render/Shader.h"

// Shared between the test and the shader, so the counts stay readable by the test after the shader
// itself is handed away.
struct ShaderCalls {
  int builds = 0, binds = 0, unbinds = 0, mvps = 0, units = 0, bounds = 0;
  Matrix4 lastMvp;
  int lastUnit = -1;
  bool lastBound = false;
};

class CountingShader : public ShaderImpl {
 public:
  explicit CountingShader(std::shared_ptr<ShaderCalls> c) : calls(std::move(c)) {}
  void Build(const char*, const char*) override { ++calls->builds; }
  void Bind() override { ++calls->binds; }
  void Unbind() override { ++calls->unbinds; }
  // Fixed locations, so draws never depend on a compiled program.
  int GetVertexLocation() override { return 0; }
  int GetTexcoordLocation() override { return 1; }
  int GetColorLocation() override { return 2; }
  void SetMvp(const Matrix4* m) override {
    ++calls->mvps;
    calls->lastMvp = *m;
  }
  void SetTextureUnit(int unit) override {
    ++calls->units;
    calls->lastUnit = unit;
  }
  void SetTextureBound(bool bound) override {
    ++calls->bounds;
    calls->lastBound = bound;
  }
  std::shared_ptr<ShaderCalls> calls;
};
