#pragma once
// The registry of GLSL programs. It keeps the three matrices of the mvp and uploads the shared
// uniforms (mvp, texture unit, texture-bound) to a program lazily: only when that program has not
// yet received their current values.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Engine/Math/Matrix4.h"
#include "Engine/Render/Shader.h"

class ScriptReader;

struct ShaderProblem;

class ShaderHost {
 public:
  struct UniformParamFlags {
    bool mvp = false;          // the program holds the current mvp
    bool textureUnit = false;  // ... the current texture unit
    bool textureBound = false; // ... the current texture-bound value
  };

  ShaderHost() = default;
  ~ShaderHost();
  ShaderHost(const ShaderHost&) = delete;
  ShaderHost& operator=(const ShaderHost&) = delete;

  // Takes ownership of `impl` and builds it, or with `buildNow` false leaves the build to the
  // shader's first use or BuildPendingShaders. Returns the new id.
  int AddShader(const std::string& name, ShaderImpl* impl, const std::string& vertexSource,
                const std::string& fragmentSource, bool buildNow = true);
  // Builds the programs whose build was left for later (those `which` accepts, or all of them);
  // returns those that did not build. The others still build on first use.
  std::vector<ShaderProblem> BuildPendingShaders(const std::function<bool(const std::string& name)>& which = nullptr);
  int FindShader(const std::string& name) const;
  // Makes the shader current and brings its uniforms up to date. An id that is not in the list
  // makes no shader current, logs once per id and returns false: the caller skips its draw.
  bool UseShader(int id);

  void SetViewMatrix(const Matrix4* m);
  void SetModelMatrix(const Matrix4* m);
  void SetProjectionMatrix(const Matrix4* m);
  void SetTextureUnit(int unit);     // and clears every program's texture-unit flag
  void SetTextureBound(bool bound);  // and clears every program's texture-bound flag
  void InvalidateTextureUnit();
  void InvalidateTextureBound();

  // Unbinds the current program and forgets it.
  void UnbindCurrent();
  // Deletes every program and empties the lists.
  void ReleaseShaders();

  // Called before UseShader makes a program current for code outside the renderer, so the
  // renderer can send the draws it holds back with the state they were made in.
  using UseHook = void (*)(void* context);
  void SetUseHook(UseHook hook, void* context) {
    useHook = hook;
    useHookContext = context;
  }

  Shader* CurrentShader() const { return currentShader; }
  int CurrentShaderId() const { return currentShaderId; }
  const std::vector<Shader*>& Shaders() const { return shaders; }

  std::vector<Shader*> shaders;
  Shader* currentShader = nullptr;
  int currentShaderId = -1;
  int defaultShaderId = -1;
  int multiplyShaderId = -1;
  // The bound texture as it stands: what "default" draws for opaque white vertices over a
  // texture, for less work per pixel. The renderer puts it in for "default" where it may (-1: none).
  int textureShaderId = -1;
  Matrix4 viewMatrix, modelMatrix, projectionMatrix, mvpMatrix;
  bool mvpDirty = false;
  std::vector<UniformParamFlags> uniformFlags;
  int textureUnit = 0;
  bool textureBound = false;

 private:
  void ClearMvpFlags();
  UseHook useHook = nullptr;
  void* useHookContext = nullptr;
  std::set<int> loggedBadIds;
};

// The program-wide host.
extern ShaderHost g_shaderHost;

// Reads the two sources of a program from the data (name + "_vs.glsl" / "_fs.glsl"). Returns false
// when the file is missing.
using ShaderSourceReader = std::function<bool(const std::string& fileName, std::string& text)>;

// The program class of the map water ("water_low") belongs to the game; it registers its factory
// here before the shaders load. Without one, "water_low" is not registered.
using ShaderFactory = ShaderImpl* (*)();
void SetMapWaterShaderFactory(ShaderFactory factory);

// A listed program that is not usable: its name and what is wrong, naming the file
// ("\"default_vs.glsl\" is missing or empty", "\"default_fs.glsl\" does not compile").
struct ShaderProblem {
  std::string program;
  std::string problem;
};

// Registers the programs named in `names` (the "Shaders" list of "shaders.desc"), in order.
// Only "default", "multiply", "grayscale", "texture" and "water_low" are known programs. Returns the
// programs whose sources are missing or did not build. With `buildNow`, only the programs it
// accepts are compiled here; the others build on first use or with BuildPendingShaders.
using ShaderBuildFilter = std::function<bool(const std::string& name)>;
std::vector<ShaderProblem> LoadShaderList(const std::vector<std::string>& names, const ShaderSourceReader& read,
                                          const ShaderBuildFilter& buildNow = nullptr);
// The loader step: reads the "Shaders" list from the parsed description and the sources from the
// Store.
std::vector<ShaderProblem> LoadShaders(const ScriptReader& description, const ShaderBuildFilter& buildNow = nullptr);
