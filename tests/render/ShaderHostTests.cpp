/*
 * Tests the shader host and the loaders built on it. Each program is registered by name with a
 * CountingShader whose counters live in a shared ShaderCalls, so a test can read builds, binds and
 * uniform uploads after handing the shader to the host. The host builds a program at registration
 * or later, binds only when the current program changes, and uploads matrices and texture state
 * only when they changed. The loaders read name_vs.glsl and name_fs.glsl pairs, and the program
 * cache packs a built binary under a key and a file name.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include "CountingShader.h"
#include "Engine/Render/Shader.h"
#include "Engine/Render/ShaderHost.h"
#include "Platform/Log.h"

namespace {

// Sends log lines into lines for as long as it exists; the destructor removes the hook, which
// writes through this and would otherwise outlive the vector.
struct LogCapture {
  LogCapture() {
    SetLogCapture([this](const std::string& line) { lines.push_back(line); });
  }
  ~LogCapture() { SetLogCapture(nullptr); }
  std::vector<std::string> lines;
};

// Registers with the default arguments, which build the program at once, and returns the counters
// of the new shader.
std::shared_ptr<ShaderCalls> Add(ShaderHost& host, const std::string& name) {
  auto calls = std::make_shared<ShaderCalls>();
  host.AddShader(name, new CountingShader(calls), "vs", "fs");
  return calls;
}

TEST(ShaderHost, RegistrationAndLookup) {
  ShaderHost host;
  auto a = Add(host, "default");
  Add(host, "grayscale");
  Add(host, "default");
  Add(host, "multiply");
  // The second default registration builds its own shader, so a keeps one build; uniformFlags gets
  // one entry per registration, duplicates included, four in all.
  EXPECT_EQ(a->builds, 1);
  EXPECT_EQ(host.defaultShaderId, 2);  // the later registration wins
  EXPECT_EQ(host.multiplyShaderId, 3);
  EXPECT_EQ(host.FindShader("default"), 0);  // lookup gives the first
  EXPECT_EQ(host.FindShader("water_low"), -1);
  EXPECT_EQ(host.uniformFlags.size(), 4u);
}

// A program left for later builds once: on its first use, or with the pending builds, which
// report what did not build; programs built at registration are not built again.
TEST(ShaderHost, DeferredProgramsBuildOnceOnFirstUseOrWhenAsked) {
  class Failing : public CountingShader {
   public:
    using CountingShader::CountingShader;
    // Builds like any other shader, then sets buildError, so the host reports this program as not
    // built.
    void Build(const char* vs, const char* fs) override {
      CountingShader::Build(vs, fs);
      buildError = "\"bad_fs.glsl\" does not compile";
    }
  };
  ShaderHost host;
  auto now = std::make_shared<ShaderCalls>(), used = std::make_shared<ShaderCalls>(),
       later = std::make_shared<ShaderCalls>(), bad = std::make_shared<ShaderCalls>();
  host.AddShader("default", new CountingShader(now), "vs", "fs");
  // The trailing false leaves the build for later.
  host.AddShader("used", new CountingShader(used), "vs", "fs", false);
  host.AddShader("later", new CountingShader(later), "vs", "fs", false);
  host.AddShader("bad", new Failing(bad), "vs", "fs", false);
  EXPECT_EQ(now->builds, 1);
  EXPECT_EQ(used->builds + later->builds + bad->builds, 0);

  ASSERT_TRUE(host.UseShader(1));
  EXPECT_EQ(used->builds, 1);
  EXPECT_EQ(used->binds, 1);  // built, then bound
  host.UseShader(0);
  host.UseShader(1);
  EXPECT_EQ(used->builds, 1);

  const std::vector<ShaderProblem> problems = host.BuildPendingShaders();
  EXPECT_EQ(later->builds, 1);
  EXPECT_EQ(bad->builds, 1);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].program, "bad");
  // Nothing is pending after the first call, so a second call builds nothing and reports nothing.
  EXPECT_TRUE(host.BuildPendingShaders().empty());
  EXPECT_EQ(now->builds + used->builds + later->builds + bad->builds, 4);
}

TEST(ShaderHost, MvpUploadedOncePerChangePerShader) {
  ShaderHost host;
  auto a = Add(host, "a");
  auto b = Add(host, "b");
  ASSERT_TRUE(host.UseShader(0));
  ASSERT_TRUE(host.UseShader(1));
  EXPECT_EQ(a->mvps, 1);
  EXPECT_EQ(b->mvps, 1);

  Matrix4 model = Matrix4::Translation(3, 4, 0);
  Matrix4 view = Matrix4::Scale(2, 2, 1);
  Matrix4 proj = Matrix4::Scale(0.5f, -0.5f, 1);
  host.SetModelMatrix(&model);
  host.SetViewMatrix(&view);
  host.SetProjectionMatrix(&proj);
  for (int draw = 0; draw < 3; ++draw) {
    host.UseShader(0);
    host.UseShader(1);
  }
  // Three rounds of binds after the matrices change still add only one upload per shader, not
  // three.
  EXPECT_EQ(a->mvps, 2);
  EXPECT_EQ(b->mvps, 2);
  Matrix4 expected, pm;
  proj.Multiply(model, pm);
  pm.Multiply(view, expected);
  EXPECT_EQ(a->lastMvp, expected);
  EXPECT_EQ(b->lastMvp, expected);
  // Binding happens only when the current program changes.
  EXPECT_EQ(a->binds, 4);
  // a was bound once at the start and once in each of the three rounds, making 4; the first
  // UseShader(0) here switches from b and binds, the second finds a already current and does not.
  host.UseShader(0);
  host.UseShader(0);
  EXPECT_EQ(a->binds, 5);
  EXPECT_EQ(a->mvps, 2);
}

TEST(ShaderHost, TextureUniformsFollowTheirFlags) {
  ShaderHost host;
  auto a = Add(host, "a");
  auto b = Add(host, "b");
  host.UseShader(0);
  host.UseShader(1);
  host.SetTextureBound(true);
  host.UseShader(0);
  host.UseShader(1);
  host.UseShader(0);
  // Each shader uploads the bound flag on its first use and once more after SetTextureBound(true),
  // giving 2; later uses with no change upload nothing.
  EXPECT_EQ(a->bounds, 2);
  EXPECT_EQ(b->bounds, 2);
  EXPECT_TRUE(a->lastBound);
  EXPECT_TRUE(b->lastBound);
  EXPECT_EQ(a->units, 1);
  // Setting the unit makes the next use upload it again, here with 0.
  host.SetTextureUnit(0);
  host.UseShader(0);
  EXPECT_EQ(a->units, 2);
  EXPECT_EQ(a->lastUnit, 0);
}

TEST(ShaderHost, UnknownIdMakesNothingCurrentAndLogsOnce) {
  ShaderHost host;
  auto a = Add(host, "default");
  ASSERT_TRUE(host.UseShader(0));
  LogCapture log;
  // The ids -1, 1 and 7 are unknown; repeating 7 and -1 fails again without a new log line.
  for (int id : {-1, 1, 7, 7, -1}) EXPECT_FALSE(host.UseShader(id)) << id;
  EXPECT_EQ(host.CurrentShader(), nullptr);
  EXPECT_EQ(host.CurrentShaderId(), -1);
  EXPECT_EQ(log.lines.size(), 3u);  // -1, 1 and 7, once each
  // The valid program is bound again afterwards.
  ASSERT_TRUE(host.UseShader(0));
  // The failed UseShader calls left nothing current, so using program 0 again is a change and
  // binds a second time.
  EXPECT_EQ(a->binds, 2);
}

TEST(ShaderHost, ReleaseForgetsEverything) {
  ShaderHost host;
  Add(host, "default");
  host.UseShader(0);
  host.UnbindCurrent();
  // ReleaseShaders drops every program and flag and resets defaultShaderId to -1, so id 0 no
  // longer names anything.
  host.ReleaseShaders();
  EXPECT_TRUE(host.shaders.empty());
  EXPECT_TRUE(host.uniformFlags.empty());
  EXPECT_EQ(host.defaultShaderId, -1);
  EXPECT_FALSE(host.UseShader(0));
}

TEST(LoadShaderList, OnlyKnownProgramsWithBothFiles) {
  std::shared_ptr<ShaderCalls> water = std::make_shared<ShaderCalls>();
  // The factory lambda captures nothing, so it reaches the counters through this static, which is
  // reset at the end so they are not kept past the test.
  static std::shared_ptr<ShaderCalls> s_water;
  s_water = water;
  SetMapWaterShaderFactory([]() -> ShaderImpl* { return new CountingShader(s_water); });
  // custom has both files but is not a program the loader knows, so it is not added; half has no
  // fragment file.
  const std::map<std::string, std::string> files = {
      {"water_low_vs.glsl", "v"}, {"water_low_fs.glsl", "f"}, {"custom_vs.glsl", "v"},
      {"custom_fs.glsl", "f"},   {"half_vs.glsl", "v"},
  };
  auto reader = [&](const std::string& name, std::string& text) {
    auto it = files.find(name);
    if (it == files.end()) return false;
    text = it->second;
    return true;
  };
  LogCapture log;
  const std::vector<ShaderProblem> problems = LoadShaderList({"custom", "half", "water_low"}, reader);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].program, "half");
  EXPECT_EQ(problems[0].problem, "\"half_fs.glsl\" is missing or empty");
  ASSERT_EQ(g_shaderHost.shaders.size(), 1u);
  EXPECT_EQ(g_shaderHost.shaders[0]->impl->vertexFile, "water_low_vs.glsl");
  EXPECT_EQ(g_shaderHost.shaders[0]->name, "water_low");
  EXPECT_EQ(g_shaderHost.shaders[0]->vertexSource, "v");
  EXPECT_EQ(water->builds, 1);
  ASSERT_EQ(log.lines.size(), 1u);
  // The log line gives each file name with 1 when it was read and 0 when not.
  EXPECT_EQ(log.lines[0], "Shader load error: half_vs.glsl: 1 half_fs.glsl: 0\n");

  // Without the game's water class the program is skipped with a log line.
  SetMapWaterShaderFactory(nullptr);
  LoadShaderList({"water_low"}, reader);
  EXPECT_EQ(g_shaderHost.shaders.size(), 1u);
  // The host is a global, so it is emptied here for the tests that follow.
  g_shaderHost.ReleaseShaders();
  s_water.reset();
}

}  // namespace

#include "Engine/Text/ScriptReader.h"

namespace {

TEST(LoadShaders, ReadsTheShadersListOfTheDescription) {
  // No data folder here: every listed program reports its missing files, in list order.
  ScriptReader desc("// programs\nShaders = { alpha, beta }\nOther = 1\n");
  LogCapture log;
  LoadShaders(desc);
  std::vector<std::string> errors;
  for (const std::string& line : log.lines)
    if (line.rfind("Shader load error", 0) == 0) errors.push_back(line);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0], "Shader load error: alpha_vs.glsl: 0 alpha_fs.glsl: 0\n");
  EXPECT_EQ(errors[1], "Shader load error: beta_vs.glsl: 0 beta_fs.glsl: 0\n");
  // Each missing source is also named by the store.
  EXPECT_EQ(log.lines.size(), 6u);
  EXPECT_TRUE(g_shaderHost.shaders.empty());
}

// A kept program comes back only whole and for the same key; anything else is built afresh.
TEST(ProgramCache, PackedBinaryComesBackOnlyUndamagedAndForItsKey) {
  const std::vector<uint8_t> binary = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  const uint64_t key = ProgramCacheKey("driver", "vs", "fs", "GLDefaultShader");
  // Unpacking gives the format back unchanged, with a pointer and a size for the binary.
  const std::vector<uint8_t> file = PackProgramBinary(key, 0x875f, binary);
  uint32_t format = 0;
  const uint8_t* inside = nullptr;
  size_t size = 0;
  ASSERT_TRUE(UnpackProgramBinary(file.data(), file.size(), key, format, inside, size));
  EXPECT_EQ(format, 0x875fu);
  EXPECT_EQ(std::vector<uint8_t>(inside, inside + size), binary);

  struct Case {
    const char* label;
    std::function<void(std::vector<uint8_t>&)> damage;
  } cases[] = {{"binary byte changed", [](auto& f) { f.back() ^= 1; }},
               {"cut short", [](auto& f) { f.pop_back(); }},
               {"grown", [](auto& f) { f.push_back(0); }},
               {"header only", [](auto& f) { f.resize(kProgramCacheHeaderBytes); }},
               {"other magic", [](auto& f) { f[0] = 'X'; }},
               {"empty", [](auto& f) { f.clear(); }}};
  for (const Case& c : cases) {
    std::vector<uint8_t> damaged = file;
    c.damage(damaged);
    EXPECT_FALSE(UnpackProgramBinary(damaged.data(), damaged.size(), key, format, inside, size)) << c.label;
  }
  EXPECT_FALSE(UnpackProgramBinary(nullptr, 0, key, format, inside, size));
  // Another driver, source or attribute binder makes another key.
  for (uint64_t other : {ProgramCacheKey("driver 2", "vs", "fs", "GLDefaultShader"),
                         ProgramCacheKey("driver", "vs ", "fs", "GLDefaultShader"),
                         ProgramCacheKey("driver", "vs", "fs", "Water"), ProgramCacheKey("driver", "v", "sfs", "GLDefaultShader")})
    EXPECT_FALSE(UnpackProgramBinary(file.data(), file.size(), other, format, inside, size)) << other;
}

// Programs sharing a vertex file keep files of their own.
TEST(ProgramCache, KeptUnderBothPlainFileNames) {
  // Each .glsl suffix is dropped and the two stems are joined by a dot, followed by .program.
  EXPECT_EQ(ProgramCacheName("default_vs.glsl", "default_fs.glsl"), "default_vs.default_fs.program");
  EXPECT_EQ(ProgramCacheName("default_vs.glsl", "texture_fs.glsl"), "default_vs.texture_fs.program");
  for (const char* name : {"", "vertex source", "../x.glsl", "a/b.glsl", "a\\b.glsl"}) {
    // An empty name, one that is not a plain .glsl file name, or one holding .. or a slash of
    // either kind gives an empty name, as does a 65-character name.
    EXPECT_EQ(ProgramCacheName(name, "default_fs.glsl"), "") << name;
    EXPECT_EQ(ProgramCacheName("default_vs.glsl", name), "") << name;
  }
  EXPECT_EQ(ProgramCacheName(std::string(65, 'a'), "default_fs.glsl"), "");
}

}  // namespace
