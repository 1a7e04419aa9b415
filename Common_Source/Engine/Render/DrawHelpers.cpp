/*
 * Keeps the draw state shared by the engine's drawing code (matrices, blend pair, render flags,
 * scissor, shader override) in globals, mirrors changes to MainRenderer, and builds quads, lines,
 * rectangle fills and radial fills as vertex arrays handed to it. InitRenderer runs first: it
 * initialises the renderer, sets the screen projection from its size and pushes the reset state.
 * The drawing helpers read the globals (BoundTexture, BlendSrc, ShaderOverride, ModelMatrix) at
 * the moment of the call, and put ShaderOverride back to -1 once they have drawn or skipped an
 * invisible quad. One-colour quads are trimmed to the texels their texture shows, so fewer pixels
 * are shaded.
 */
#include "Engine/Render/DrawHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Engine/Render/RendererGLDesktop.h"
#include "Engine/Render/ShaderHost.h"
#include "Engine/Texture/Texture.h"

// ---- Draw state ----

namespace {
// The desktop GL renderer that MainRenderer points at from the start; it has static storage, so it
// lives for the whole run.
RendererGLDesktop g_desktopRenderer;
constexpr float kDegToRad = 0.017453292f;
}  // namespace

// Only FlushDrawing and SetScissorRect test it for null before use.
Renderer* MainRenderer = &g_desktopRenderer;
Matrix4 ViewMatrix, ModelMatrix, SavedModelMatrix, ProjectionMatrix;
uint32_t TriangleCount = 0, DrawCallCount = 0;
// The Prev pair holds the pair in force before the last SetBlendPair, one level deep, for
// RestoreBlend.
int BlendSrc = 0, BlendDst = 0, PrevBlendSrc = 0, PrevBlendDst = 0;
bool RenderStateFlags[5] = {false, false, false, false, false};
int ColorMaskMode = 0, DepthFuncMode = 0;
int AuxStatePair[2] = {0, 0};
// The scissor in force; SetScissorRect hands the renderer a pointer to this global, not to its own
// argument.
FloatRect ScissorRect;
// -1 lets ChooseShader pick from the blend pair; any other value is used for the next draw only.
int ShaderOverride = -1;
// Grown by DrawRenderCache to the largest count it has needed, never shrunk.
Vertex* ScratchVertices = nullptr;
size_t ScratchCapacity = 0;

void FlushDrawing() {
  if (MainRenderer) MainRenderer->Flush();
}

// ---- Set-up ----

Matrix4 ScreenProjection(float width, float height) {
  // Orthographic, in the usual glOrtho layout with the translation in m[12..14]: x 0..width maps
  // to -1..1 and y 0..height to 1..-1 (top-left origin, y down). Depth runs from near -10 to far
  // 100, so the helpers' z of 2 lands at -94/110.
  Matrix4 p;
  for (float& v : p.m) v = 0.0f;
  p.m[0] = 2.0f / width;
  p.m[5] = -2.0f / height;
  p.m[10] = -2.0f / 110.0f;
  p.m[12] = -1.0f;
  p.m[13] = 1.0f;
  p.m[14] = -90.0f / 110.0f;
  p.m[15] = 1.0f;
  return p;
}

// Refreshes the screen size that PixelsCoveredIn and DrawScreenQuad clamp to and centre on; it
// needs calling again after the window's size changes.
void SetupScreenProjection() {
  ScreenWidth = (float)MainRenderer->GetWidth();
  ScreenHeight = (float)MainRenderer->GetHeight();
  ProjectionMatrix = ScreenProjection(ScreenWidth, ScreenHeight);
}

static void SetBlendPair(int src, int dst) {
  // Saved before overwriting: a second call before RestoreBlend replaces the saved pair.
  PrevBlendSrc = BlendSrc;
  PrevBlendDst = BlendDst;
  BlendSrc = src;
  BlendDst = dst;
  MainRenderer->SetBlendFunc(src, dst);
}

// The renderer must be up before its size can set the projection, and the state is reset before
// ApplyDrawState pushes it to the device.
bool InitRenderer() {
  if (!MainRenderer->Init()) return false;
  // ResetDrawState sets the same pair again, so after InitRenderer the pair saved for RestoreBlend
  // is the alpha pair too.
  SetBlendPair(kBlendSrcAlpha, kBlendOneMinusSrcAlpha);
  SetupScreenProjection();
  ResetDrawState();
  ApplyDrawState();
  return true;
}

