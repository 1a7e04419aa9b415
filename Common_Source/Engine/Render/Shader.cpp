#include "Engine/Render/Shader.h"

#include <SDL.h>

#include <GL/glew.h>

#include <memory>

#include "Engine/Math/Matrix4.h"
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
