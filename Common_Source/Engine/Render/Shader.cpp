#include "Engine/Render/Shader.h"

#include <SDL.h>

#include <GL/glew.h>

#include <cstring>
#include <memory>
#include <typeinfo>
#include <vector>

#include "Engine/Math/Matrix4.h"
#include "Engine/Store/Store.h"
#include "Platform/Folders.h"
#include "Platform/Log.h"
#include "Platform/Memory.h"

const char* const kShaderPrefix = "#define lowp \r\n#define mediump \r\n#define highp \r\n";

// ---- ShaderImpl: the interface does nothing by itself ----

ShaderImpl::~ShaderImpl() = default;
void ShaderImpl::Build(const char*, const char*) {}
void ShaderImpl::Destroy() {}
void ShaderImpl::Bind() {}
void ShaderImpl::Unbind() {}
void* ShaderImpl::GetParams() { return nullptr; }
int ShaderImpl::GetVertexLocation() { return -1; }
int ShaderImpl::GetTexcoordLocation() { return -1; }
int ShaderImpl::GetColorLocation() { return -1; }
void ShaderImpl::SetMvp(const Matrix4*) {}
void ShaderImpl::SetTextureUnit(int) {}
void ShaderImpl::SetTextureBound(bool) {}

// ---- GLShaderImpl ----

namespace {

// GL may report a log length of 0; the buffer always has room for the terminator.
std::unique_ptr<char[]> ReadInfoLog(GLuint object, bool isProgram) {
  GLint length = 0;
  if (isProgram)
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  else
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  if (length < 0) length = 0;
  std::unique_ptr<char[]> buffer(new char[(size_t)length + 1]());
  if (length > 0) {
    if (isProgram)
      glGetProgramInfoLog(object, length + 1, nullptr, buffer.get());
    else
      glGetShaderInfoLog(object, length + 1, nullptr, buffer.get());
  }
  return buffer;
}

bool CompileShader(const char* source, GLenum type, const std::string& file, uint32_t& out) {
  out = glCreateShader(type);
  const GLchar* texts[2] = {kShaderPrefix, source ? source : ""};
  glShaderSource(out, 2, texts, nullptr);
  glCompileShader(out);
  GLint ok = GL_FALSE;
  glGetShaderiv(out, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    auto log = ReadInfoLog(out, false);
    LogDebug("\nShader compile error in \"%s\": %s\n", file.c_str(), log.get());
    return false;
  }
  return true;
}

// Mesa's GLSL compiler builds its library of built-in functions (over 6 MB) on a context's first
// compile and keeps it for the life of that context. Programs are therefore compiled and linked in
// a short-lived context that shares its objects with the current one: the library goes with it,
// and the program stays usable where it is drawn. Without a second context the build runs in the
// current one.
class ScratchContext {
 public:
  ScratchContext() : window_(SDL_GL_GetCurrentWindow()), previous_(SDL_GL_GetCurrentContext()) {
    if (!window_ || !previous_) return;
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
    scratch_ = SDL_GL_CreateContext(window_);  // current from here on
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    if (scratch_ && SDL_GL_GetCurrentContext() != scratch_) Restore();
  }
  ~ScratchContext() { Restore(); }
  ScratchContext(const ScratchContext&) = delete;
  ScratchContext& operator=(const ScratchContext&) = delete;

  // Makes the previous context current again and deletes the scratch one.
  void Restore() {
    if (!scratch_) return;
    if (SDL_GL_MakeCurrent(window_, previous_) != 0) LogDebug("Shader: context not restored (%s)\n", SDL_GetError());
    SDL_GL_DeleteContext(scratch_);
    scratch_ = nullptr;
    ReturnFreeHeapPages();  // the library's pages lie between live blocks
  }

 private:
  SDL_Window* window_;
  SDL_GLContext previous_;
  SDL_GLContext scratch_ = nullptr;
};

// FNV-1a over a run of bytes, continuing from `h`.
uint64_t Fnv(const void* bytes, size_t count, uint64_t h = 1469598103934665603ull) {
  const auto* p = static_cast<const uint8_t*>(bytes);
  for (size_t i = 0; i < count; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}
uint64_t FnvText(const char* text, uint64_t h) {
  text = text ? text : "";
  return Fnv(text, std::strlen(text) + 1, h);  // the terminator keeps "ab"+"c" apart from "a"+"bc"
}

}  // namespace

uint64_t ProgramCacheKey(const char* driver, const char* vertexSource, const char* fragmentSource,
                         const char* builder) {
  uint64_t h = FnvText(kShaderPrefix, 1469598103934665603ull);
  for (const char* part : {driver, vertexSource, fragmentSource, builder}) h = FnvText(part, h);
  return h;
}

// The linked programs kept in the save folder: their temporary files left by a kill are removed
// at start like a save's.
const bool g_programsNamed = (Store::AddSaveName("*.program"), true);

std::string ProgramCacheName(const std::string& vertexFile, const std::string& fragmentFile) {
  auto stem = [](const std::string& file) -> std::string {
    if (file.empty() || file.size() > 64) return "";
    for (char c : file)
      if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
            c == '.'))
        return "";
    const size_t cut = file.size() > 5 && file.compare(file.size() - 5, 5, ".glsl") == 0 ? file.size() - 5 : file.size();
    return file.substr(0, cut);
  };
  const std::string vs = stem(vertexFile), fs = stem(fragmentFile);
  return vs.empty() || fs.empty() ? "" : vs + "." + fs + ".program";
}

