#pragma once
// What scenes, controls, fonts and effects call instead of the renderer: a small program-wide
// draw state, lazy texture binding, and quads, lines and triangle lists in screen pixels
// (origin top-left, z = 2.0).
#include <cstdint>
#include <vector>

#include "Engine/Math/MathUtil.h"  // ScreenWidth, ScreenHeight
#include "Engine/Math/Matrix4.h"
#include "Engine/Math/Vec3.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/Vertex.h"
#include "Engine/Texture/TextureBinding.h"  // BoundTexture, TextureWrapMode, SetTexture
#include "Platform/Types.h"

struct Texture;

// ---- Draw state ----
// MainRenderer (Renderer.h) and the bound texture (TextureBinding.h) are part of it.
extern Matrix4 ViewMatrix, ModelMatrix, SavedModelMatrix, ProjectionMatrix;
// Triangles and draws that reached the device (the frame resets them); the GL back end counts a
// batch of many quads as one draw.
extern uint32_t TriangleCount, DrawCallCount;
extern int BlendSrc, BlendDst, PrevBlendSrc, PrevBlendDst;
extern bool RenderStateFlags[5];
extern int ColorMaskMode, DepthFuncMode;
extern int AuxStatePair[2];
extern FloatRect ScissorRect;  // equal corners: no scissor
extern int ShaderOverride;     // shader for the next draw only, -1 = none
extern Vertex* ScratchVertices;
extern size_t ScratchCapacity;

// One cached quad of text or sprites.
struct RenderCacheStruct {
  FloatRect rect;     // screen x0, y0, x1, y1
  FloatRect texRect;  // s0, t0, s1, t1
  float angle = 0.0f;  // degrees
  Color color;
};

// Blend modes of SetBlendMode.
enum BlendMode : int {
  kBlendModeAlpha = 0,
  kBlendModePremultiplied = 1,
  kBlendModePremultiplied2 = 2,
  kBlendModeAdditive = 3,
  kBlendModeCopy = 4,
  kBlendModeMultiply = 5,
  kBlendModeAlpha2 = 6,
};

// Sends the draws the renderer holds back to the device; before reading pixels or driving GL
// directly.
void FlushDrawing();

// Clips the following draws to r (screen pixels) at once; equal corners switch the clip off.
// Returns the clip it replaces, for the caller to put back.
FloatRect SetScissorRect(const FloatRect& r);

// ---- Set-up ----
bool InitRenderer();
void SetupScreenProjection();
Matrix4 ScreenProjection(float width, float height);
void ResetDrawState();
void ApplyDrawState();

// ---- State ----
void PushTransform(const Matrix4* m);  // one level: a second push overwrites the save slot
void PopTransform();
void SetBlendMode(int mode);
// Puts back the blend pair the last SetBlendMode replaced (one level).
void RestoreBlend();
// Whether the current pair is the alpha blend (source alpha, one minus source alpha).
bool AlphaBlendOn();
// The blend pair of a mode.
void BlendPairForMode(int mode, int& src, int& dst);
// True when a draw in this blend mode whose vertex alpha byte is `alpha` leaves every pixel as
// it was (alpha 0 under the alpha or additive modes), so it can be left out.
bool DrawsNothing(int blendMode, uint8_t alpha);
// The shader the next draw uses (override, multiply for (4, 0), else default).
int ChooseShader();

// ---- Drawing ----
// A quad of a stand-alone picture given in one colour covers only the picture's visible box and
// the texel beside it (linear filtering reaches no further) when clear texels change nothing (see
// ClearTexelsChangeNothing); one of an atlas sprite, the visible 4x4 cells of its page's part.
void DrawQuad(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, const FloatRect& tex,
              const Color& c0, const Color& c1, const Color& c2, const Color& c3);
void DrawQuadCentered(const Vec2& centre, const Vec2& size, const FloatRect& tex, const Color& color);
// True when a texel of alpha 0 leaves the pixel under it as it was: the source factor is its
// alpha (the alpha and additive blends) and the default program draws.
bool ClearTexelsChangeNothing(int blendSrc, int shaderOverride);
// Cuts an upright rectangle (p0 top-left, p1 top-right, p2 bottom-left, p3 opposite) showing the
// image part `tex` down to where it shows `part` (image units). False when nothing is cut (nor is a
// turned quad); `empty` when none of it shows `part`.
bool TrimQuadToPart(Vec3& p0, Vec3& p1, Vec3& p2, Vec3& p3, FloatRect& tex, const FloatRect& part, bool& empty);
// The pixels of the textured rectangle `rect` (showing `tex`) that lie in `clip` and on screen, as
// the quad over `rect` would draw them (screen pixels). They are drawn as one triangle twice the
// rectangle's size cut by the scissor: the software rasterizer shades the 4x4 blocks a quad's
// diagonal crosses once for each of its triangles. Under a model transform the quad is drawn,
// clipped to `clip`. The scissor is put back after.
void DrawRectInClip(const FloatRect& rect, const FloatRect& clip, const FloatRect& tex, const Color& color);
// The whole pixels whose centres lie in `rect` (left and top edges in, right and bottom out, as the
// rasterizer fills), within `clip` and the screen; empty corners when none.
FloatRect PixelsCoveredIn(const FloatRect& rect, const FloatRect& clip);
void DrawScreenQuad(const Vec2& centre, const Color& color);
// Corners in strip order: top-left, top-right, bottom-left, bottom-right.
void DrawQuadRotated(const Vec2& centre, const Vec2 corners[4], float angleDegrees,
                     const FloatRect& tex, const Color& color, float z);
void DrawLine(const Vec3& from, const Vec3& to, const Color& color, float width);
void DrawRectFrame(const Vec2& minCorner, const Vec2& maxCorner, const Color& color, float width);
void DrawRenderCache(const std::vector<RenderCacheStruct>& quads, const Vec2& texScale);
void DrawTriangleList(const Vertex* vertices, int count);
// The part of `rect` swept by a hand turning from 12 o'clock through `fraction` of a turn
// (clockwise when `clockwise`).
void DrawRadialFill(const FloatRect& rect, bool clockwise, const FloatRect& tex, const Color& color,
                    float fraction);
// The vertices DrawRadialFill draws (for tests and batching).
std::vector<Vertex> BuildRadialFill(const FloatRect& rect, bool clockwise, const FloatRect& tex,
                                    const Color& color, float fraction);
