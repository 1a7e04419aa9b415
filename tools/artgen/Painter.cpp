/*
 * Turns a parsed picture into pixels: RenderPicture makes a canvas of the picture's size times the
 * scale and passes each command, in order, to Run, stopping at the first one that fails. Run picks
 * the drawing by command name and reads positional and keyword arguments through Args, which keeps
 * only the first problem it meets; each command draws only when its arguments read without error.
 * Shapes are given to Canvas::DrawShape as a distance function of a canvas point plus a bounding
 * Box, and composite shapes such as the fern, heart and pebble are built from several of these
 * calls or from unions of distances.
 */
#include "Painter.h"

#include <cmath>
#include <cstdlib>
#include <memory>

#include "Lettering.h"

namespace {
const float kPi = 3.14159265f;

// Reads a command's arguments, remembering the first problem.
class Args {
 public:
  // Holds a reference to the command, so an Args must not outlive the RecipeCommand it reads.
  explicit Args(const RecipeCommand& c) : c_(c) {}
  float Num(size_t i) {
    // The comma expression records the failure and still yields 0, so callers can read every
    // argument first and check Error() once before drawing.
    if (i >= c_.args.size()) return Fail("missing argument " + std::to_string(i + 1)), 0.f;
    return ToNum(c_.args[i]);
  }
  std::string Text(size_t i) {
    if (i >= c_.args.size()) return Fail("missing argument " + std::to_string(i + 1)), "";
    return c_.args[i];
  }
  // A missing key yields the default as given; a present key must parse as a whole number string
  // or the failure is recorded.
  float Key(const std::string& k, float def) {
    auto it = c_.keys.find(k);
    return it == c_.keys.end() ? def : ToNum(it->second);
  }
  std::string KeyText(const std::string& k, const std::string& def) {
    auto it = c_.keys.find(k);
    return it == c_.keys.end() ? def : it->second;
  }
  bool Has(const std::string& k) const { return c_.keys.count(k) != 0; }
  // The default text goes through ParsePaint too, so a default that does not parse fails the
  // command just as a bad key value would.
  Paint PaintKey(const std::string& k, const std::string& def) {
    Paint p;
    std::string text = KeyText(k, def);
    if (!ParsePaint(text, p)) Fail("bad paint '" + text + "'");
    return p;
  }
  RGBA ColorKey(const std::string& k, const std::string& def) {
    RGBA c;
    std::string text = KeyText(k, def);
    if (!ParseColor(text, c)) Fail("bad colour '" + text + "'");
    return c;
  }
  // Later failures are dropped so the message names the earliest problem on the line.
  void Fail(const std::string& why) {
    if (error_.empty()) error_ = why;
  }
  const std::string& Error() const { return error_; }