std::vector<uint8_t> PackProgramBinary(uint64_t key, uint32_t format, const std::vector<uint8_t>& binary) {
  std::vector<uint8_t> out(kProgramCacheHeaderBytes + binary.size());
  std::memcpy(out.data(), kProgramCacheMagic, 8);
  const uint32_t size = (uint32_t)binary.size();
  const uint64_t sum = Fnv(binary.data(), binary.size());
  std::memcpy(out.data() + 8, &key, 8);
  std::memcpy(out.data() + 16, &format, 4);
  std::memcpy(out.data() + 20, &size, 4);
  std::memcpy(out.data() + 24, &sum, 8);
  if (!binary.empty()) std::memcpy(out.data() + kProgramCacheHeaderBytes, binary.data(), binary.size());
  return out;
}

bool UnpackProgramBinary(const uint8_t* bytes, size_t count, uint64_t key, uint32_t& format, const uint8_t*& binary,
                         size_t& size) {
  if (!bytes || count <= kProgramCacheHeaderBytes || std::memcmp(bytes, kProgramCacheMagic, 8) != 0) return false;
  uint64_t storedKey = 0, sum = 0;
  uint32_t storedSize = 0;
  std::memcpy(&storedKey, bytes + 8, 8);
  std::memcpy(&format, bytes + 16, 4);
  std::memcpy(&storedSize, bytes + 20, 4);
  std::memcpy(&sum, bytes + 24, 8);
  if (storedKey != key || storedSize != count - kProgramCacheHeaderBytes) return false;
  binary = bytes + kProgramCacheHeaderBytes;
  size = storedSize;
  return Fnv(binary, size) == sum;
}

namespace {

// The driver's strings: a binary is only offered back to the driver that made it (which checks
// that too).
std::string DriverText() {
  std::string text;
  for (GLenum e : {GL_VENDOR, GL_RENDERER, GL_VERSION}) {
    const auto* s = reinterpret_cast<const char*>(glGetString(e));
    text += s ? s : "";
    text += '\n';
  }
  return text;
}

bool ProgramBinariesOffered() {
  if (!glProgramBinary || !glGetProgramBinary) return false;
  GLint formats = 0;
  glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
  return formats > 0;
}

}  // namespace

GLShaderImpl::~GLShaderImpl() { GLShaderImpl::Destroy(); }

