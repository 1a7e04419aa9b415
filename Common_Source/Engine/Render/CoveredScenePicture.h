#pragma once
// A still picture of the scene beneath a pop-up at rest, with its veil: taken once and put on the
// screen while the scene stands, its idling skeletons held still. (CachedLayer, beside it, is a
// live layer: recorded every frame, compared, and drawn again where it changes.)
//
// Each Update records what the layer hands the renderer. When nothing is held, or the record
// differs from the held one, the layer is drawn on the screen; when the same record then comes
// twice in a row, it is drawn and the screen's top half copied into a window-sized texture, and
// in the next frame (the same again) that record is drawn once more and the bottom half copied:
// then it holds. While it holds, nothing is drawn, and Blit puts the texture on the screen.
// Held means the same calls (textures, state, matrices, the number of vertices), indices, vertex
// colours and start state (window size included): only the vertices' places and texture
// coordinates may differ. The skeletons idling beneath a pop-up (an avatar breathing, a
// sparkle's frames) are held still; a fade, a text of another length, a picture or a draw that
// comes or goes, a resize draws the layer again.
//
// Update must be the first thing drawn after the screen is cleared. A layer that makes a texture,
// reads the screen or renders to a texture is drawn directly (nothing held). With a renderer that
// keeps no layers, or cached layers not allowed, Update draws directly.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Engine/Render/LayerRecord.h"

class Renderer;
struct Texture;

class CoveredScenePicture {
 public:
  CoveredScenePicture();
  ~CoveredScenePicture();
  CoveredScenePicture(const CoveredScenePicture&) = delete;
  CoveredScenePicture& operator=(const CoveredScenePicture&) = delete;

  // True when the texture holds the layer (it may have been drawn on the screen too): Blit
  // stands for it this frame. False when it was drawn directly and nothing is held.
  bool Update(const std::function<void()>& draw);
  // Asks for the texture when there is none of the window's size (CachedLayer::PrepareTarget:
  // made off the frame thread where the renderer can); true when it asked for one. Making a
  // window-sized texture touches its memory afresh (a few ms): done ahead, the frame that first
  // fills it only copies.
  bool Prepare();
  // Nothing held: the next Update draws again (the texture is kept).
  void Forget();
  // The held picture on the whole window, then the layer's own state changes, so that what
  // follows starts where it would have. Through MainRenderer (a cached layer may record it).
  void Blit();
  // Frees the texture; the next Update draws again.
  void Release();

  // How many times the texture was filled with the layer (the first, or a change come to rest).
  uint32_t Redraws() const { return redraws_; }

 private:
  void CopyHalf(bool top);

  LayerRecord held_, now_;
  std::vector<uint8_t> heldState_;  // the start state and window size the held record began from
  LayerStart heldStart_;
  bool holds_ = false;
  bool topCopied_ = false;  // the texture's top half holds held_, its bottom half not yet
  std::unique_ptr<Texture> texture_;
  uint32_t redraws_ = 0;
};
