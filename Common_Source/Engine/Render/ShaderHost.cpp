/*
 * Keeps a registry of GLSL programs whose ids are their indices in `shaders`, with a matching
 * `uniformFlags` entry per id that records which shared uniforms that program already holds. The
 * matrix and texture setters only store values and clear flags. UseShader binds the program,
 * builds it first if its build was deferred, recomputes the mvp when dirty and uploads only the
 * uniforms whose flag is clear. LoadShaderList turns a list of names into programs registered on
 * the global host, so the "water_low" factory must be set before it runs.
 */
#include "Engine/Render/ShaderHost.h"

#include "Platform/Log.h"

ShaderHost g_shaderHost;

ShaderHost::~ShaderHost() { ReleaseShaders(); }

int ShaderHost::AddShader(const std::string& name, ShaderImpl* impl, const std::string& vertexSource,
                          const std::string& fragmentSource, bool buildNow) {
  // The sources are kept on the Shader so that a deferred build can compile them later; with a
  // null impl nothing is built, and UseShader later returns false for this id.
  Shader* shader = new Shader(name, impl, vertexSource, fragmentSource);
  if (impl && buildNow) impl->Build(shader->vertexSource.c_str(), shader->fragmentSource.c_str());
  shader->buildPending = impl && !buildNow;
  shaders.push_back(shader);
  uniformFlags.push_back(UniformParamFlags());
  // Ids are indices, so they stay valid until ReleaseShaders; a second program with one of the
  // three special names takes over that special id.
  const int id = (int)shaders.size() - 1;
  if (name == "default") defaultShaderId = id;
  if (name == "multiply") multiplyShaderId = id;
  if (name == "texture") textureShaderId = id;
  return id;
}

std::vector<ShaderProblem> ShaderHost::BuildPendingShaders(const std::function<bool(const std::string& name)>& which) {
  std::vector<ShaderProblem> problems;
  for (Shader* shader : shaders) {
    // A null `which` accepts every pending program.
    if (!shader->buildPending || (which && !which(shader->name))) continue;
    // The flag is cleared before building, so a program that fails is not rebuilt on every later
    // use.
    shader->buildPending = false;
    shader->impl->Build(shader->vertexSource.c_str(), shader->fragmentSource.c_str());
    if (!shader->impl->buildError.empty()) problems.push_back({shader->name, shader->impl->buildError});
  }
  return problems;
}

int ShaderHost::FindShader(const std::string& name) const {
  // The search is linear and the first match wins; the result is -1 when no program has that name.
  for (size_t i = 0; i < shaders.size(); ++i)
    if (shaders[i]->name == name) return (int)i;
  return -1;
}

bool ShaderHost::UseShader(int id) {
  // The hook runs on every call, even for an id that is then rejected.
  if (useHook) useHook(useHookContext);
  if (id < 0 || id >= (int)shaders.size()) {
    // A program missing from "shaders.desc" must not index past the list: nothing is current
    // and the draw is skipped.
    if (loggedBadIds.insert(id).second)
      LogDebug("ShaderHost: no shader with id %d (%d registered); draws with it are skipped\n", id,
               (int)shaders.size());
    currentShader = nullptr;
    currentShaderId = -1;
    return false;
  }
  // Selecting the current id again skips the bind; UnbindCurrent resets the id so that the next
  // call binds again.
  if (id != currentShaderId) {
    currentShaderId = id;
    currentShader = shaders[id];
    if (currentShader && currentShader->buildPending) {
      currentShader->buildPending = false;
      currentShader->impl->Build(currentShader->vertexSource.c_str(), currentShader->fragmentSource.c_str());
      if (!currentShader->impl->buildError.empty())
        LogDebug("ShaderHost: shader \"%s\" does not build: %s; what draws with it will not appear\n",
                 currentShader->name.c_str(), currentShader->impl->buildError.c_str());
    }
    if (currentShader && currentShader->impl) currentShader->impl->Bind();
  }
  if (!currentShader || !currentShader->impl) return false;
  // The product is rebuilt once per change of any matrix, not once per program: the setters mark
  // it dirty and clear every program's mvp flag.
  if (mvpDirty) {
    Matrix4 pm;
    projectionMatrix.Multiply(modelMatrix, pm);
    pm.Multiply(viewMatrix, mvpMatrix);
    mvpDirty = false;
  }
  // Each program keeps its own flags, so switching from program A to program B and back re-uploads
  // to A only what changed in the meantime.
  UniformParamFlags& flags = uniformFlags[id];
  ShaderImpl* impl = currentShader->impl;
  if (!flags.mvp) {
    flags.mvp = true;
    impl->SetMvp(&mvpMatrix);
  }
  if (!flags.textureUnit) {
    flags.textureUnit = true;
    impl->SetTextureUnit(textureUnit);
  }
  if (!flags.textureBound) {
    flags.textureBound = true;
    impl->SetTextureBound(textureBound);
  }
  return true;
}