void GLShaderImpl::Build(const char* vertexSource, const char* fragmentSource) {
  if (!glCreateShader || !SDL_GL_GetCurrentContext()) {  // no GL context: nothing to build on
    LogDebug("Shader: no GL context, program not built\n");
    return;
  }
  // A failed stage stays attached; GL then rejects the program's draws, which is all the game
  // needs to keep running with a broken shader file.
  buildError.clear();
  // Linked programs are kept in the save folder as the driver's own binaries: a later start loads
  // them without compiling anything.
  Store& store = GetStore();
  const std::string cacheName = store.IsInitialised() && !SaveFolder().empty() && ProgramBinariesOffered()
                                    ? ProgramCacheName(vertexFile, fragmentFile)
                                    : "";
  fromKeptBinary = false;
  const uint64_t cacheKey =
      cacheName.empty() ? 0
                        : ProgramCacheKey(DriverText().c_str(), vertexSource, fragmentSource, typeid(*this).name());
  if (!cacheName.empty() && store.Find(cacheName)) {
    int count = 0;
    const uint8_t* bytes = store.GetData(cacheName, count);
    uint32_t format = 0;
    const uint8_t* binary = nullptr;
    size_t size = 0;
    if (UnpackProgramBinary(bytes, bytes ? (size_t)count : 0, cacheKey, format, binary, size)) {
      program = glCreateProgram();
      glProgramBinary(program, format, binary, (GLsizei)size);
      GLint linked = GL_FALSE;
      glGetProgramiv(program, GL_LINK_STATUS, &linked);
      if (linked != GL_TRUE) {
        glDeleteProgram(program);
        program = 0;
      }
    }
    store.Release(cacheName);
    while (glGetError() != GL_NO_ERROR) {
    }
    if (program) {
      GetUniformLocations();
      built = fromKeptBinary = true;
      return;
    }
  }
  ScratchContext scratch;
  const bool vsOk = CompileShader(vertexSource, GL_VERTEX_SHADER, vertexFile, vertexShader);
  const bool fsOk = CompileShader(fragmentSource, GL_FRAGMENT_SHADER, fragmentFile, fragmentShader);
  if (!vsOk || !fsOk)
    buildError = "\"" + (vsOk ? fragmentFile : vertexFile) + "\"" +
                 (!vsOk && !fsOk ? " and \"" + fragmentFile + "\" do" : " does") + " not compile";
  bool ok = vsOk && fsOk;
  program = glCreateProgram();
  glAttachShader(program, vertexShader);
  glAttachShader(program, fragmentShader);
  BindAttributes();
  glLinkProgram(program);
  GLint linked = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (linked != GL_TRUE) {
    auto log = ReadInfoLog(program, true);
    LogDebug("\nShader program compile error (\"%s\", \"%s\"): %s\n", vertexFile.c_str(), fragmentFile.c_str(),
             log.get());
    if (ok) buildError = "\"" + vertexFile + "\" and \"" + fragmentFile + "\" do not link";
    ok = false;
  }
  if (ok) {
    // A linked program no longer needs its stages; their compiled forms would outlive the scratch
    // context's library they refer to.
    glDetachShader(program, vertexShader);
    glDetachShader(program, fragmentShader);
    glDeleteShader(vertexShader);
    glDeleteShader(fragmentShader);
    vertexShader = fragmentShader = 0;
  }
  if (ok && !cacheName.empty()) {
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    std::vector<uint8_t> binary(length > 0 ? (size_t)length : 0);
    GLenum format = 0;
    GLsizei written = 0;
    if (length > 0) glGetProgramBinary(program, length, &written, &format, binary.data());
    binary.resize(written > 0 ? (size_t)written : 0);
    if (!binary.empty()) {
      const std::vector<uint8_t> file = PackProgramBinary(cacheKey, format, binary);
      if (!store.WriteData(store.SaveRoot(), cacheName, file.data(), (int)file.size()))
        LogDebug("Shader: program for \"%s\" not kept\n", vertexFile.c_str());
    }
  }
  scratch.Restore();
  GetUniformLocations();
  built = ok;
}

void GLShaderImpl::Destroy() {
  // Names are zeroed so a later destructor does not delete them twice.
  if (program != 0) {
    if (fragmentShader) glDetachShader(program, fragmentShader);
    if (vertexShader) glDetachShader(program, vertexShader);
  }
  if (vertexShader) glDeleteShader(vertexShader);
  if (fragmentShader) glDeleteShader(fragmentShader);
  if (program) glDeleteProgram(program);
  vertexShader = fragmentShader = program = 0;
  built = false;
}

void GLShaderImpl::Bind() { glUseProgram(program); }
void GLShaderImpl::Unbind() { glUseProgram(0); }

void GLShaderImpl::SetMvp(const Matrix4* mvp) {
  glUniformMatrix4fv(mvpLocation, 1, GL_FALSE, mvp->m);
}

void GLShaderImpl::BindAttributes() {}

void GLShaderImpl::GetUniformLocations() { mvpLocation = glGetUniformLocation(program, "mvp"); }

// ---- GLDefaultShader ----

void GLDefaultShader::SetTextureUnit(int unit) { glUniform1i(textureLocation, unit); }

void GLDefaultShader::SetTextureBound(bool bound) {
  glUniform1f(textureBindLocation, bound ? 1.0f : 0.0f);
}

void GLDefaultShader::BindAttributes() {
  glBindAttribLocation(program, 0, "a_vertex");
  glBindAttribLocation(program, 1, "a_texcoord");
  glBindAttribLocation(program, 2, "a_color");
}

void GLDefaultShader::GetUniformLocations() {
  mvpLocation = glGetUniformLocation(program, "mvp");
  textureLocation = glGetUniformLocation(program, "texture");
  textureBindLocation = glGetUniformLocation(program, "texture_bind");
}

// ---- Shader ----

Shader::Shader(const std::string& name_, ShaderImpl* impl_, const std::string& vs,
               const std::string& fs)
    : name(name_), vertexSource(vs), fragmentSource(fs), impl(impl_) {}

Shader::~Shader() { delete impl; }