// Sets the globals only, except the blend pair, which goes to the renderer at once; ApplyDrawState
// pushes the rest. The scissor is left as it is.
void ResetDrawState() {
  ViewMatrix.SetIdentity();
  ModelMatrix.SetIdentity();
  ProjectionMatrix = ScreenProjection(ScreenWidth, ScreenHeight);
  const bool flags[5] = {false, false, false, true, false};  // only blending on
  std::memcpy(RenderStateFlags, flags, sizeof(flags));
  TextureWrapMode = 0;
  ColorMaskMode = 3;
  AuxStatePair[0] = 7;
  AuxStatePair[1] = 1;
  DepthFuncMode = 4;
  SetBlendPair(kBlendSrcAlpha, kBlendOneMinusSrcAlpha);
}

// Sends every global state value to the renderer, so the device matches the globals; InitRenderer
// calls it right after ResetDrawState.
void ApplyDrawState() {
  Renderer* r = MainRenderer;
  for (int i = 0; i < 5; ++i) r->SetRenderState(i, RenderStateFlags[i]);
  r->SetViewMatrix(&ViewMatrix);
  r->SetModelMatrix(&ModelMatrix);
  r->SetProjectionMatrix(&ProjectionMatrix);
  r->SetTextureWrap(TextureWrapMode);
  r->SetColorMask(ColorMaskMode);
  r->SetBlendFunc(BlendSrc, BlendDst);
  r->SetAuxState(AuxStatePair[0], AuxStatePair[1]);
  // Goes through SetScissorRect, so a degenerate ScissorRect turns the scissor off instead of
  // being sent.
  SetScissorRect(ScissorRect);
}

FloatRect SetScissorRect(const FloatRect& r) {
  const FloatRect previous = ScissorRect;
  ScissorRect = r;
  if (Renderer* renderer = MainRenderer) {
    // Only a rect degenerate in both axes turns the scissor off; one with zero width but some
    // height is still sent and lets nothing through.
    if (r.x0 == r.x1 && r.y0 == r.y1)
      renderer->DisableScissor();
    else
      renderer->EnableScissor(&ScissorRect);
  }
  // Callers keep this and pass it back to restore, as DrawRectInClip does.
  return previous;
}

// ---- State ----

void PushTransform(const Matrix4* m) {
  // One level only: a nested PushTransform overwrites the saved matrix, so pushes do not nest.
  SavedModelMatrix = ModelMatrix;
  ModelMatrix = *m;
  MainRenderer->SetModelMatrix(&ModelMatrix);
}

void PopTransform() {
  ModelMatrix = SavedModelMatrix;
  MainRenderer->SetModelMatrix(&ModelMatrix);
}

void BlendPairForMode(int mode, int& src, int& dst) {
  static const int kPairs[7][2] = {
      {kBlendSrcAlpha, kBlendOneMinusSrcAlpha},  // 0 alpha
      {kBlendOne, kBlendOneMinusSrcAlpha},       // 1 premultiplied
      {kBlendOne, kBlendOneMinusSrcAlpha},       // 2 premultiplied
      {kBlendSrcAlpha, kBlendOne},               // 3 additive
      {kBlendOne, kBlendZero},                   // 4 copy
      {kBlendDstColor, kBlendZero},              // 5 multiply
      {kBlendSrcAlpha, kBlendOneMinusSrcAlpha},  // 6 alpha
  };
  // Modes outside 0..6 get zero for both factors.
  if (mode >= 0 && mode < 7) {
    src = kPairs[mode][0];
    dst = kPairs[mode][1];
  } else {
    src = dst = kBlendZero;
  }
}

void SetBlendMode(int mode) {
  int src, dst;
  BlendPairForMode(mode, src, dst);
  SetBlendPair(src, dst);
}

// Goes back one level only; a second call sets the same pair again.
void RestoreBlend() {
  BlendSrc = PrevBlendSrc;
  BlendDst = PrevBlendDst;
  MainRenderer->SetBlendFunc(BlendSrc, BlendDst);
}

bool AlphaBlendOn() { return BlendSrc == kBlendSrcAlpha && BlendDst == kBlendOneMinusSrcAlpha; }

