/*
 * Default behaviour for every renderer: most operations do nothing or report no support (Init
 * false, CreateTexture -1, a 1 by 1 size, no kept layers). DrawCustom flushes and then runs the
 * caller's draw directly. RecordLayer lends a LayerRecorder through MainRenderer while `draw`
 * runs, then restores the previous renderer. PackColorBytes converts a colour to clamped bytes for
 * the PackColor implementations.
 */
#include "Engine/Render/Renderer.h"

#include "Engine/Render/LayerRecord.h"

Renderer::~Renderer() = default;
bool Renderer::Init() { return false; }
void Renderer::Release() {}
void Renderer::Clear(const Color*) {}
void Renderer::BeginFrame() {}
void Renderer::EndFrame() {}
void Renderer::BindTextureUnit(Texture*, int) {}
void Renderer::BindTexture(Texture*) {}
int32_t Renderer::CreateTexture(int, int, const void*, int, int, int) { return -1; }
bool Renderer::UploadTextureRows(int32_t, int, int, int, const void*, int) { return false; }
std::shared_ptr<TextureMake> Renderer::StartTextureMake(int, int, std::shared_ptr<const uint8_t[]>, int, int, int) {
  return nullptr;
}
bool Renderer::TextureMakeDone(const TextureMake&) { return true; }
int32_t Renderer::TakeMadeTexture(TextureMake&) { return -1; }
void Renderer::DropTextureMake(TextureMake&) {}
void Renderer::ExpectTextureMakes() {}
void Renderer::DeleteTexture(Texture*) {}
bool Renderer::SupportsNpot() { return false; }
void Renderer::SetFullViewport() {}
int Renderer::GetWidth() { return 1; }
int Renderer::GetHeight() { return 1; }
void Renderer::CopyScreenToTexture(int, int, int, bool) {}
void Renderer::Flush() {}
bool Renderer::KeepsLayers() { return false; }
void Renderer::CopyFramebufferRect(Texture*, int, int, int, int) {}
std::vector<uint8_t> Renderer::ReadFramebuffer(int, int) { return {}; }
void Renderer::SetTextureNearest(bool) {}
uint64_t Renderer::TextureChanges() const { return 0; }

void Renderer::DrawCustom(const CustomDrawKey&, const std::function<void()>& draw) {
  // Flushed first so held-back draws are on the device before `draw` drives it; an empty function
  // only flushes.
  Flush();
  if (draw) draw();
}

Renderer::LayerRecording Renderer::RecordLayer(LayerRecord& record, const std::function<void()>& draw) {
  // The drawing code reaches the renderer through the global; it is this renderer's to lend.
  LayerRecorder recorder(record, *this);
  Renderer* const drawing = MainRenderer;
  MainRenderer = &recorder;
  draw();
  MainRenderer = drawing;
  // The recorder stops keeping the record once a call went through to the device, such as a render
  // to texture.
  return recorder.Kept() ? kLayerKept : kLayerNotKept;
}

void PackColorBytes(uint8_t out[4], const Color& color) {
  // Out-of-range channels (fades overshooting, additive tints) would be undefined behaviour in a
  // plain float-to-byte conversion; clamping keeps in-range values exactly truncated.
  const float c[4] = {color.r, color.g, color.b, color.a};
  for (int i = 0; i < 4; ++i) {
    float v = c[i] * 255.0f;
    // 0.5 gives 127.5, truncated to 127; 1.2 gives 306, clamped to 255; -0.1 gives 0; NaN fails
    // both tests and gives 0.
    out[i] = v >= 255.0f ? 255 : (v > 0.0f ? (uint8_t)v : 0);
  }
}
