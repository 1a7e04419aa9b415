#pragma once
// Bottom layers of a screen that stay the same from frame to frame, kept in a window-sized
// texture and then put on the screen as one opaque quad. A live layer: recorded every frame and
// compared, so that any change shows at once (CoveredScenePicture, by contrast, holds a still
// picture of a covered scene).
//
// Each Draw records what the layer hands the renderer (state, bound textures, matrices, vertex
// data) and the draw state it starts from, without drawing. When the record equals the last
// frame's, the texture is drawn (and the layer's state changes are applied, so later drawing
// starts from the same state as it would have). When it differs, the layer is drawn on the screen
// as recorded; when the same record then comes twice in a row, it is drawn on the screen and the
// screen copied into the texture. Everything is drawn on the window itself (the software
// rasterizer gives a texture target other bytes at triangle edges), so the texture holds exactly
// what direct drawing shows. A layer that animates costs only the recording.
//
// The drawing code may mark where steady parts end (MarkSteadyPart: the board's cells under its
// idling chips). The part before the last mark that precedes the first change gets a texture of
// its own: while the rest changes, the rest is drawn over it; when only the vertices of some
// draws changed (a chip idling), only the areas around them are drawn again and copied back.
// While that goes on, the part before the last mark (the board, the HUD and a tutorial's shade
// under its moving character) gets a texture too once an area changes only after it: such an
// area is drawn again from it and the calls after the mark alone; the others bring it up to date.
// At most half the window is copied into a texture in one frame (each copy costs the rasterizer
// what drawing those pixels does): the steady part's texture is filled in two frames in a row
// that draw the same steady part (the rest drawn directly), then the full texture's top half,
// and in the next frame its bottom half, drawn again from the steady part's texture. (Only a
// frame that makes the texture of the part before the last mark for an area that keeps changing
// after it copies the window twice: the full texture too, so the next frames update both by area.)
// The full texture is put on the screen only around the areas drawn again, and an area that
// moves frame after frame is not copied back into it: it is drawn again in the next frame
// anyway (and copied back once it comes to rest). The same holds for the texture of the part
// before the last mark (a chip pulsing under the character): where it lags behind, the areas
// are drawn from the steady part's texture instead. An area drawn from that texture leaves out
// what the areas drawn in full cover, and an area drawn in full what those drawn in full before
// it covered. Only the draws that reach an area are sent for it (each draw after a change of
// texture, blend or matrix costs the software rasterizer a copy of its whole draw state). At most
// a share of the window is copied back in one frame (a copy costs what drawing the pixels once
// does); the other areas lag behind a frame more. Areas take whole 4x4 blocks of the window,
// and each piece of a texture goes on the screen as one triangle clipped to it: the software
// rasterizer shades a block twice where two draws or a quad's two triangles share it. When more
// areas change than are drawn again one by one (a chain taken, the board settling, with the
// places that lag behind), or drawing them one by one sends more draws while drawing the calls
// after the steady part shades at most half the window more, and no texture of the part before
// the last mark is in use, the calls after the steady part are drawn once over its texture
// instead, and the areas copied back.
//
// Anything that changes the layer's pixels is part of the comparison: its calls and vertices, the
// texture names it binds, every texture upload or render on the device (a counter of the GL
// renderer), the window size and the starting state (matrices, blend, scissor, bound texture). A
// layer that reads the screen, renders to a texture or makes one is drawn directly that time.
// With a renderer that keeps no layers (tests' recording renderers) it draws directly. Everything
// the layer draws must go through the renderer: a layer found driving the device itself is drawn
// directly from then on. A program of the layer's own (the map water) goes through a custom draw
// (Renderer::DrawCustom): compared by its key, it changes the area of the scissor it draws in.
// Areas drawn again cut the calls' own scissors to them.
//
// A layer without marks may be drawn again by area from the cleared screen (redrawFromClear):
// then it needs the full texture alone.
//
// The recording, comparing and playing back are LayerRecord's; the device steps (recording,
// copying the screen, counting texture changes) the renderer's.
//
// The layer must be the first thing drawn after the screen is cleared: the copies take the
// screen as it is, and the texture replaces whatever is under it.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Engine/Render/LayerRecord.h"
#include "Platform/Types.h"

class Renderer;
struct Texture;

class CachedLayer {
 public:
  CachedLayer();
  ~CachedLayer();
  CachedLayer(const CachedLayer&) = delete;
  CachedLayer& operator=(const CachedLayer&) = delete;

  void Draw(const std::function<void()>& draw);
  // Called by the drawing code while a cached layer draws (nothing otherwise): what it drew so
  // far changes less often than what follows (the board's cells under its idling chips). That
  // part gets a texture of its own, used while the rest changes. Of several marks, the last one
  // before the first change is used.
  static void MarkSteadyPart();
  // The next Draw records afresh and draws directly.
  void Invalidate();
  // Frees the textures (before the renderer goes); the next Draw makes them again.
  void Release();
  // Asks for the full texture when there is none of the window's size (PrepareTarget; the next
  // Draw then draws directly); true when it asked for one. As CoveredScenePicture::Prepare:
  // ahead of the frame that first copies into it.
  bool Prepare();
  // Ahead of the layer's first frames, in steps of a loader. MakeTexture asks for one of the
  // textures its first copies of the window fill (PrepareTarget: making one on the frame thread
  // costs a few ms, the memory's first touch), and says whether it asked: called until it says
  // no (a layer drawn again from the clear: the full one alone). With `upper`, the texture of
  // the part before a second mark too (a tutorial's shade under its moving character). WarmUp
  // puts the full one on the screen as the layer does, within a 4x4 corner of the screen as it
  // stands (the next frame's clear covers it): the software rasterizer builds the code of that
  // draw then (several ms, once a run), not in the layer's first frames. Neither does anything
  // where the layer draws directly.
  bool MakeTexture(bool upper = false);
  void WarmUp();