 private:
  float ToNum(const std::string& s) {
    char* end = nullptr;
    float v = std::strtof(s.c_str(), &end);
    // Rejects empty text, trailing characters ("12px" reads as 12 but fails) and infinities or
    // NaN; the parsed value is still returned, so only the Error() check keeps it from being used.
    if (s.empty() || *end != '\0' || !std::isfinite(v)) Fail("not a number: '" + s + "'");
    return v;
  }
  const RecipeCommand& c_;
  std::string error_;
};

// Wraps a distance function so the shape turns by `degrees` about (cx, cy).
std::function<float(float, float)> Rotated(std::function<float(float, float)> f, float cx, float cy, float degrees) {
  // A zero angle returns the function unchanged, which avoids a sine and cosine per sampled point.
  if (degrees == 0) return f;
  // The sampled point is turned by the opposite angle about the centre before the distance is
  // taken, so the shape itself appears turned by `degrees`.
  float a = -degrees * kPi / 180, c = std::cos(a), s = std::sin(a);
  return [=](float x, float y) {
    float dx = x - cx, dy = y - cy;
    return f(cx + dx * c - dy * s, cy + dx * s + dy * c);
  };
}

Box Around(float cx, float cy, float rx, float ry, bool rotated) {
  // For a turned shape the half-extents become the corner distance, a square that covers every
  // angle: rx 3, ry 4 gives a half-size of 5 both ways.
  if (rotated) rx = ry = std::hypot(rx, ry);
  return {cx - rx, cy - ry, cx + rx, cy + ry};
}

void Ellipse(Canvas& cv, float cx, float cy, float rx, float ry, float rot, const Paint& p, float soft = 0,
             float stroke = 0, float opacity = 1) {
  // The ellipse turns about its own centre.
  auto f = Rotated([=](float x, float y) { return SdEllipse(x, y, cx, cy, rx, ry); }, cx, cy, rot);
  cv.DrawShape(f, Around(cx, cy, rx, ry, rot != 0), p, soft, stroke, opacity);
}

void Leaf(Canvas& cv, float ax, float ay, float bx, float by, float w, const Paint& p, float opacity) {
  // The box pads the segment between the two ends by w on every side.
  Box b{std::min(ax, bx) - w, std::min(ay, by) - w, std::max(ax, bx) + w, std::max(ay, by) + w};
  cv.DrawShape([=](float x, float y) { return SdLeaf(x, y, ax, ay, bx, by, w); }, b, p, 0, 0, opacity);
}

// A fern frond: a gently bent stem with leaflets that shrink towards the tip.
void Fern(Canvas& cv, Args& a) {
  float x0 = a.Num(0), y0 = a.Num(1), x1 = a.Num(2), y1 = a.Num(3);
  int n = (int)a.Num(4);
  float leaflet = a.Key("leaflet", 60), width = a.Key("width", leaflet * 0.32f), bend = a.Key("bend", 0.12f);
  float stem = a.Key("stem", width * 0.18f), angle = a.Key("angle", 58), opacity = a.Key("opacity", 1);
  Paint p = a.PaintKey("fill", "#4f8a4a");
  // A leaflet count outside 1..200 draws nothing and records no error.
  if (!a.Error().empty() || n < 1 || n > 200) return;
  float dx = x1 - x0, dy = y1 - y0, len = std::hypot(dx, dy);
  // A zero-length frond returns before the normal below would divide by zero.
  if (len <= 0) return;
  float nx = -dy / len, ny = dx / len;
  // The stem is a quadratic Bezier whose control point sits off the chord's middle along the unit
  // normal by bend times the length: a 100-unit frond with bend 0.12 bows by 12 units.
  float cx = (x0 + x1) / 2 + nx * bend * len, cy = (y0 + y1) / 2 + ny * bend * len;
  // Gives the curve point and the unit tangent at t in 0..1.
  auto at = [&](float t, float& x, float& y, float& tx, float& ty) {
    float u = 1 - t;
    x = u * u * x0 + 2 * u * t * cx + t * t * x1;
    y = u * u * y0 + 2 * u * t * cy + t * t * y1;
    tx = 2 * u * (cx - x0) + 2 * t * (x1 - cx);
    ty = 2 * u * (cy - y0) + 2 * t * (y1 - cy);
    float tl = std::hypot(tx, ty);
    tx /= tl, ty /= tl;
  };
  // The stem is drawn as 24 capsules between successive curve points, their radius tapering from
  // `stem` at the base to about 0.43 times it on the last segment.
  const int segments = 24;
  for (int i = 0; i < segments; ++i) {
    float ax, ay, bx, by, tx, ty;
    at((float)i / segments, ax, ay, tx, ty);
    at((float)(i + 1) / segments, bx, by, tx, ty);
    float r = stem * (1 - 0.6f * i / segments);
    Box b{std::min(ax, bx) - r, std::min(ay, by) - r, std::max(ax, bx) + r, std::max(ay, by) + r};
    cv.DrawShape([=](float x, float y) { return SdCapsule(x, y, ax, ay, bx, by, r); }, b, p, 0, 0, opacity);
  }
  float rad = angle * kPi / 180;
  for (int i = 0; i < n; ++i) {
    for (int side = -1; side <= 1; side += 2) {
      // The two sides sit at different offsets (0.6 and 0.35) so the leaflets alternate rather
      // than pair up, and dividing by n + 0.5 keeps the last one short of the tip: for n 10 the
      // highest is at t = 9.6 / 10.5, about 0.91.
      float t = (i + (side > 0 ? 0.35f : 0.6f)) / (n + 0.5f);
      float x, y, tx, ty;
      at(t, x, y, tx, ty);
      // Leaflet length falls linearly to a quarter at the tip, width to 0.45.
      float l = leaflet * (1 - 0.75f * t);
      // The tangent is turned by the angle towards one side or the other, so the leaflets lean
      // towards the tip.
      float c = std::cos(rad), s = std::sin(rad) * side;
      float ex = x + (tx * c - ty * s) * l, ey = y + (tx * s + ty * c) * l;
      Leaf(cv, x, y, ex, ey, width * (1 - 0.55f * t), p, opacity);
    }
  }
  float x, y, tx, ty;
  at(1, x, y, tx, ty);
  // The closing leaf runs along the tip's tangent from 0.1 leaflet behind the end to 0.3 beyond
  // it.
  Leaf(cv, x - tx * leaflet * 0.1f, y - ty * leaflet * 0.1f, x + tx * leaflet * 0.3f, y + ty * leaflet * 0.3f,
       width * 0.4f, p, opacity);
}

// A heart of two round lobes of radius r and a point below, centred on (cx, cy): 3.8 r wide,
// 3.4 r tall. The sides run on tangent to the lobes, so the outline has no corners but the tip.
std::function<float(float, float)> HeartDistance(float cx, float cy, float r) {
  // Lobe centres are 0.9 r either side of cx and 0.68 r above cy, and the tip is 2.37 r below
  // them.
  const float dx = 0.9f * r, ly = cy - 0.68f * r, tipY = ly + 2.37f * r;
  // The outer tangent point on the left lobe, seen from the tip; the right one mirrors it.
  const float vx = dx, vy = tipY - ly, d = std::hypot(vx, vy);
  // atan2 gives the direction from the left lobe centre to the tip, and acos(r / d) the angle
  // between that line and the radius to the tangent point; the clamp keeps acos in range if the
  // tip were inside the lobe.
  const float ang = std::atan2(vy, vx) + std::acos(std::min(1.0f, r / d));
  const float tx = cx - dx + r * std::cos(ang), ty = ly + r * std::sin(ang);
  // The polygon joins the two tangent points, the tip, both lobe centres and a point just above
  // the gap between the lobes, filling everything between the circles and the sides.
  const std::vector<float> body = {tx, ty, cx, tipY, 2 * cx - tx, ty, cx + dx, ly, cx, ly - 0.2f * r, cx - dx, ly};
  return [=](float x, float y) {
    // Taking the smaller distance unions the shapes.
    const float lobes = std::min(SdEllipse(x, y, cx - dx, ly, r, r), SdEllipse(x, y, cx + dx, ly, r, r));
    return std::min(lobes, SdPolygon(x, y, body));
  };
}

// A smooth stone: soft shadow, shaded body, thin darker rim and a glossy highlight.
void Pebble(Canvas& cv, Args& a) {
  float cx = a.Num(0), cy = a.Num(1), rx = a.Num(2), ry = a.Num(3);
  float rot = a.Key("rot", 0), shadow = a.Key("shadow", 0.32f), gloss = a.Key("gloss", 0.55f);
  RGBA base = a.ColorKey("color", "#9aa19a");
  // Non-positive radii draw nothing and record no error.
  if (!a.Error().empty() || rx <= 0 || ry <= 0) return;
  float ang = rot * kPi / 180, c = std::cos(ang), s = std::sin(ang);
  // Turns an offset given in the pebble's own axes into canvas coordinates, so the gradient centre
  // and the highlight turn with the stone.
  auto off = [&](float ox, float oy, float& x, float& y) {
    x = cx + ox * c - oy * s;
    y = cy + ox * s + oy * c;
  };
  float r = std::min(rx, ry);
  if (shadow > 0) {
    Paint p;
    p.c0 = {0.05f, 0.08f, 0.05f, shadow};
    // The shadow is shifted slightly right and further down by fractions of the smaller radius and
    // softened by 0.28 of it; its opacity is the shadow key.
    Ellipse(cv, cx + r * 0.05f, cy + r * 0.14f, rx * 1.02f, ry * 0.98f, rot, p, r * 0.28f);
  }
  Paint body;
  body.kind = Paint::Radial;
  // The radial gradient runs from a lighter base colour near the upper left to a darker one.
  off(-rx * 0.32f, -ry * 0.38f, body.x0, body.y0);
  body.x1 = std::max(rx, ry) * 1.55f;
  body.c0 = Lighter(base, 0.32f);
  body.c1 = Darker(base, 0.34f);
  Ellipse(cv, cx, cy, rx, ry, rot, body);
  Paint rim;
  rim.c0 = Darker(base, 0.5f);
  rim.c0.a = 0.55f;
  // The rim is a stroked ellipse inset by 2% of the smaller radius, with a stroke of at least one
  // unit.
  Ellipse(cv, cx, cy, rx - r * 0.02f, ry - r * 0.02f, rot, rim, 0, std::max(1.f, r * 0.05f));
  if (gloss > 0) {
    Paint hi;
    hi.c0 = {1, 1, 1, gloss};
    float hx, hy;
    off(-rx * 0.3f, -ry * 0.44f, hx, hy);
    // The highlight is a small flat ellipse turned 18 degrees less than the body, with the gloss
    // key as its opacity.
    Ellipse(cv, hx, hy, rx * 0.36f, ry * 0.17f, rot - 18, hi, r * 0.14f);
  }
}

bool Run(Canvas& cv, const RecipeCommand& cmd, std::string& error) {
  Args a(cmd);
  const std::string& n = cmd.name;
  // These keys are read for every command, so a malformed soft, stroke, opacity or rot fails even
  // a command that ignores them.
  float soft = a.Key("soft", 0), stroke = a.Key("stroke", 0), opacity = a.Key("opacity", 1), rot = a.Key("rot", 0);
  if (n == "fill") {
    Paint p;
    if (!ParsePaint(a.Text(0), p)) a.Fail("bad paint");
    if (a.Error().empty()) cv.FillAll(p);
  } else if (n == "rect") {
    float x = a.Num(0), y = a.Num(1), w = a.Num(2), h = a.Num(3), r = a.Key("r", 0);
    Paint p = a.PaintKey("fill", "#ffffff");
    if (a.Error().empty()) {
      // The rectangle is given by corner and size but drawn by centre and half-size, so it turns
      // about its middle.
      float cx = x + w / 2, cy = y + h / 2;
      auto f = Rotated([=](float px, float py) { return SdRoundRect(px, py, cx, cy, w / 2, h / 2, r); }, cx, cy, rot);
      cv.DrawShape(f, Around(cx, cy, w / 2, h / 2, rot != 0), p, soft, stroke, opacity);
    }
  } else if (n == "ellipse" || n == "circle") {
    bool circle = n == "circle";
    // A circle takes its single radius for both axes and has no fourth argument.
    float cx = a.Num(0), cy = a.Num(1), rx = a.Num(2), ry = circle ? rx : a.Num(3);
    Paint p = a.PaintKey("fill", "#ffffff");
    if (a.Error().empty()) Ellipse(cv, cx, cy, rx, ry, rot, p, soft, stroke, opacity);
  } else if (n == "capsule") {
    float ax = a.Num(0), ay = a.Num(1), bx = a.Num(2), by = a.Num(3), r = a.Num(4);
    Paint p = a.PaintKey("fill", "#ffffff");
    if (a.Error().empty()) {
      Box b{std::min(ax, bx) - r, std::min(ay, by) - r, std::max(ax, bx) + r, std::max(ay, by) + r};
      cv.DrawShape([=](float x, float y) { return SdCapsule(x, y, ax, ay, bx, by, r); }, b, p, soft, stroke, opacity);
    }
  } else if (n == "star") {
    float cx = a.Num(0), cy = a.Num(1), r = a.Num(2), inner = a.Key("inner", 0.48f), round = a.Key("r", 0);
    // The point count is silently clamped to 3..64.
    int points = std::max(3, std::min(64, (int)a.Key("points", 5)));
    Paint p = a.PaintKey("fill", "#ffffff");
    if (a.Error().empty()) {
      std::vector<float> xy;
      for (int k = 0; k < points * 2; ++k) {
        // The vertices alternate between the outer and inner radius, 180/points degrees apart from
        // -90 degrees plus rot: five points give ten vertices 36 degrees apart.
        float ang = (-90 + rot) * kPi / 180 + k * kPi / points;
        float rk = (k % 2) ? r * inner : r;
        xy.push_back(cx + std::cos(ang) * rk);
        xy.push_back(cy + std::sin(ang) * rk);
      }
      // Subtracting `round` grows the star outward by that amount with rounded corners, hence the
      // box grows by it too.
      cv.DrawShape([xy, round](float x, float y) { return SdPolygon(x, y, xy) - round; },
                   Around(cx, cy, r + round, r + round, false), p, soft, stroke, opacity);
    }
  } else if (n == "polygon") {
    // Corners are rounded by drawing the polygon shrunk by r and widening its edge by r.
    std::vector<float> xy;
    // Every positional argument is a coordinate, read as alternating x and y.
    for (size_t i = 0; i < cmd.args.size(); ++i) xy.push_back(a.Num(i));
    float r = a.Key("r", 0);
    Paint p = a.PaintKey("fill", "#ffffff");
    if (xy.size() < 6 || xy.size() % 2) a.Fail("polygon needs three or more points");
    if (a.Error().empty()) {
      // The box is the vertices' extent padded by r, matching the distance grown by r.
      Box b{1e30f, 1e30f, -1e30f, -1e30f};
      for (size_t i = 0; i < xy.size(); i += 2) {
        b.x0 = std::min(b.x0, xy[i]), b.x1 = std::max(b.x1, xy[i]);
        b.y0 = std::min(b.y0, xy[i + 1]), b.y1 = std::max(b.y1, xy[i + 1]);
      }
      cv.DrawShape([xy, r](float x, float y) { return SdPolygon(x, y, xy) - r; }, {b.x0 - r, b.y0 - r, b.x1 + r, b.y1 + r},
                   p, soft, stroke, opacity);
    }
  } else if (n == "heart") {
    float cx = a.Num(0), cy = a.Num(1), r = a.Num(2);
    Paint p = a.PaintKey("fill", "#c0392b");
    // A non-positive radius draws nothing; the box half-extents 1.9 r and 1.75 r cover the 3.8 r
    // by 3.4 r heart.
    if (a.Error().empty() && r > 0)
      cv.DrawShape(Rotated(HeartDistance(cx, cy, r), cx, cy, rot), Around(cx, cy, 1.9f * r, 1.75f * r, rot != 0), p,
                   soft, stroke, opacity);
  } else if (n == "leaf") {
    float ax = a.Num(0), ay = a.Num(1), bx = a.Num(2), by = a.Num(3), w = a.Num(4);
    Paint p = a.PaintKey("fill", "#4f8a4a");
    if (a.Error().empty()) Leaf(cv, ax, ay, bx, by, w, p, opacity);
  } else if (n == "fern") {
    Fern(cv, a);
  } else if (n == "pebble") {
    Pebble(cv, a);
  } else if (n == "text") {
    TextStyle st;
    float x = a.Num(0), y = a.Num(1);
    st.size = a.Num(2);
    std::string text = a.Text(3);
    std::string font = a.KeyText("font", "bold");
    const std::string dir = "/usr/share/fonts/truetype/dejavu/";
    // Three names map to DejaVu files; any other value is taken as a font path.
    st.fontFile = font == "bold"      ? dir + "DejaVuSans-Bold.ttf"
                  : font == "regular" ? dir + "DejaVuSans.ttf"
                  : font == "serif"   ? dir + "DejaVuSerif-Bold.ttf"
                                      : font;
    st.fill = a.PaintKey("fill", "#ffffff");
    // The outline key's value is its colour; width defaults to 6% of the size, so 2.4 units for
    // size 40.
    if (a.Has("outline")) {
      st.outline = true;
      st.outlineColor = a.ColorKey("outline", "#000000");
      st.outlineWidth = a.Key("width", st.size * 0.06f);
    }
    // The shadow key's value is its colour; the offset defaults to 6% of the size downward and the
    // blur to 8%.
    if (a.Has("shadow")) {
      st.shadow = true;
      st.shadowColor = a.ColorKey("shadow", "#00000080");
      st.shadowDx = a.Key("dx", 0);
      st.shadowDy = a.Key("dy", st.size * 0.06f);
      st.shadowBlur = a.Key("blur", st.size * 0.08f);
    }
    std::string align = a.KeyText("align", "center");
    // Any value but left or right centres the text.
    st.align = align == "left" ? -1 : align == "right" ? 1 : 0;
    // Any valign but "center" puts y on the baseline.
    st.centreVertically = a.KeyText("valign", "center") == "center";
    st.tracking = a.Key("tracking", 0);
    // Glyph bitmaps and the outline and blur passes grow with these; keep them to picture sizes.
    if (st.size <= 0 || st.size > 2048 || st.outlineWidth < 0 || st.outlineWidth > 256 || st.shadowBlur < 0 ||
        st.shadowBlur > 256)
      a.Fail("text size, outline width or blur out of range");
    if (a.Error().empty()) {
      std::string why;
      if (!DrawText(cv, text, x, y, st, why)) a.Fail(why);
    }
  } else if (n == "grain") {
    float amount = a.Num(0);
    // The seed defaults to 7, so the grain comes out the same on every run unless a seed is given.
    if (a.Error().empty()) cv.Grain(amount, (uint32_t)a.Key("seed", 7));
  } else if (n == "vignette") {
    float amount = a.Num(0);
    if (a.Error().empty()) cv.Vignette(amount);
  } else {
    a.Fail("unknown command '" + n + "'");
  }
  if (!a.Error().empty()) {
    // The recipe line number leads the message.
    error = "line " + std::to_string(cmd.line) + ": " + a.Error();
    return false;
  }
  return true;
}
}  // namespace

bool RenderPicture(const RecipePicture& picture, float scale, std::unique_ptr<Canvas>& out, std::string& error) {
  // Each side is the rounded picture size times the scale, at least one pixel: 32 units at scale
  // 1.5 gives 48.
  int w = (int)std::lround(picture.width * scale), h = (int)std::lround(picture.height * scale);
  auto canvas = std::make_unique<Canvas>(std::max(1, w), std::max(1, h), scale);
  // The first failing command ends rendering and leaves `out` untouched.
  for (const RecipeCommand& cmd : picture.commands)
    if (!Run(*canvas, cmd, error)) return false;
  out = std::move(canvas);
  return true;
}
