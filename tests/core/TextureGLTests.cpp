// Textures, atlas sprites and the map water on a real GL context: decoded files reach the device
// and draw where their UV transforms say.
#include <GL/glew.h>
#include <gmock/gmock.h>
#include <png.h>

#include <SDL.h>

#include <cstring>
#include <future>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "Engine/Render/DrawHelpers.h"
#include "Engine/Render/RendererOpenGL.h"
#include "Engine/Render/ShaderHost.h"
#include "Engine/Texture/TextureAtlas.h"
#include "Engine/Texture/TextureHost.h"
#include "Engine/Texture/TextureServices.h"
#include "GLFixture.h"
#include "Platform/Clock.h"
#include "Platform/GLWorker.h"
#include "Platform/Log.h"
#include "../texture/ImageFixtures.h"
#include "game/core/graphics/MapWater.h"

namespace {
// Files from memory; the device side stays the real renderer.
class MemoryFiles : public TextureServices {
 public:
  std::map<std::string, Bytes> files;
  std::map<std::string, std::string> texts;
  MemoryFiles() { SetTextureServices(this); }
  ~MemoryFiles() override { SetTextureServices(nullptr); }
  const uint8_t* GetFileData(const std::string& name, size_t& length) override {
    auto it = files.find(name);
    if (it == files.end()) return nullptr;
    length = it->second.size();
    return it->second.data();
  }
  void ReleaseFileData(const std::string&) override {}
  bool ReadTextFile(const std::string& name, std::string& out, bool) override {
    auto it = texts.find(name);
    if (it == texts.end()) return false;
    out = it->second;
    return true;
  }
  void ListImageFiles(std::vector<std::string>& out) override {
    out.clear();
    for (const auto& f : files) out.push_back(f.first);
  }
};

// RGBA image whose left half is `left` and right half `right` (0xRRGGBBAA).
Bytes HalvesPng(int w, int h, uint32_t left, uint32_t right) {
  Bytes px((size_t)w * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t c = x < w / 2 ? left : right;
      uint8_t* p = &px[((size_t)y * w + x) * 4];
      p[0] = (uint8_t)(c >> 24), p[1] = (uint8_t)(c >> 16), p[2] = (uint8_t)(c >> 8), p[3] = (uint8_t)c;
    }
  return EncodePng(w, h, PNG_COLOR_TYPE_RGB_ALPHA, 8, px);
}

MATCHER_P3(IsRgb, r, g, b, "") {
  auto near = [](int a, int e) { return a >= e - 3 && a <= e + 3; };
  return near(arg[0], r) && near(arg[1], g) && near(arg[2], b);
}

class TextureGL : public ::testing::Test {
 protected:
  MemoryFiles files;
  void SetUp() override {
    REQUIRE_GL();
    InitTextureHost();
    ResetDrawState();
    ApplyDrawState();
    SetTexture(nullptr);
    Color black(0, 0, 0, 1);
    MainRenderer->Clear(&black);
  }
  void TearDown() override {
    SetTexture(nullptr);
    UnloadAllTextures();
    DestroyTextures();
    DestroyTextureAtlases();
  }
  static void DrawWhole(const Vec2& centre, const Vec2& size) {
    DrawQuadCentered(centre, size, FloatRect(0, 0, 1, 1), Color());
  }
};
}  // namespace

TEST_F(TextureGL, StandAloneImageDrawsEdgeToEdge) {
  files.files["pic.png"] = HalvesPng(100, 60, 0xFF0000FF, 0x0000FFFF);
  files.files["pic2.jpg"] = EncodeJpeg(100, 60, 3, Bytes(100 * 60 * 3, 200));
  CreateAllTextures();
  Texture* pic = FindTexture("pic.png");
  SetTexture(pic);  // loads on first bind
  ASSERT_TRUE(pic->IsLoaded());
  EXPECT_EQ(pic->imageWidth, 100);
  EXPECT_EQ(pic->textureWidth, MainRenderer->SupportsNpot() ? 100 : 128);
  DrawWhole({200, 150}, {200, 120});
  EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
  // The padding must never show: the far edges still sample the image.
  EXPECT_THAT(ReadPixel(102, 92), IsRgb(255, 0, 0));
  EXPECT_THAT(ReadPixel(297, 207), IsRgb(0, 0, 255));

  Texture* jpg = FindTexture("pic2.jpg");
  SetTexture(jpg);
  DrawWhole({500, 150}, {100, 60});
  EXPECT_THAT(ReadPixel(500, 150), IsRgb(200, 200, 200));
}