void ShaderHost::ClearMvpFlags() {
  // Both steps are needed: the dirty mark rebuilds the product, and the cleared flags make each
  // program receive it.
  mvpDirty = true;
  for (UniformParamFlags& f : uniformFlags) f.mvp = false;
}

void ShaderHost::SetViewMatrix(const Matrix4* m) {
  viewMatrix = *m;
  ClearMvpFlags();
}

void ShaderHost::SetModelMatrix(const Matrix4* m) {
  modelMatrix = *m;
  ClearMvpFlags();
}

void ShaderHost::SetProjectionMatrix(const Matrix4* m) {
  projectionMatrix = *m;
  ClearMvpFlags();
}

void ShaderHost::SetTextureUnit(int unit) {
  textureUnit = unit;
  InvalidateTextureUnit();
}

void ShaderHost::SetTextureBound(bool bound) {
  textureBound = bound;
  InvalidateTextureBound();
}

void ShaderHost::InvalidateTextureUnit() {
  for (UniformParamFlags& f : uniformFlags) f.textureUnit = false;
}

void ShaderHost::InvalidateTextureBound() {
  for (UniformParamFlags& f : uniformFlags) f.textureBound = false;
}

void ShaderHost::UnbindCurrent() {
  if (currentShader && currentShader->impl) currentShader->impl->Unbind();
  currentShader = nullptr;
  currentShaderId = -1;
}

void ShaderHost::ReleaseShaders() {
  for (Shader* s : shaders) delete s;
  shaders.clear();
  uniformFlags.clear();
  currentShader = nullptr;
  currentShaderId = -1;
  defaultShaderId = -1;
  multiplyShaderId = -1;
  textureShaderId = -1;
  // Cleared so that ids which are bad for the next set of programs are logged again.
  loggedBadIds.clear();
}

// ---- Loading the list of programs ----

namespace {
ShaderFactory g_mapWaterFactory = nullptr;

ShaderImpl* MakeProgram(const std::string& name) {
  // These four names share one program class; any other name except "water_low" gets no class and
  // is skipped without a problem entry.
  if (name == "default" || name == "multiply" || name == "grayscale" || name == "texture") return new GLDefaultShader();
  if (name == "water_low") {
    if (g_mapWaterFactory) return g_mapWaterFactory();
    // Reached only when no factory was set.
    LogDebug("Shader load error: no program class for %s\n", name.c_str());
  }
  return nullptr;
}
}  // namespace

void SetMapWaterShaderFactory(ShaderFactory factory) { g_mapWaterFactory = factory; }

std::vector<ShaderProblem> LoadShaderList(const std::vector<std::string>& names, const ShaderSourceReader& read,
                                          const ShaderBuildFilter& buildNow) {
  std::vector<ShaderProblem> problems;
  for (const std::string& name : names) {
    const std::string vsName = name + "_vs.glsl";
    const std::string fsName = name + "_fs.glsl";
    std::string vs, fs;
    // With no reader both reads fail, so the program is reported as missing.
    const bool haveVs = read && read(vsName, vs);
    const bool haveFs = read && read(fsName, fs);
    if (!haveVs || !haveFs) {
      LogDebug("Shader load error: %s: %i %s: %i\n", vsName.c_str(), haveVs ? 1 : 0, fsName.c_str(),
               haveFs ? 1 : 0);
      // Names the fragment file when only that file is missing, and the vertex file otherwise;
      // with both missing only the vertex file is named, e.g. "\"default_vs.glsl\" is missing or
      // empty".
      problems.push_back({name, "\"" + (haveVs ? fsName : vsName) + "\" is missing or empty"});
      continue;
    }
    ShaderImpl* impl = MakeProgram(name);
    // Unknown names are dropped here without a report.
    if (!impl) continue;
    impl->vertexFile = vsName;
    impl->fragmentFile = fsName;
    // Without a filter every program is built now.
    g_shaderHost.AddShader(name, impl, vs, fs, !buildNow || buildNow(name));
    // For a deferred build, any error shows up later, from BuildPendingShaders or from UseShader's
    // log.
    if (!impl->buildError.empty()) problems.push_back({name, impl->buildError});
  }
  return problems;
}
