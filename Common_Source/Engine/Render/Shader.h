#pragma once
// GLSL programs. ShaderImpl is the interface the shader host drives; GLShaderImpl compiles and
// links a program; GLDefaultShader is the textured-and-coloured program used for nearly all
// drawing. Programs with their own meshes (the map water) derive from GLShaderImpl.
#include <cstdint>
#include <string>
#include <vector>

struct Matrix4;

class ShaderImpl {
 public:
  virtual ~ShaderImpl();                                                        // 0
  virtual void Build(const char* vertexSource, const char* fragmentSource);    // 1
  virtual void Destroy();                                                       // 2
  virtual void Bind();                                                          // 3
  virtual void Unbind();                                                        // 4
  virtual void* GetParams();                                                    // 5
  virtual int GetVertexLocation();                                              // 6
  virtual int GetTexcoordLocation();                                            // 7
  virtual int GetColorLocation();                                               // 8
  virtual void SetMvp(const Matrix4* mvp);                                      // 9
  virtual void SetTextureUnit(int unit);                                        // 10
  virtual void SetTextureBound(bool bound);                                     // 11

  // The files the sources came from, named in compile messages.
  std::string vertexFile = "vertex source";
  std::string fragmentFile = "fragment source";
  // Set by a Build that failed: what went wrong, naming the file ("\"x_vs.glsl\" does not
  // compile"). Empty after a good build.
  std::string buildError;
};

class GLShaderImpl : public ShaderImpl {
 public:
  ~GLShaderImpl() override;
  void Build(const char* vertexSource, const char* fragmentSource) override;
  void Destroy() override;
  void Bind() override;
  void Unbind() override;
  void SetMvp(const Matrix4* mvp) override;
  virtual void BindAttributes();       // 12
  virtual void GetUniformLocations();  // 13

  uint32_t vertexShader = 0;
  uint32_t fragmentShader = 0;
  uint32_t program = 0;
  int32_t mvpLocation = -1;

  // True after a successful compile of both stages and a successful link.
  bool built = false;
  // Set when the program came from the binary a previous build kept in the save folder.
  bool fromKeptBinary = false;
};

class GLDefaultShader : public GLShaderImpl {
 public:
  int GetVertexLocation() override { return 0; }
  int GetTexcoordLocation() override { return 1; }
  int GetColorLocation() override { return 2; }
  void SetTextureUnit(int unit) override;
  void SetTextureBound(bool bound) override;
  void BindAttributes() override;
  void GetUniformLocations() override;

  int32_t textureLocation = -1;
  int32_t textureBindLocation = -1;
};

// A named program with its sources. Owns its impl.
class Shader {
 public:
  Shader(const std::string& name, ShaderImpl* impl, const std::string& vertexSource,
         const std::string& fragmentSource);
  virtual ~Shader();
  Shader(const Shader&) = delete;
  Shader& operator=(const Shader&) = delete;

  std::string name;
  std::string vertexSource;
  std::string fragmentSource;
  ShaderImpl* impl = nullptr;
  // Registered but not compiled yet: it builds on first use or with the host's pending builds.
  bool buildPending = false;
};

// The kept form of a linked program (the driver's binary) in the save folder: a header (magic,
// key, binary format, size, checksum of the binary) and the binary.
constexpr char kProgramCacheMagic[9] = "PQGLPRG1";
constexpr size_t kProgramCacheHeaderBytes = 32;
// Names what the binary was made from: the driver, the two sources (after the prefix) and the
// class that bound the attributes.
uint64_t ProgramCacheKey(const char* driver, const char* vertexSource, const char* fragmentSource,
                         const char* builder);
// The kept file's name for a program's two source files ("default_vs.default_fs.program"); empty
// when either is not a plain file name.
std::string ProgramCacheName(const std::string& vertexFile, const std::string& fragmentFile);
std::vector<uint8_t> PackProgramBinary(uint64_t key, uint32_t format, const std::vector<uint8_t>& binary);
// The binary inside a kept file; false when the file is short, of another key, or damaged.
bool UnpackProgramBinary(const uint8_t* bytes, size_t count, uint64_t key, uint32_t& format, const uint8_t*& binary,
                         size_t& size);

// Put in front of every source: the precision words of the embedded dialect mean nothing on the
// desktop, so the sources are plain GLSL 1.10 that may use lowp/mediump/highp.
extern const char* const kShaderPrefix;