TEST_F(TextureGL, AtlasSpriteDrawsItsRectangleOfThePage) {
  files.files["page.png"] = HalvesPng(64, 32, 0x00FF00FF, 0xFFFF00FF);
  files.texts["textures.atlases"] = "TextureAtlases = { ui.tatlas }\n";
  files.texts["ui.tatlas"] =
      "<TextureAtlas>\n{\n Name = ui\n Texture = page.png\n"
      " <Sprite>\n {\n  Texture = right.png\n  OffsetX = 32\n  Width = 32\n  Height = 32\n }\n}\n";
  CreateAllTextures();
  LoadTextureAtlases("", "");
  Texture* right = FindTexture("right.png");
  ASSERT_NE(right, nullptr);
  SetTexture(right);
  ASSERT_TRUE(right->IsLoaded());
  EXPECT_EQ(right->imageWidth, 32);
  DrawWhole({200, 200}, {100, 100});
  EXPECT_THAT(ReadPixel(155, 155), IsRgb(255, 255, 0));
  EXPECT_THAT(ReadPixel(245, 245), IsRgb(255, 255, 0));
}

// A prefetched picture dropped part-way up (the textures unloaded, the atlases read anew) gives its
// device texture back at once.
TEST_F(TextureGL, APrefetchDroppedMidUploadFreesItsTexture) {
  struct Made : MemoryFiles {
    std::vector<int32_t> names;
    int bands = 0;
    int32_t CreateTexture(int w, int h, const void* px, int format, int wrap, int mips) override {
      names.push_back(TextureServices::CreateTexture(w, h, px, format, wrap, mips));
      return names.back();
    }
    bool UploadTextureRows(int32_t name, int width, int y, int rows, const void* px, int format) override {
      ++bands;
      return TextureServices::UploadTextureRows(name, width, y, rows, px, format);
    }
    // As a renderer without a second context: the rows go up in bands.
    std::shared_ptr<TextureMake> StartTextureMake(int, int, std::shared_ptr<const uint8_t[]>, int, int, int) override {
      return nullptr;
    }
  } made;
  made.files["tall.png"] = HalvesPng(40, 400, 0xFF0000FF, 0x00FF00FF);
  made.texts["textures.atlases"] = "TextureAtlases = { }\n";
  int64_t now = 1000000;
  SetClockSource([&] {
    const int64_t t = now;
    now += 1;  // a millisecond a reading: a pump puts up one band
    return TimeOfDay{t / 1000, t % 1000 * 1000};
  });
  const struct {
    const char* what;
    void (*drop)();
  } drops[] = {
      {"the textures unloaded", [] { UnloadAllTextures(); }},
      {"the atlases read anew", [] { LoadTextureAtlases("_other", ""); }},
  };
  for (const auto& d : drops) {
    SCOPED_TRACE(d.what);
    made.names.clear();
    made.bands = 0;
    Texture* t = RegisterTexture("tall.png");
    PrefetchTexture(t);
    ASSERT_EQ(PendingTexturePrefetches(), 1u);
    while (made.bands == 0) {  // the worker's decode, then the first band
      PumpTexturePrefetches(ClockMilliseconds() + 1);
      std::this_thread::yield();
    }
    ASSERT_EQ(made.names.size(), 1u);
    const GLuint name = (GLuint)made.names[0];
    ASSERT_FALSE(t->IsLoaded());
    ASSERT_EQ(PendingTexturePrefetches(), 1u);
    EXPECT_EQ(glIsTexture(name), GL_TRUE);
    d.drop();
    EXPECT_EQ(PendingTexturePrefetches(), 0u);
    EXPECT_EQ(glIsTexture(name), GL_FALSE);
    EXPECT_FALSE(t->IsLoaded());
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
  }
  SetClockSource(nullptr);
}