bool DrawsNothing(int blendMode, uint8_t alpha) {
  // Any alpha above zero may change pixels, whatever the mode.
  if (alpha != 0) return false;
  // The source is weighted by its alpha and the target kept whole: src * 0 + dst * (1 - 0).
  return blendMode == kBlendModeAlpha || blendMode == kBlendModeAdditive || blendMode == kBlendModeAlpha2;
}

// An override wins; otherwise the multiply pair (dst colour, zero) gets its own shader and every
// other pair the default one.
int ChooseShader() {
  if (ShaderOverride != -1) return ShaderOverride;
  if (BlendSrc == kBlendDstColor && BlendDst == kBlendZero) return g_shaderHost.multiplyShaderId;
  return g_shaderHost.defaultShaderId;
}

// ---- Drawing ----

namespace {

void SetVertex(Vertex& v, float x, float y, float z, float s, float t, const uint8_t c[4]) {
  v.x = x;
  v.y = y;
  v.z = z;
  v.u = s;
  v.v = t;
  v.r = c[0];
  v.g = c[1];
  v.b = c[2];
  v.a = c[3];
}

// d is turned by the angle whose sine and cosine are s and c, then placed at centre: d (1, 0) at
// 90 degrees (s 1, c 0) gives centre + (0, 1), one step down the y-down screen.
Vec2 Rotate(const Vec2& centre, const Vec2& d, float s, float c) {
  return {centre.x + d.x * c - d.y * s, centre.y + d.x * s + d.y * c};
}

}  // namespace

// Returns false to leave the quad as given, true with empty set when none of part shows, and true
// otherwise with the corners and tex cut to part. p0 is the corner at tex (x0, y0), p1 at (x1,
// y0), p2 at (x0, y1) and p3 the far one; the quad must be a parallelogram with p3 at p1 + p2 - p0
// within 0.01.
bool TrimQuadToPart(Vec3& p0, Vec3& p1, Vec3& p2, Vec3& p3, FloatRect& tex, const FloatRect& part, bool& empty) {
  empty = false;
  if (tex.x0 == tex.x1 || tex.y0 == tex.y1) return false;
  const Vec3 far(p1.x + p2.x - p0.x, p1.y + p2.y - p0.y, p1.z + p2.z - p0.z);
  if (std::fabs(far.x - p3.x) > 0.01f || std::fabs(far.y - p3.y) > 0.01f || far.z != p3.z) return false;
  // Upright only: a turned quad's texture coordinates come out of the rasterizer a rounding apart
  // when its corners move.
  if (p1.y != p0.y || p2.x != p0.x) return false;
  // The fractions of the quad along one side that show part.from..part.to.
  auto span = [&](float a, float b, float from, float to, float& f0, float& f1) {
    // The overlap of the side's texture span with from..to, as fractions measured from a. Tex x
    // 0..1 with part 0.25..0.5 gives 0.25..0.5; a flipped span 1..0 gives 0.5..0.75, and min/max
    // keep f0 below f1 either way.
    const float lo = std::max(std::min(a, b), from), hi = std::min(std::max(a, b), to);
    if (!(hi > lo)) return false;
    const float k0 = (lo - a) / (b - a), k1 = (hi - a) / (b - a);
    f0 = std::min(k0, k1), f1 = std::max(k0, k1);
    return true;
  };
  float fx0, fx1, fy0, fy1;
  if (!span(tex.x0, tex.x1, part.x0, part.x1, fx0, fx1) || !span(tex.y0, tex.y1, part.y0, part.y1, fy0, fy1)) {
    empty = true;
    return true;
  }
  // Part covers the whole quad: there is nothing to cut, and the quad keeps its exact corners.
  if (fx0 <= 0 && fx1 >= 1 && fy0 <= 0 && fy1 >= 1) return false;
  // Clamped so that a part reaching past the quad never grows it.
  fx0 = std::max(fx0, 0.0f), fx1 = std::min(fx1, 1.0f), fy0 = std::max(fy0, 0.0f), fy1 = std::min(fy1, 1.0f);
  const Vec3 o = p0, ex(p1.x - p0.x, p1.y - p0.y, 0), ey(p2.x - p0.x, p2.y - p0.y, 0);
  auto at = [&](float fx, float fy) { return Vec3(o.x + ex.x * fx + ey.x * fy, o.y + ex.y * fx + ey.y * fy, o.z); };
  // Positions follow the same fractions as the texture: a quad 100..200 wide with fx 0.25..0.5
  // becomes 125..150, and tex 0..1 becomes 0.25..0.5.
  p0 = at(fx0, fy0), p1 = at(fx1, fy0), p2 = at(fx0, fy1), p3 = at(fx1, fy1);
  const FloatRect given = tex;
  tex = FloatRect(given.x0 + (given.x1 - given.x0) * fx0, given.y0 + (given.y1 - given.y0) * fy0,
                  given.x0 + (given.x1 - given.x0) * fx1, given.y0 + (given.y1 - given.y0) * fy1);
  return true;
}