  Color clearColour{0, 0, 0, 1};  // what the screen is cleared to before the layer
  bool enabled = true;
  // On: while the layer sets no marks, areas that changed are drawn again over the screen as it
  // was cleared before the layer (nothing else is drawn there first), not from a texture of a
  // steady part.
  bool redrawFromClear = false;
  // Off: every cached layer of the run draws directly (to compare or measure without them).
  static bool allowed;
  // On: every frame that came from a texture is drawn again directly over it, and the pixels
  // compared; a difference is logged ("Cached layer: N pixels differ from drawing directly").
  static bool check;

  // What each Draw did.
  enum Outcome { kNone, kDirect, kRendered, kReused, kUpdated, kSteadyReused };
  Outcome LastOutcome() const { return last_; }
  struct Counts {
    uint32_t direct = 0, rendered = 0, reused = 0, updated = 0, steady = 0;
  };
  const Counts& Stats() const { return counts_; }
  // The window's pixels the last Draw copied into its textures.
  uint64_t LastCopiedPixels() const { return copiedPixels_; }

  // A window-sized texture for copies of the screen, in the window's byte order (kept when it has
  // the size); false when the device made none. A let-go one of the size is taken first, then one
  // `owner` asked for ahead (waited for when not made yet).
  static bool MakeTarget(Renderer& r, std::unique_ptr<Texture>& target, int width, int height,
                         const void* owner = nullptr);
  // Ahead of MakeTarget, for `owner` (a layer's texture: one on its way each): where the renderer
  // makes textures off the frame thread, one is started there and kept for it (the frame does not
  // touch its memory); else as MakeTarget. False when `target` fits or one is on its way for
  // `owner` already.
  static bool PrepareTarget(Renderer& r, std::unique_ptr<Texture>& target, int width, int height, const void* owner);
  // What `owner` asked for ahead and did not take is kept as a let-go texture.
  static void LetGoOfTargets(const void* owner);
  // Whether `target` is such a texture already.
  static bool FitsTarget(const Texture* target, int width, int height);
  // Lets go of such a texture (a layer released as its scene leaves): it is kept a while for the
  // next one of the window's size, which MakeTarget then takes instead of making one. Freeing a
  // window-sized texture costs the frame thread 1-2 ms at the next clear, making one 2-5 ms (the
  // memory's first touch); a scene's first frames can spare neither.
  static void RetireTarget(std::unique_ptr<Texture>& target);
  // Once a frame: frees at most one kept texture, one of another size than the window first, else
  // one unused for kRetiredFrames calls. With `all`, every one (before the renderer goes).
  static void FreeRetiredTargets(bool all = false);
  static size_t RetiredTargets();
  static constexpr int kRetiredFrames = 120;
  // Such a copy on the whole window, texel for pixel and unblended (the matrices, blend and bound
  // texture left set for it).
  static void Blit(Renderer& r, Texture* texture);

 private:
  struct Frame;  // one Draw's working values
  std::vector<uint8_t> StartState(Renderer& r) const;
  static void BlitIn(Renderer& r, Texture* texture, const FloatRect& box, int halvings = 2);
  static void BlitAround(Renderer& r, Texture* texture, const std::vector<FloatRect>& areas);
  bool Keeps(Renderer& r) const;
  void LetGoOfOwn();
  void Count(Outcome outcome);
  bool DrawSteady(Frame& f);
  void RenderFull(Frame& f);
  void DrawFull(Frame& f);
  void UpdateFull(Frame& f);
  size_t AddLagging(Frame& f);
  bool CatchUpFull(Frame& f, bool upperHeld);
  bool AreasCostMore(Frame& f, size_t steadyEnd) const;
  void DrawOverSteady(Frame& f, const std::function<bool(size_t, const FloatRect&)>& leave);
  void DrawAreas(Frame& f, size_t steadyEnd, size_t upperEnd, bool upper,
                 const std::function<bool(size_t, const FloatRect&)>& leave);
  void CopyScreen(Frame& f, Texture* texture, const FloatRect* area, Texture* bindAfter);
  void Check(Frame& f);

  LayerRecord current_, previous_;
  bool fullHolds_ = false;    // full_ holds the previous record's pixels
  bool steadyHolds_ = false;  // steady_ holds the pixels of the calls before steadySplit_
  bool steadyHalf_ = false;   // steady_ holds them in the window's top half only
  bool halfLags_ = false;     // full_ was made in the last frame but for the window's bottom half
  LayerSplit steadySplit_;
  uint64_t changesSeen_ = 0;  // the renderer's texture change count when the last Draw ended
  bool upperHolds_ = false;   // upper_ holds the pixels of the calls before upperSplit_
  bool wantUpper_ = false;    // an area changed only after the last mark: upper_ is worth making
  LayerSplit upperSplit_;
  std::vector<FloatRect> stale_;  // where full_ lags behind the previous record (it moved on there)
  std::vector<FloatRect> upperStale_;  // where upper_ lags behind (what changed under it kept moving)
  std::vector<FloatRect> moved_;  // the areas that changed in the previous frame
  std::unique_ptr<Texture> full_, steady_, upper_;
  Outcome last_ = kNone;
  uint32_t trimmed_ = 0;  // the outcomes (bits) after which the heap went back since full_ was made
  const Texture* trimmedFor_ = nullptr;
  Counts counts_;
  uint64_t copiedPixels_ = 0;
};