namespace {
// Files from memory, counting the textures made off the frame thread and on it.
struct CountedMakes : MemoryFiles {
  int started = 0, created = 0;
  std::shared_ptr<TextureMake> StartTextureMake(int w, int h, std::shared_ptr<const uint8_t[]> px, int format, int wrap,
                                                int mips) override {
    auto make = TextureServices::StartTextureMake(w, h, std::move(px), format, wrap, mips);
    started += make != nullptr;
    return make;
  }
  int32_t CreateTexture(int w, int h, const void* px, int format, int wrap, int mips) override {
    ++created;
    return TextureServices::CreateTexture(w, h, px, format, wrap, mips);
  }
};

// The renderer's log lines while it lives.
struct TextureLog {
  std::mutex mutex;
  std::vector<std::string> lines;
  TextureLog() {
    static_cast<RendererOpenGL*>(MainRenderer)->logTextures = true;
    SetLogCapture([this](const std::string& line) {
      std::lock_guard lock(mutex);
      lines.push_back(line);
    });
  }
  ~TextureLog() {
    SetLogCapture(nullptr);
    static_cast<RendererOpenGL*>(MainRenderer)->logTextures = false;
  }
  // The lines starting with `prefix`.
  std::vector<std::string> Starting(const std::string& prefix) {
    std::lock_guard lock(mutex);
    std::vector<std::string> found;
    for (const std::string& line : lines)
      if (line.rfind(prefix, 0) == 0) found.push_back(line);
    return found;
  }
};

Bytes Gradient(int w, int h, int channels) {
  Bytes px((size_t)w * h * channels);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < channels; ++c)
        px[((size_t)y * w + x) * channels + c] = (uint8_t)(c == channels - 1 && channels % 2 == 0 ? 128 + y % 128
                                                                                                  : (x * (c + 1) + y * 3) & 255);
  return px;
}
}  // namespace

// A prefetched picture made on the renderer's second context draws the very pixels of one made on
// the frame thread, and counts as made there (the texture changes, the texture log).
TEST_F(TextureGL, ATextureMadeOffTheFrameThreadDrawsAsOneMadeDirectly) {
  ASSERT_TRUE(GLWorkerRunning());
  CountedMakes made;
  const struct {
    const char* what;
    const char* ext;
    Bytes file;
  } pictures[] = {
      {"RGBA", "png", EncodePng(300, 200, PNG_COLOR_TYPE_RGB_ALPHA, 8, Gradient(300, 200, 4))},
      {"RGB rows of an odd width", "jpg", EncodeJpeg(301, 150, 3, Gradient(301, 150, 3))},
      {"grey and alpha", "png", EncodePng(200, 180, PNG_COLOR_TYPE_GRAY_ALPHA, 8, Gradient(200, 180, 2))},
  };
  for (const auto& p : pictures) {
    made.files[std::string("worker_") + p.what + "." + p.ext] = p.file;
    made.files[std::string("direct_") + p.what + "." + p.ext] = p.file;
  }
  CreateAllTextures();
  for (const auto& p : pictures) {
    SCOPED_TRACE(p.what);
    Texture* viaWorker = FindTexture(std::string("worker_") + p.what + "." + p.ext);
    Texture* direct = FindTexture(std::string("direct_") + p.what + "." + p.ext);
    made.started = made.created = 0;
    TextureLog log;
    const uint64_t changes = MainRenderer->TextureChanges();
    PrefetchTexture(viaWorker);
    while (PendingTexturePrefetches() > 0) {
      PumpTexturePrefetches(ClockMilliseconds() + 2);
      std::this_thread::yield();
    }
    ASSERT_TRUE(viaWorker->IsLoaded());
    EXPECT_EQ(made.started, 1);
    EXPECT_EQ(made.created, 0);
    EXPECT_GT(MainRenderer->TextureChanges(), changes);
    const auto madeLines = log.Starting("Textures: made #" + std::to_string(viaWorker->glName) + " ");
    EXPECT_EQ(madeLines.size(), 1u);
    SetTexture(direct);
    ASSERT_TRUE(direct->IsLoaded());
    EXPECT_EQ(made.created, 1);
    EXPECT_EQ(viaWorker->textureWidth, direct->textureWidth);
    EXPECT_EQ(viaWorker->bitsPerPixel, direct->bitsPerPixel);
    const auto drawn = [&](Texture* t) {
      glClear(GL_COLOR_BUFFER_BIT);
      SetTexture(t);
      DrawWhole({320, 240}, {(float)t->imageWidth * 2, (float)t->imageHeight * 2});
      EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
      return ReadScreen();
    };
    const std::vector<uint8_t> shown = drawn(viaWorker);
    EXPECT_TRUE(shown == drawn(direct));
    EXPECT_NE(std::count(shown.begin(), shown.end(), 0), (std::ptrdiff_t)shown.size());  // not black
  }
  SetTexture(nullptr);
}