// The condition under which the trims below may drop texels with zero alpha: source-alpha blending
// and no shader override.
bool ClearTexelsChangeNothing(int blendSrc, int shaderOverride) {
  return blendSrc == kBlendSrcAlpha && shaderOverride == -1;
}

namespace {
// A stand-alone picture's quad trimmed to its visible box and the texel beside it, as far as the
// blend lets clear texels change nothing.
bool TrimToVisible(Vec3& p0, Vec3& p1, Vec3& p2, Vec3& p3, FloatRect& tex, bool& empty) {
  // Works in the texture's own coordinates; atlas sprites are left to TrimSpriteToVisible.
  empty = false;
  const Texture* t = BoundTexture;
  if (!t || t->atlas || t->visibleX1 <= t->visibleX0 || t->imageWidth <= 0 || t->imageHeight <= 0) return false;
  if (!ClearTexelsChangeNothing(BlendSrc, ShaderOverride)) return false;
  const float w = (float)t->imageWidth, h = (float)t->imageHeight;
  // The visible box in texels, widened by one texel on each side, as fractions of the image: width
  // 64 with visible x 8..40 gives 7/64..41/64.
  const FloatRect part((float)(t->visibleX0 - 1) / w, (float)(t->visibleY0 - 1) / h, (float)(t->visibleX1 + 1) / w,
                       (float)(t->visibleY1 + 1) / h);
  return TrimQuadToPart(p0, p1, p2, p3, tex, part, empty);
}

// A rectangle of the bound texture's own coordinates in the coordinates of the page it lies on.
FloatRect InBoundTexture(const FloatRect& tex) {
  // With uvScale (0.5, 0.25) and uvOffset (0.5, 0), tex x 0..1 becomes 0.5..1 and y 0..1 becomes
  // 0..0.25.
  if (!BoundTexture) return tex;
  const Vec2 sc = BoundTexture->uvScale, off = BoundTexture->uvOffset;
  return FloatRect(tex.x0 * sc.x + off.x, tex.y0 * sc.y + off.y, tex.x1 * sc.x + off.x, tex.y1 * sc.y + off.y);
}

// An atlas sprite's quad showing `uv` (page coordinates) trimmed to the page's visible cells in
// that part and the texel beside them, as far as the blend lets clear texels change nothing. The
// texel beyond each side of the part counts too: filtering reaches it at the quad's edges.
bool TrimSpriteToVisible(Vec3& p0, Vec3& p1, Vec3& p2, Vec3& p3, FloatRect& uv, bool& empty) {
  empty = false;
  const Texture* sprite = BoundTexture;
  const Texture* page = sprite && sprite->atlas ? sprite->PageTexture() : nullptr;
  // Only a page that is no atlas itself, has visible cells and an identity uv transform is
  // trimmed; any other sprite is left whole.
  if (!page || page->atlas || page->visibleCells.empty() || !(page->uvScale == Vec2(1, 1)) ||
      !(page->uvOffset == Vec2(0, 0)))
    return false;
  if (!ClearTexelsChangeNothing(BlendSrc, ShaderOverride)) return false;
  const float w = (float)page->imageWidth, h = (float)page->imageHeight;
  // The shown rectangle, put in order and widened by one texel each way: what filtering can read.
  const FloatRect shown(std::min(uv.x0, uv.x1) - 1 / w, std::min(uv.y0, uv.y1) - 1 / h, std::max(uv.x0, uv.x1) + 1 / w,
                        std::max(uv.y0, uv.y1) + 1 / h);
  FloatRect visible;
  // No visible cell lies under it, so the sprite draws nothing.
  if (!page->VisiblePartOf(shown, visible)) {
    empty = true;
    return true;
  }
  const FloatRect part(visible.x0 - 1 / w, visible.y0 - 1 / h, visible.x1 + 1 / w, visible.y1 + 1 / h);
  return TrimQuadToPart(p0, p1, p2, p3, uv, part, empty);
}
}  // namespace

