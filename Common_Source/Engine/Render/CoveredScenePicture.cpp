#include "Engine/Render/CoveredScenePicture.h"

#include <utility>

#include "Engine/Render/CachedLayer.h"
#include "Engine/Render/DrawHelpers.h"
#include "Engine/Render/ShaderHost.h"
#include "Engine/Texture/Texture.h"

namespace {
// The same calls and colours: only the vertices' places and texture coordinates differ.
bool SameCallsAndColours(const LayerRecord& now, const LayerRecord& held) {
  if (!SameLayerCalls(now, held)) return false;
  for (size_t i = 0; i < now.vertices.size(); ++i) {
    const Vertex &a = now.vertices[i], &b = held.vertices[i];
    if (a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a) return false;
  }
  return true;
}
}  // namespace

CoveredScenePicture::CoveredScenePicture() = default;
CoveredScenePicture::~CoveredScenePicture() { CachedLayer::LetGoOfTargets(this); }

void CoveredScenePicture::Forget() {
  holds_ = false;
  topCopied_ = false;
  held_.Clear();
  held_.valid = false;
  heldState_.clear();
}

void CoveredScenePicture::Release() {
  Forget();
  CachedLayer::RetireTarget(texture_);
  CachedLayer::LetGoOfTargets(this);
}

bool CoveredScenePicture::Prepare() {
  Renderer* r = MainRenderer;
  if (!r || !CachedLayer::allowed || !r->KeepsLayers()) return false;
  const int width = r->GetWidth(), height = r->GetHeight();
  return CachedLayer::PrepareTarget(*r, texture_, width, height, this);
}

bool CoveredScenePicture::Update(const std::function<void()>& draw) {
  Renderer& r = *MainRenderer;
  if (!CachedLayer::allowed || !r.KeepsLayers() || g_shaderHost.defaultShaderId < 0) {
    Release();
    draw();
    return false;
  }
  const std::vector<uint8_t> state = LayerStartState(r);
  const LayerStart start = LayerStart::Current();
  now_.Clear();
  const Renderer::LayerRecording recorded = r.RecordLayer(now_, draw);
  now_.valid = recorded == Renderer::kLayerKept;
  start.Restore(r);
  const bool same = now_.valid && held_.valid && state == heldState_ && SameCallsAndColours(now_, held_);
  if (holds_ && same) {
    // The device where drawing it would have left it, as after a frame that draws it.
    ReplayLayer(r, now_, 0, now_.ops.size(), false);
    return true;
  }
  const int width = r.GetWidth(), height = r.GetHeight();
  if (same && topCopied_) {
    // The held record again, so that the bottom half goes with the top one copied last frame.
    ReplayLayer(r, held_, 0, held_.ops.size(), true);
    CopyHalf(false);
    topCopied_ = false;
    holds_ = true;
    ++redraws_;
    return true;
  }
  // Drawn as it now stands; kept once it repeats. The frame where it changes (a pop-up come to
  // rest, doing its own first work) draws it directly, and the next two copy it, half the window
  // each: a copy costs the frame thread what drawing those pixels does.
  ReplayLayer(r, now_, 0, now_.ops.size(), true);
  topCopied_ = false;
  if (same && !CachedLayer::MakeTarget(r, texture_, width, height, this)) {
    Release();
    return false;
  }
  if (same) {
    CopyHalf(true);
    topCopied_ = true;
  }
  std::swap(held_, now_);
  heldState_ = state;
  heldStart_ = start;
  holds_ = false;
  return false;
}

void CoveredScenePicture::CopyHalf(bool top) {
  Renderer& r = *MainRenderer;
  const int height = r.GetHeight(), topRows = height / 2;
  // Rows count from the window's bottom.
  if (top)
    r.CopyFramebufferRect(texture_.get(), 0, height - topRows, r.GetWidth(), topRows);
  else
    r.CopyFramebufferRect(texture_.get(), 0, 0, r.GetWidth(), height - topRows);
  // Copying binds the texture: back to what the drawing helpers think is bound.
  r.BindTexture(BoundTexture);
}

void CoveredScenePicture::Blit() {
  if (!holds_ || !texture_) return;
  Renderer& r = *MainRenderer;
  CachedLayer::Blit(r, texture_.get());
  // Back to where the layer started, then through its state changes.
  heldStart_.Restore(r);
  ReplayLayer(r, held_, 0, held_.ops.size(), false);
}