// Idle, the texture maker lets its context go; the next picture makes it again, and what either
// context made draws in the window's as a picture made there does.
TEST_F(TextureGL, TheTextureMakerLetsItsContextGoWhenIdleAndMakesItAgain) {
  ASSERT_TRUE(GLWorkerRunning());
  if (strcmp(SDL_GetCurrentVideoDriver(), "x11") != 0) GTEST_SKIP() << "the context is kept off X11";
  CountedMakes made;
  const Bytes pictures[] = {EncodePng(300, 200, PNG_COLOR_TYPE_RGB_ALPHA, 8, Gradient(300, 200, 4)),
                            EncodeJpeg(301, 150, 3, Gradient(301, 150, 3))};
  made.files["before.png"] = made.files["direct_before.png"] = pictures[0];
  made.files["after.jpg"] = made.files["direct_after.jpg"] = pictures[1];
  CreateAllTextures();
  SetGLWorkerIdleRelease(0);
  const auto makeOnWorker = [&](const char* name) {
    Texture* t = FindTexture(name);
    PrefetchTexture(t);
    while (PendingTexturePrefetches() > 0) {
      PumpTexturePrefetches(ClockMilliseconds() + 2);
      std::this_thread::yield();
    }
    EXPECT_TRUE(t->IsLoaded());
    while (GLWorkerHoldsContext()) std::this_thread::yield();  // let go once idle
  };
  makeOnWorker("before.png");
  makeOnWorker("after.jpg");
  SetGLWorkerIdleRelease(1000);
  EXPECT_EQ(made.started, 2);
  EXPECT_EQ(made.created, 0);
  const auto drawn = [&](const char* name) {
    Texture* t = FindTexture(name);
    glClear(GL_COLOR_BUFFER_BIT);
    SetTexture(t);
    DrawWhole({320, 240}, {(float)t->imageWidth * 2, (float)t->imageHeight * 2});
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    return ReadScreen();
  };
  EXPECT_TRUE(drawn("before.png") == drawn("direct_before.png"));
  EXPECT_TRUE(drawn("after.jpg") == drawn("direct_after.jpg"));
  EXPECT_FALSE(drawn("before.png") == drawn("after.jpg"));
  SetTexture(nullptr);
}

// A load given up while its texture is being made off the frame thread, by FreeUpload or by
// dropping the load, leaves no texture behind once the make is over.
TEST_F(TextureGL, ATextureGivenUpWhileMadeOffTheFrameThreadIsDeleted) {
  ASSERT_TRUE(GLWorkerRunning());
  CountedMakes made;
  made.files["big.png"] = EncodePng(400, 300, PNG_COLOR_TYPE_RGB_ALPHA, 8, Gradient(400, 300, 4));
  const struct {
    const char* what;
    bool freeUpload;
  } giveUps[] = {{"FreeUpload", true}, {"the load dropped", false}};
  for (const auto& g : giveUps) {
    SCOPED_TRACE(g.what);
    Texture* t = RegisterTexture("big.png");
    made.started = 0;
    TextureLog log;
    // The maker's thread held up until the load gives up, so its texture is not made before then.
    std::promise<void> go;
    PostGLJob([held = go.get_future().share()] { held.wait(); });
    auto load = std::make_unique<StagedTextureLoad>(t);
    while (made.started == 0) {
      ASSERT_FALSE(load->StepInBackground());
      std::this_thread::yield();
    }
    EXPECT_FALSE(load->StepInBackground());
    go.set_value();
    if (g.freeUpload) {
      load->FreeUpload();
      load.reset();
    } else {
      load.reset();
      while (log.Starting("Textures: given up").empty()) {
        MainRenderer->EndFrame();  // a frame's end deletes what nobody will take
        std::this_thread::yield();
      }
    }
    const auto given = log.Starting("Textures: given up #");
    ASSERT_EQ(given.size(), 1u);
    const GLuint name = (GLuint)std::stoul(given[0].substr(std::string("Textures: given up #").size()));
    EXPECT_EQ(glIsTexture(name), GL_FALSE);
    EXPECT_TRUE(log.Starting("Textures: made").empty());
    EXPECT_FALSE(t->IsLoaded());
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
  }
  // The record loads as before.
  SetTexture(RegisterTexture("big.png"));
  EXPECT_TRUE(RegisterTexture("big.png")->IsLoaded());
  SetTexture(nullptr);
}