void DrawQuad(const Vec3& corner0, const Vec3& corner1, const Vec3& corner2, const Vec3& corner3,
              const FloatRect& texRect, const Color& c0, const Color& c1, const Color& c2, const Color& c3) {
  Vec3 p0 = corner0, p1 = corner1, p2 = corner2, p3 = corner3;
  FloatRect tex = texRect;
  bool empty = false;
  // Only one-colour quads are trimmed: moving the corners inward would change the colour a
  // gradient gives each pixel.
  const bool oneColour = c0 == c1 && c0 == c2 && c0 == c3;
  // The texture trim comes first, in the texture's own coordinates; an empty trim skips the draw
  // but still uses up the shader override.
  if (oneColour && TrimToVisible(p0, p1, p2, p3, tex, empty) && empty) {
    ShaderOverride = -1;
    return;
  }
  // The sprite trim works in page coordinates, so it runs after this conversion.
  FloatRect uv = InBoundTexture(tex);
  if (oneColour && TrimSpriteToVisible(p0, p1, p2, p3, uv, empty) && empty) {
    ShaderOverride = -1;
    return;
  }
  const float s0 = uv.x0, t0 = uv.y0, s1 = uv.x1, t1 = uv.y1;
  uint8_t b[4][4];
  MainRenderer->PackColor(b[0], &c0);
  MainRenderer->PackColor(b[1], &c1);
  MainRenderer->PackColor(b[2], &c2);
  MainRenderer->PackColor(b[3], &c3);
  Vertex v[4];
  SetVertex(v[0], p0.x, p0.y, p0.z, s0, t0, b[0]);
  SetVertex(v[1], p1.x, p1.y, p1.z, s1, t0, b[1]);
  SetVertex(v[2], p2.x, p2.y, p2.z, s0, t1, b[2]);
  // In strip order 0, 1, 2, 3 the triangles are (0, 1, 2) and (1, 2, 3), split along p1 to p2.
  SetVertex(v[3], p3.x, p3.y, p3.z, s1, t1, b[3]);
  MainRenderer->DrawTriangleStrip(v, 4, ChooseShader());
  ShaderOverride = -1;
}

void DrawQuadCentered(const Vec2& centre, const Vec2& size, const FloatRect& tex, const Color& color) {
  const float x0 = centre.x - size.x / 2, x1 = centre.x + size.x / 2;
  const float y0 = centre.y - size.y / 2, y1 = centre.y + size.y / 2;
  DrawQuad({x0, y0, 2.0f}, {x1, y0, 2.0f}, {x0, y1, 2.0f}, {x1, y1, 2.0f}, tex, color, color, color,
           color);
}

namespace {
constexpr float kClipMargin = 64;
}  // namespace

// Pixel i is covered when its centre i + 0.5 lies in the rect: x0 10.3 gives ceil(9.8) = 10 and x1
// 20.6 gives ceil(20.1) = 21, so columns 10..20. The clip is rounded inward and everything is
// clamped to the screen; when nothing is covered, an empty rectangle comes back.
FloatRect PixelsCoveredIn(const FloatRect& rect, const FloatRect& clip) {
  const float x0 = std::max({std::ceil(rect.x0 - 0.5f), std::ceil(clip.x0), 0.0f});
  const float y0 = std::max({std::ceil(rect.y0 - 0.5f), std::ceil(clip.y0), 0.0f});
  const float x1 = std::min({std::ceil(rect.x1 - 0.5f), std::floor(clip.x1), std::floor(ScreenWidth)});
  const float y1 = std::min({std::ceil(rect.y1 - 0.5f), std::floor(clip.y1), std::floor(ScreenHeight)});
  if (!(x1 > x0) || !(y1 > y0)) return FloatRect();
  return FloatRect(x0, y0, x1, y1);
}

void DrawRectInClip(const FloatRect& rect, const FloatRect& clip, const FloatRect& tex, const Color& color) {
  if (!(ModelMatrix == Matrix4::Identity())) {
    // Moved or turned: the scissor holds screen pixels, the quad does not; draw it whole, clipped.
    const FloatRect previous = SetScissorRect(clip);
    DrawQuad({rect.x0, rect.y0, 2.0f}, {rect.x1, rect.y0, 2.0f}, {rect.x0, rect.y1, 2.0f}, {rect.x1, rect.y1, 2.0f}, tex,
             color, color, color, color);
    SetScissorRect(previous);
    return;
  }
  const FloatRect box = PixelsCoveredIn(rect, clip);
  if (box.x0 == box.x1) return;
  const FloatRect uv = InBoundTexture(tex);
  const float s0 = uv.x0, t0 = uv.y0, s1 = uv.x1, t1 = uv.y1;
  uint8_t packed[4];
  MainRenderer->PackColor(packed, &color);
  // No edge of the triangle on or near the box: a block an edge touches is shaded even where the
  // edge leaves none of its pixels in. Where the triangle reaches past the window, Mesa clips it to
  // the window and draws the rest as a fan: the blocks along the fan's inner edges inside the box
  // are shaded twice (a box the window's height or width pays about a row of blocks for it).
  const float w = rect.x1 - rect.x0, h = rect.y1 - rect.y0;
  // Texture coordinates are extrapolated along the rect, so every pixel inside the box gets what
  // the rect's own quad would give it.
  auto s = [&](float x) { return s0 + (s1 - s0) * (x - rect.x0) / w; };
  auto t = [&](float y) { return t0 + (t1 - t0) * (y - rect.y0) / h; };
  const float x0 = box.x0 - kClipMargin, y0 = box.y0 - kClipMargin;
  // Legs three times the distance from the triangle's corner to the box's far side keep the long
  // edge well away from the box. For example, box x 100..200 and y 50..150 give corners (36, -14),
  // (528, -14) and (36, 478).
  const float x1 = x0 + 3 * (box.x1 - x0), y1 = y0 + 3 * (box.y1 - y0);
  Vertex v[3];
  SetVertex(v[0], x0, y0, 2.0f, s(x0), t(y0), packed);
  SetVertex(v[1], x1, y0, 2.0f, s(x1), t(y0), packed);
  SetVertex(v[2], x0, y1, 2.0f, s(x0), t(y1), packed);
  // The scissor is the pixel box, not the clip, so the oversized triangle shades only the covered
  // pixels; the old scissor is restored afterwards.
  const FloatRect previous = SetScissorRect(box);
  MainRenderer->DrawTriangles(v, 3, ChooseShader());
  ShaderOverride = -1;
  SetScissorRect(previous);
}

void DrawScreenQuad(const Vec2& centre, const Color& color) {
  const float w = ScreenWidth, h = ScreenHeight;
  const float x0 = centre.x - w / 2, x1 = x0 + w;
  const float y0 = centre.y - h / 2, y1 = y0 + h;
  // Cover: crop a square texture to the screen's aspect.
  float hu = 0.5f, hv = 0.5f;
  // Example: 800 by 600 gives hv 0.375, so v runs 0.125..0.875 while u shows its full width.
  if (h > w)
    hu = 0.5f * w / h;
  else
    hv = 0.5f * h / w;
  const FloatRect tex(0.5f - hu, 0.5f - hv, 0.5f + hu, 0.5f + hv);
  DrawQuad({x0, y0, 2.0f}, {x1, y0, 2.0f}, {x0, y1, 2.0f}, {x1, y1, 2.0f}, tex, color, color, color,
           color);
}

void DrawQuadRotated(const Vec2& centre, const Vec2 corners[4], float angleDegrees,
                     const FloatRect& tex, const Color& color, float z) {
  // The corners turn around centre by the angle and keep DrawQuad's corner order.
  float s, c;
  SinCos(angleDegrees * kDegToRad, s, c);
  Vec3 p[4];
  for (int i = 0; i < 4; ++i) {
    const Vec2 r = Rotate(centre, corners[i] - centre, s, c);
    p[i] = Vec3(r.x, r.y, z);
  }
  DrawQuad(p[0], p[1], p[2], p[3], tex, color, color, color, color);
}