TEST_F(TextureGL, MapWaterDrawsAndRebuildsItsMesh) {
  RegisterMapWaterShader();
  g_shaderHost.ReleaseShaders();
  LoadDataShaders();
  ASSERT_GE(g_shaderHost.FindShader("water_low"), 0);
  files.files["mapwater_water.png"] = HalvesPng(16, 16, 0x2040FFFF, 0x2040FFFF);
  files.files["mapwater_bottom.png"] = HalvesPng(16, 16, 0x806020FF, 0x806020FF);
  files.files["00_swarm1_00.png"] = HalvesPng(16, 16, 0xFFFFFF00, 0xFFFFFF00);  // the other 29 are missing
  CreateAllTextures();
  LoadMapWaterTextures();
  ASSERT_TRUE(mapWater.water && mapWater.water->IsLoaded());
  EXPECT_EQ(mapWater.swarm[1], nullptr);
  DrawMapWater(Color(1, 1, 1, 1), 0, 10);
  EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
  EXPECT_EQ(mapWater.columns, 8);  // 640 x 480: int(4 / 3 x 6)
  EXPECT_NE(mapWater.vertexBuffer, 0u);
  const auto p = ReadPixel(320, 240);
  EXPECT_GT(p[0] + p[1] + p[2], 0);  // something was drawn over the black
  const uint32_t oldBuffer = mapWater.vertexBuffer;
  LoadMapWaterTextures();  // forgets the mesh, giving its buffers back
  EXPECT_EQ(mapWater.vertexBuffer, 0u);
  EXPECT_EQ(glIsBuffer(oldBuffer), GL_FALSE);
  ReleaseMapWaterTextures();
  EXPECT_FALSE(mapWater.water->IsLoaded());
  SetTexture(nullptr);
}

// The swarm's frames share frame 0's texture: each draw shows its own frame's pixels, the same as
// a texture made from that frame's file.
TEST_F(TextureGL, MapWaterSwarmFramesShareOneTexture) {
  RegisterMapWaterShader();
  g_shaderHost.ReleaseShaders();
  LoadDataShaders();
  files.files["mapwater_water.png"] = HalvesPng(16, 16, 0x20408040, 0x20408040);
  files.files["mapwater_bottom.png"] = HalvesPng(16, 16, 0x806020FF, 0x806020FF);
  const Bytes first = HalvesPng(16, 16, 0xFF0000FF, 0xFF0000FF);
  const Bytes second = HalvesPng(16, 16, 0x00FF00FF, 0x0000FFFF);
  files.files["00_swarm1_00.png"] = first;
  files.files["00_swarm1_01.png"] = second;  // frame 2 on are missing
  CreateAllTextures();
  LoadMapWaterTextures();
  ASSERT_TRUE(mapWater.swarm[0] && mapWater.swarm[0]->IsLoaded());
  ASSERT_NE(mapWater.swarm[1], nullptr);
  EXPECT_FALSE(mapWater.swarm[1]->IsLoaded());
  auto drawFrame = [](int frame) {
    mapWater.swarmFrame = frame;
    glClear(GL_COLOR_BUFFER_BIT);
    DrawMapWater(Color(1, 1, 1, 1), 0, 10);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    return std::array{ReadPixel(100, 100), ReadPixel(500, 300)};
  };
  const auto shownFirst = drawFrame(0);
  const auto shownSecond = drawFrame(1);
  EXPECT_NE(shownFirst, shownSecond);
  EXPECT_EQ(drawFrame(2), shownSecond);  // a missing frame keeps the pixels shown
  EXPECT_EQ(drawFrame(0), shownFirst);
  // The same pixels as a texture of its own.
  files.files["00_swarm1_00.png"] = second;
  ReleaseMapWaterTextures();
  LoadMapWaterTextures();
  EXPECT_EQ(drawFrame(0), shownSecond);
  ReleaseMapWaterTextures();
  SetTexture(nullptr);
}