void DrawLine(const Vec3& from, const Vec3& to, const Color& color, float width) {
  // n is the cross product of the model matrix's m[2], m[6], m[10] with the line's direction,
  // scaled to width, so the quad spans width on each side of the line, 2 * width in all. A
  // zero-length line, or one along that vector, leaves n zero and draws a zero-area quad.
  const Vec3 d = from - to;
  const Vec3 v(ModelMatrix.m[2], ModelMatrix.m[6], ModelMatrix.m[10]);
  Vec3 n(v.y * d.z - v.z * d.y, v.z * d.x - v.x * d.z, v.x * d.y - v.y * d.x);
  const float len2 = n.x * n.x + n.y * n.y + n.z * n.z;
  if (len2 > 0.0f) n = n * (1.0f / std::sqrt(len2));
  n = n * width;
  // The corners from+n, to+n, from-n, to-n keep p3 at p1 + p2 - p0, so DrawQuad's trim can apply.
  DrawQuad(from + n, to + n, from - n, to - n, FloatRect(0, 0, 1, 1), color, color, color, color);
}

// The four edges are drawn as lines, each centred on its edge; where two edges meet, a
// width-by-width square inside the corner is drawn twice.
void DrawRectFrame(const Vec2& a, const Vec2& b, const Color& color, float width) {
  DrawLine({a.x, a.y, 2.0f}, {a.x, b.y, 2.0f}, color, width);
  DrawLine({a.x, b.y, 2.0f}, {b.x, b.y, 2.0f}, color, width);
  DrawLine({b.x, b.y, 2.0f}, {b.x, a.y, 2.0f}, color, width);
  DrawLine({b.x, a.y, 2.0f}, {a.x, a.y, 2.0f}, color, width);
}

// All quads go out in one draw with the shader chosen now, two triangles each (six vertices, with
// no index sharing).
void DrawRenderCache(const std::vector<RenderCacheStruct>& quads, const Vec2& texScale) {
  const size_t n = quads.size();
  if (n == 0) return;
  const size_t needed = 6 * n;
  // Grows only; the old vertices are dropped, since each call writes everything it sends.
  if (ScratchCapacity < needed) {
    delete[] ScratchVertices;
    ScratchVertices = new Vertex[needed]();
    ScratchCapacity = needed;
  }
  Vertex* out = ScratchVertices;
  for (const RenderCacheStruct& q : quads) {
    uint8_t col[4];
    MainRenderer->PackColor(col, &q.color);
    Vec2 tl, tr, bl, br;
    // Unrotated quads take the rect's corners as given; rotated ones are built from half-extents
    // around its centre.
    if (q.angle == 0.0f) {
      tl = {q.rect.x0, q.rect.y0};
      tr = {q.rect.x1, q.rect.y0};
      bl = {q.rect.x0, q.rect.y1};
      br = {q.rect.x1, q.rect.y1};
    } else {
      const Vec2 c((q.rect.x0 + q.rect.x1) / 2, (q.rect.y0 + q.rect.y1) / 2);
      const float hx = std::fabs(q.rect.x0 - q.rect.x1) / 2, hy = std::fabs(q.rect.y0 - q.rect.y1) / 2;
      float s, co;
      SinCos(q.angle * kDegToRad, s, co);
      tl = Rotate(c, {-hx, -hy}, s, co);
      tr = Rotate(c, {hx, -hy}, s, co);
      bl = Rotate(c, {-hx, hy}, s, co);
      br = Rotate(c, {hx, hy}, s, co);
    }
    // texScale scales each quad's texture rect before it goes into the vertices.
    const float s0 = q.texRect.x0 * texScale.x, s1 = q.texRect.x1 * texScale.x;
    const float t0 = q.texRect.y0 * texScale.y, t1 = q.texRect.y1 * texScale.y;
    // The triangles are (tl, tr, bl) and (tr, br, bl).
    SetVertex(out[0], tl.x, tl.y, 2.0f, s0, t0, col);
    SetVertex(out[1], tr.x, tr.y, 2.0f, s1, t0, col);
    SetVertex(out[2], bl.x, bl.y, 2.0f, s0, t1, col);
    SetVertex(out[3], tr.x, tr.y, 2.0f, s1, t0, col);
    SetVertex(out[4], br.x, br.y, 2.0f, s1, t1, col);
    SetVertex(out[5], bl.x, bl.y, 2.0f, s0, t1, col);
    out += 6;
  }
  MainRenderer->DrawTriangles(ScratchVertices, (int)needed, ChooseShader());
  ShaderOverride = -1;
}

void DrawTriangleList(const Vertex* vertices, int count) {
  MainRenderer->DrawTriangles(vertices, count, ChooseShader());
  ShaderOverride = -1;
}

// Fans out from the rect's centre through its eight perimeter points; fraction (0..1 of the way
// round) sets how much is filled, one triangle for each eighth.
std::vector<Vertex> BuildRadialFill(const FloatRect& r, bool clockwise, const FloatRect& tex,
                                    const Color& color, float fraction) {
  // Centre, then eight perimeter points from 12 o'clock; positions and texture coordinates are
  // picked by the same (fx, fy) fractions of their rectangles.
  static const float kClockwise[8][2] = {{0.5f, 0}, {1, 0}, {1, 0.5f}, {1, 1},
                                         {0.5f, 1}, {0, 1}, {0, 0.5f}, {0, 0}};
  static const float kCounter[8][2] = {{0.5f, 0}, {0, 0}, {0, 0.5f}, {0, 1},
                                       {0.5f, 1}, {1, 1}, {1, 0.5f}, {1, 0}};
  const float(*order)[2] = clockwise ? kClockwise : kCounter;
  struct Pt {
    float x, y, s, t;
  };
  auto at = [&](float fx, float fy) {
    return Pt{r.x0 + (r.x1 - r.x0) * fx, r.y0 + (r.y1 - r.y0) * fy, tex.x0 + (tex.x1 - tex.x0) * fx,
              tex.y0 + (tex.y1 - tex.y0) * fy};
  };
  auto lerp = [](const Pt& a, const Pt& b, float k) {
    return Pt{a.x + (b.x - a.x) * k, a.y + (b.y - a.y) * k, a.s + (b.s - a.s) * k,
              a.t + (b.t - a.t) * k};
  };
  uint8_t col[4];
  MainRenderer->PackColor(col, &color);
  const Pt m = at(0.5f, 0.5f);
  Pt p[9];
  for (int i = 0; i < 8; ++i) p[i] = at(order[i][0], order[i][1]);
  // Closes the loop so that the last sector ends at 12 o'clock.
  p[8] = p[0];

  std::vector<Vertex> out;
  auto emit = [&](const Pt& a, const Pt& b, const Pt& c) {
    for (const Pt* q : {&a, &b, &c}) {
      Vertex v;
      SetVertex(v, q->x, q->y, 2.0f, q->s, q->t, col);
      out.push_back(v);
    }
  };
  // Example: fraction 0.3 fills sectors 0 and 1 whole and sector 2 up to (0.3 - 0.25) * 8 = 0.4 of
  // the way from p[2] to p[3], three triangles in all. Within a sector the edge point moves evenly
  // along the side, not evenly in angle.
  for (int k = 0; k < 8; ++k) {
    const float lo = k / 8.0f, hi = (k + 1) / 8.0f;
    // The first sector always yields a triangle, so the result is never empty; fraction 0 gives
    // one of zero area.
    if (k == 0) {
      if (fraction < hi) {
        emit(m, p[0], lerp(p[0], p[1], fraction * 8.0f));
        break;
      }
      emit(m, p[0], p[1]);
      continue;
    }
    // A fraction exactly on a boundary such as 0.25 reaches neither branch at k 2 and stops there,
    // since sector 1 was already filled whole.
    if (lo < fraction && fraction < hi) {
      emit(m, p[k], lerp(p[k], p[k + 1], (fraction - lo) * 8.0f));
      break;
    }
    if (fraction >= hi) {
      emit(m, p[k], p[k + 1]);
      continue;
    }
    break;
  }
  return out;
}

void DrawRadialFill(const FloatRect& rect, bool clockwise, const FloatRect& tex, const Color& color,
                    float fraction) {
  // Built afresh on each call, then drawn as a plain triangle list.
  std::vector<Vertex> v = BuildRadialFill(rect, clockwise, tex, color, fraction);
  DrawTriangleList(v.data(), (int)v.size());
}
