/*
 * Paints a draw list into an RGBA picture on the CPU. A frame starts as an opaque background, then
 * its commands are blended over it in list order. Shapes are drawn by mapping pixel centres back
 * into the shape's own units and turning the distance from its edge into coverage; upright plain
 * rectangles take a shorter way. Text is laid out in screen-sized pixels and blended from glyph
 * pictures. Both draw calls set clip_ before any command runs, and the drawing code relies on it
 * lying inside the target. A clipped redraw must give the same pixels as a full one, which
 * explains much of the stepping below.
 */
#include "engine/render/SoftwareRasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/PixelBlend.h"
#include "engine/render/RichText.h"
#include "engine/render/TextLayout.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

inline float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

inline std::uint8_t toByte(float v) { return BlendByte(v); }

inline void blend(std::uint8_t* dst, float r, float g, float b, float a) { BlendPixel(dst, r, g, b, a); }

// How much of the pixel span [p, p + 1) lies inside [lo, hi).
inline float spanCoverage(float p, float lo, float hi) { return clamp01(std::min(p + 1.0f, hi) - std::max(p, lo)); }

inline float length(float x, float y) { return std::sqrt(x * x + y * y); }

// Signed distance to a box around the origin with half sizes hx and hy: negative inside, zero on
// the edge. For hx = 10, hy = 5 and no radius, the point (12, 0) gives 2 and (8, 0) gives -2. A
// radius shrinks the box first and then grows it back evenly, which rounds the corners.
float boxDistance(float px, float py, float hx, float hy, float radius) {
  const float qx = std::fabs(px) - hx + radius;
  const float qy = std::fabs(py) - hy + radius;
  return length(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
}

float ellipseDistance(float px, float py, float hx, float hy) {
  if (hx <= 0 || hy <= 0) return 1e9f;
  // A circle has an exact distance; the formula below is an approximation for unequal halves.
  if (std::fabs(hx - hy) < 1e-4f) return length(px, py) - hx;
  const float k0 = length(px / hx, py / hy);
  const float k1 = length(px / (hx * hx), py / (hy * hy));
  // At the centre the division would be 0/0; the depth there is the smaller half size.
  if (k1 < 1e-9f) return -std::min(hx, hy);
  // k0 is 1 on the edge and k1 scales the result back to units. With halves 10 and 5, the point
  // (12, 0) has k0 = 1.2 and k1 = 0.12, which gives 2.
  return k0 * (k0 - 1.0f) / k1;
}

float segmentDistance(float px, float py, float ax, float ay, float bx, float by) {
  const float pax = px - ax, pay = py - ay, bax = bx - ax, bay = by - ay;
  // Clamping the projection makes points beyond an end measure to that end, so strokes get round
  // tips. The two ends must differ or this divides by zero; both callers derive them from half
  // sizes above zero.
  const float h = clamp01((pax * bax + pay * bay) / (bax * bax + bay * bay));
  return length(pax - bax * h, pay - bay * h);
}

// A triangle pointing down, filling the box.
float triangleDistance(float px, float py, float hx, float hy) {
  const float v[3][2] = {{-hx, hy}, {hx, hy}, {0, -hy}};
  float d = 1e9f;
  // Positive means outside. Each edge crossed by a ray towards larger x flips the sign, so an odd
  // number of crossings makes the distance negative.
  float sign = 1.0f;
  // j trails i by one corner, so the edges visited are 2-0, 0-1 and 1-2.
  for (int i = 0, j = 2; i < 3; j = i, ++i) {
    d = std::min(d, segmentDistance(px, py, v[j][0], v[j][1], v[i][0], v[i][1]));
    // Inside test by crossing.
    if (((v[i][1] > py) != (v[j][1] > py)) &&
        (px < (v[j][0] - v[i][0]) * (py - v[i][1]) / (v[j][1] - v[i][1]) + v[i][0]))
      sign = -sign;
  }
  return sign * d;
}

float checkDistance(float px, float py, float hx, float hy, float thickness) {
  // With y pointing up, this is the short stroke down to the low point; the next one rises from
  // there to the right. The smaller distance joins the two into one mark.
  const float d1 = segmentDistance(px, py, -0.62f * hx, 0.02f * hy, -0.16f * hx, -0.48f * hy);
  const float d2 = segmentDistance(px, py, -0.16f * hx, -0.48f * hy, 0.66f * hx, 0.55f * hy);
  return std::min(d1, d2) - thickness * 0.5f;
}

// Fraction of the sweep (0..1) a direction lies at, measured from `start` in the fill sense.
float sweepFraction(float vx, float vy, float sx, float sy, bool clockwise, float span) {
  float angle = std::atan2(sx * vy - sy * vx, sx * vx + sy * vy);  // counter-clockwise from start
  // Seen from a start pointing down, a direction to the right lies a quarter turn
  // counter-clockwise: 0.25 of a full circle. Clockwise it is three quarters, 0.75, once the
  // negative angle has been wrapped.
  if (clockwise) angle = -angle;
  if (angle < 0) angle += 2 * kPi;
  return angle / span;
}

// How much of a pixel the fill mask leaves visible, for a point in the shape's own units. Straight
// fills end in a ramp one pixel wide; radial fills decide on the pixel's centre alone, so their
// swept edge is hard.
float fillCoverage(const FillMask& fill, const Rect& r, float lx, float ly, float pxPerUnit) {
  if (!fill.enabled) return 1.0f;
  const float amount = clamp01(fill.amount);
  // A full mask has to stop here: the ramp would give 0.5 at the far edge and soften it a second
  // time, on top of the shape's own coverage.
  if (amount >= 1.0f) return 1.0f;
  if (amount <= 0.0f) return 0.0f;
  switch (fill.method) {
    case FillMethod::Horizontal:
      if (fill.origin == 1) return clamp01((lx - (r.x + (1 - amount) * r.width)) * pxPerUnit + 0.5f);
      // With x = 0, width 100, amount 0.25 and 2 pixels per unit the cut lies at 25: a point there
      // gets 0.5, one at 24.75 gets 1 and one at 25.25 gets 0.
      return clamp01((r.x + amount * r.width - lx) * pxPerUnit + 0.5f);
    case FillMethod::Vertical:
      if (fill.origin == 1) return clamp01((ly - (r.y + (1 - amount) * r.height)) * pxPerUnit + 0.5f);
      return clamp01((r.y + amount * r.height - ly) * pxPerUnit + 0.5f);
    case FillMethod::Radial360: {
      // Start directions by origin, y up: 0 bottom, 1 right, 2 top, 3 left.
      static const float starts[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
      const auto& s = starts[std::clamp(fill.origin, 0, 3)];
      const Vector2 c = r.center();
      return sweepFraction(lx - c.x, ly - c.y, s[0], s[1], fill.clockwise, 2 * kPi) <= amount ? 1.0f : 0.0f;
    }
    case FillMethod::Radial180: {
      // Around the middle of an edge: 0 bottom, 1 left, 2 top, 3 right.
      const int o = std::clamp(fill.origin, 0, 3);
      const Vector2 c = r.center();
      const Vector2 pivots[4] = {{c.x, r.y}, {r.x, c.y}, {c.x, r.y + r.height}, {r.x + r.width, c.y}};
      static const float starts[4][2] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};
      const bool cw = fill.clockwise;
      // The table holds the clockwise starts; the other sense begins at the opposite end of the
      // half turn. From the bottom edge, clockwise runs left, up, right, so an amount of 0.5 shows
      // the left half.
      const float sx = cw ? starts[o][0] : -starts[o][0];
      const float sy = cw ? starts[o][1] : -starts[o][1];
      return sweepFraction(lx - pivots[o].x, ly - pivots[o].y, sx, sy, cw, kPi) <= amount ? 1.0f : 0.0f;
    }
    case FillMethod::Radial90: {
      // Around a corner: 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right.
      const int o = std::clamp(fill.origin, 0, 3);
      const Vector2 corners[4] = {
          {r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
      static const float starts[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
      static const float ends[4][2] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}};
      const bool cw = fill.clockwise;
      // A quarter has two bounding directions, and the sense picks which one the sweep begins at.
      // For the bottom-left corner, clockwise starts pointing up and counter-clockwise starts
      // pointing right.
      const float* s = cw ? starts[o] : ends[o];
      return sweepFraction(lx - corners[o].x, ly - corners[o].y, s[0], s[1], cw, kPi / 2) <= amount ? 1.0f : 0.0f;
    }
  }
  return 1.0f;
}

}  // namespace

SoftwareRasterizer::SoftwareRasterizer() : fonts_(std::make_unique<Fonts>()) {}
// Defined where Fonts is a complete type, which unique_ptr needs in order to delete it.
SoftwareRasterizer::~SoftwareRasterizer() = default;

PixelImage SoftwareRasterizer::draw(const DrawList& frame) {
  PixelImage image;
  draw(frame, image);
  return image;
}

void SoftwareRasterizer::draw(const DrawList& frame, PixelImage& target) {
  // A target of the right size keeps its buffer, which spares an allocation per frame.
  if (target.width != frame.width || target.height != frame.height) target = PixelImage(frame.width, frame.height);
  // Resets whatever clip an earlier partial draw left behind.
  clip_ = {0, 0, target.width, target.height};
  target.fill(frame.background.withAlpha(1.0f));
  for (const auto& command : frame.commands) drawCommand(command, target);
}

// Repaints one rectangle of a target that already holds a picture. The target is not resized, and
// pixels outside the clip keep their old values. bounds[i] belongs to frame.commands[i]; a command
// without an entry is drawn regardless, while an empty entry skips it.
void SoftwareRasterizer::draw(const DrawList& frame, PixelImage& target, PixelRect clip,
                              const std::vector<PixelRect>& bounds) {
  clip_ = clip.intersect({0, 0, target.width, target.height});
  if (clip_.empty()) return;
  // Clearing wipes all layers inside the clip, so each command reaching into it has to be painted
  // again, in order.
  target.fill(frame.background.withAlpha(1.0f), clip_.x0, clip_.y0, clip_.x1, clip_.y1);
  for (std::size_t i = 0; i < frame.commands.size(); ++i)
    if (i >= bounds.size() || bounds[i].intersects(clip_)) drawCommand(frame.commands[i], target);
}

void SoftwareRasterizer::drawCommand(const DrawCommand& command, PixelImage& target) {
  if (const auto* shape = std::get_if<ShapeCommand>(&command)) {
    drawShape(*shape, target);
  } else if (const auto* text = std::get_if<TextCommand>(&command)) {
    drawText(*text, target);
  }
}

// An outer limit: rounding goes outwards, so a box from 10.2 to 20.5 gives columns 9 to 21. Text
// has to be laid out and its pieces rendered to learn their sizes, which costs far more than a
// shape. The result is not cut to the target and is empty for text that draws nothing.
PixelRect SoftwareRasterizer::bounds(const DrawCommand& command) {
  // What each draw below can touch, a pixel wider on each side than its loops run.
  auto around = [](const Rect& box) {
    return PixelRect{static_cast<int>(std::floor(box.x)) - 1, static_cast<int>(std::floor(box.y)) - 1,
                     static_cast<int>(std::ceil(box.x + box.width)) + 1,
                     static_cast<int>(std::ceil(box.y + box.height)) + 1};
  };
  if (const auto* shape = std::get_if<ShapeCommand>(&command)) return around(shape->toScreen.bounds(shape->rect));
  const auto& text = std::get<TextCommand>(command);
  auto laid = layText(text);
  if (!laid) return {};
  PixelRect out;
  for (const auto& piece : laid->block.pieces) {
    const GlyphBitmap& bmp = fonts_->render(piece.text, piece.bold, piece.italic, piece.pixelSize);
    // Without this, around() would still turn a picture of no width into a few pixels.
    if (bmp.width == 0) continue;
    out = out.unite(around(
        laid->toScreen.bounds({piece.x, piece.y, static_cast<float>(bmp.width), static_cast<float>(bmp.height)})));
  }
  return out;
}

// The counterpart of bounds(), an inner limit: pixels in this rectangle end up independent of what
// was drawn below them. An empty result promises nothing.
PixelRect SoftwareRasterizer::covers(const DrawCommand& command) {
  const auto* s = std::get_if<ShapeCommand>(&command);
  // What drawAxisAlignedRect draws at full coverage with an alpha of exactly 1: blend() then
  // gives the colour's bytes, ignoring those below.
  if (!s || s->style.kind != ShapeKind::Rect || s->style.borderWidth > 0 || s->fill.enabled ||
      !s->toScreen.axisAligned() || !s->toScreen.inverse() || s->rect.width <= 0 || s->rect.height <= 0)
    return {};
  const bool gradient = s->style.gradient != GradientDirection::None;
  // Alpha is interpolated along with the colour, so a gradient needs both of its ends opaque.
  if (s->color.a != 1.0f || s->style.from.a != 1.0f || (gradient && s->style.to.a != 1.0f)) return {};
  const Rect box = s->toScreen.bounds(s->rect);
  // Rounds inwards, leaving out partly covered pixels: 10.2 to 20.5 gives columns 11 to 19. A
  // sliver from 10.2 to 10.8 gives 11 to 10, which counts as empty.
  return {static_cast<int>(std::ceil(box.x)), static_cast<int>(std::ceil(box.y)),
          static_cast<int>(std::floor(box.x + box.width)), static_cast<int>(std::floor(box.y + box.height))};
}

// Draws one shape. After the early exits it hands upright plain rectangles to drawAxisAlignedRect;
// for the rest it finds, row by row, the span that can be touched and within it a run of full
// coverage, then measures distances just for the pixels outside that run.
void SoftwareRasterizer::drawShape(const ShapeCommand& s, PixelImage& target) {
  if (s.color.a <= 0.0f || s.rect.width <= 0 || s.rect.height <= 0) return;
  if (s.fill.enabled && s.fill.amount <= 0.0f) return;
  const auto inverse = s.toScreen.inverse();
  // A map that flattens the shape to a line or point can't be undone, so there is nothing to
  // sample.
  if (!inverse) return;
  const Rect box = s.toScreen.bounds(s.rect);
  // The extra pixel leaves room for the soft edge, which reaches half a pixel beyond the outline.
  const int x0 = std::max(0, static_cast<int>(std::floor(box.x)) - 1);
  const int y0 = std::max(0, static_cast<int>(std::floor(box.y)) - 1);
  const int x1 = std::min(target.width, static_cast<int>(std::ceil(box.x + box.width)) + 1);
  const int y1 = std::min(target.height, static_cast<int>(std::ceil(box.y + box.height)) + 1);
  if (x0 >= x1 || y0 >= y1) return;
  // The clipped part of the box; points still step from the box's left edge, so that a pixel
  // gets the same value whatever the clip.
  const int cx0 = std::max(x0, clip_.x0), cx1 = std::min(x1, clip_.x1);
  const int cy0 = std::max(y0, clip_.y0), cy1 = std::min(y1, clip_.y1);
  if (cx0 >= cx1 || cy0 >= cy1) return;

  // Pixels per shape unit; the lower limit keeps the divisions by it finite.
  const float ppu = std::max(1e-4f, s.toScreen.scaleFactor());
  const ShapeStyle& st0 = s.style;
  const bool simpleFill =
      !s.fill.enabled || s.fill.method == FillMethod::Horizontal || s.fill.method == FillMethod::Vertical;
  // Radial fills, borders and turned maps need a decision per pixel and stay on the general path.
  if (st0.kind == ShapeKind::Rect && st0.borderWidth <= 0 && simpleFill && s.toScreen.axisAligned()) {
    drawAxisAlignedRect(s, box, target);
    return;
  }
  const Vector2 center = s.rect.center();
  const float hx = s.rect.width * 0.5f, hy = s.rect.height * 0.5f;
  const ShapeStyle& st = s.style;
  // Fractions of the smaller half side: a 40 by 20 shape has 10 there, giving a ring 2 wide or a
  // check stroke of 3.
  const float thickness =
      st.thickness > 0 ? st.thickness : std::min(hx, hy) * (st.kind == ShapeKind::Check ? 0.3f : 0.2f);
  // A larger radius would make the corner discs overlap; at the limit the shorter sides become
  // half circles.
  const float radius = std::clamp(st.cornerRadius, 0.0f, std::min(hx, hy));
  const Affine2& inv = *inverse;

  // Shapes inside their box (not the check, whose stroke may stand out) are walked only along
  // the part of each row that comes within a pixel or two of the box: a turned ray's box is
  // mostly empty. Where a row starts depends on the shape alone, not on the clip.
  const bool boxed = st.kind == ShapeKind::Rect || st.kind == ShapeKind::RoundedRect || st.kind == ShapeKind::Ellipse ||
                     st.kind == ShapeKind::Ring;
  const float margin = 1.0f / ppu;
  // A plain circle on an unturned map: each row is walked only across the disc, and its inside
  // (where the edge is more than a pixel away, so coverage is exactly 1) skips the distance.
  const bool circle = st.kind == ShapeKind::Ellipse && std::fabs(hx - hy) < 1e-4f && inv.b == 0.0f && inv.c == 0.0f;
  // A gradient, border or fill mask would make the colour or coverage vary inside the disc, so the
  // single precomputed colour could not be used.
  const bool plainInside = circle && st.gradient == GradientDirection::None && st.borderWidth <= 0 && !s.fill.enabled;
  const Color insideColor = st.from * s.color;
  const ColorLanes insideLanes(insideColor), gradientFrom(st.from), gradientTo(st.to), tint(s.color),
      border(st.borderColor);
  // A pixel's colour before the tint, from its point in the shape's units.
  auto shade = [&](const Vector2& at) {
    // y points up, so the top edge gives 0 and the bottom 1. The clamp matters for edge pixels,
    // whose centres can lie just outside the rectangle.
    if (st.gradient == GradientDirection::Vertical)
      return ColorLanes::lerp(gradientFrom, gradientTo, clamp01((s.rect.y + s.rect.height - at.y) / s.rect.height));
    if (st.gradient == GradientDirection::Horizontal)
      return ColorLanes::lerp(gradientFrom, gradientTo, clamp01((at.x - s.rect.x) / s.rect.width));
    return gradientFrom;
  };
  const float outer = hx + margin, inner = hx - 1.5f / ppu;
  const float insideX = hx - 1.5f / ppu;
  // For a 100 by 40 rounded rectangle with radius 8 at one pixel per unit, the inside is made of a
  // band with halves 48.5 by 12, a second one of 42 by 18.5, and four corner discs of radius 6.5.
  const float insideY = hy - std::max(st.kind == ShapeKind::RoundedRect ? radius : 0.0f, 1.5f / ppu);
  const bool solidInside = (st.kind == ShapeKind::Rect || st.kind == ShapeKind::RoundedRect) && !s.fill.enabled &&
                           st.borderWidth <= 0 && insideX > 0 && insideY > 0;
  // The radius of the rounded corners of the part inside (none when they are sharp there).
  const float cornerInside = st.kind == ShapeKind::RoundedRect ? radius - 1.5f / ppu : 0.0f;
  for (int y = cy0; y < cy1; ++y) {
    int rowStart = x0, rowEnd = x1;
    // Left at 0 when a row has no such run; the clamps further down then yield an empty one, and
    // each pixel goes through edgePixel.
    int insideFrom = 0, insideTo = 0;  // pixels of the row inside the disc
    if (circle) {
      const Vector2 at = inv.apply({0.5f, y + 0.5f});
      const float py = at.y - center.y;
      if (py * py > outer * outer) continue;
      // Pixel x lies at at.x + x * inv.a in the circle's units.
      auto columns = [&](float half, float& lo, float& hi) {
        // inv.a can't be zero here: with inv.b and inv.c at zero the map would not be invertible.
        // A mirrored map makes it negative, hence the swap.
        lo = (center.x - half - at.x) / inv.a;
        hi = (center.x + half - at.x) / inv.a;
        if (lo > hi) std::swap(lo, hi);
      };
      float lo, hi;
      columns(std::sqrt(outer * outer - py * py), lo, hi);
      // Widened outwards so rounding can't lose an edge pixel: a run from 10.3 to 29.6 is walked
      // from 9 up to, not including, 32.
      rowStart = std::max(x0, static_cast<int>(std::floor(lo)) - 1);
      rowEnd = std::min(x1, static_cast<int>(std::ceil(hi)) + 2);
      if (plainInside && inner > 0 && py * py < inner * inner) {
        columns(std::sqrt(inner * inner - py * py), lo, hi);
        // Narrowed by a further pixel at each end as slack for rounding: 10.3 to 29.6 becomes 12
        // up to, not including, 28. Pixels given up here still come out right through edgePixel.
        insideFrom = static_cast<int>(std::ceil(lo)) + 1;
        insideTo = static_cast<int>(std::floor(hi)) - 1;
      }
    } else if (boxed) {
      const Vector2 at = inv.apply({0.5f, y + 0.5f});
      float lo = static_cast<float>(x0), hi = static_cast<float>(x1);
      // Cuts lo..hi down to the x where start + x * step stays within half of zero. With start
      // -10, step 0.5 and half 5 that is 10 to 30.
      auto within = [&](float start, float step, float half) {
        // The coordinate doesn't change along the row, so the row is wholly in or wholly out; hi
        // below lo marks it empty, and later cuts can't reopen it.
        if (std::fabs(step) < 1e-12f) {
          if (std::fabs(start) > half) hi = lo - 1;
          return;
        }
        float a = (-half - start) / step, b = (half - start) / step;
        if (a > b) std::swap(a, b);
        lo = std::max(lo, a);
        hi = std::min(hi, b);
      };
      within(at.x - center.x, inv.a, hx + margin);
      within(at.y - center.y, inv.b, hy + margin);
      if (lo > hi) continue;
      rowStart = std::max(x0, static_cast<int>(std::floor(lo)) - 1);
      rowEnd = std::min(x1, static_cast<int>(std::ceil(hi)) + 2);
      // The part of the row more than a pixel and a half inside the edge, where coverage is
      // exactly 1: the shape shrunk by that much is convex (its two straight bands and the
      // discs of its corners), so the row crosses it in one run, the hull of the pieces' runs.
      if (solidInside) {
        // Begins as an inverted interval, so the first piece found sets both ends.
        float inLo = static_cast<float>(x1), inHi = static_cast<float>(x0);
        auto band = [&](float halfX, float halfY) {
          if (halfX <= 0 || halfY <= 0) return;
          // Reuses lo and hi because within() works on them; the outer run is already stored in
          // rowStart and rowEnd.
          lo = static_cast<float>(x0), hi = static_cast<float>(x1);
          within(at.x - center.x, inv.a, halfX);
          within(at.y - center.y, inv.b, halfY);
          if (lo <= hi) inLo = std::min(inLo, lo), inHi = std::max(inHi, hi);
        };
        band(insideX, insideY);
        if (cornerInside > 0) {
          band(hx - radius, hy - 1.5f / ppu);
          // Pixel x lies at at + x * (inv.a, inv.b): where that is within cornerInside of a
          // corner's middle.
          const float aa = inv.a * inv.a + inv.b * inv.b;
          for (const float sx : {-1.0f, 1.0f})
            for (const float sy : {-1.0f, 1.0f}) {
              const float qx = at.x - center.x - sx * (hx - radius), qy = at.y - center.y - sy * (hy - radius);
              const float bb = 2 * (qx * inv.a + qy * inv.b), cc = qx * qx + qy * qy - cornerInside * cornerInside;
              const float disc = bb * bb - 4 * aa * cc;
              // No real root means the row's line misses this corner disc.
              if (aa <= 0 || disc < 0) continue;
              const float root = std::sqrt(disc);
              // The roots may lie beyond the box or the clip; the clamps before the pixel loops
              // cut them back.
              inLo = std::min(inLo, (-bb - root) / (2 * aa));
              inHi = std::max(inHi, (-bb + root) / (2 * aa));
            }
        }
        if (inLo <= inHi) {
          insideFrom = static_cast<int>(std::ceil(inLo)) + 1;
          insideTo = static_cast<int>(std::floor(inHi)) - 1;
        }
      }
    }
    const int from = std::max(rowStart, cx0), to = std::min(rowEnd, cx1);
    // Also guards what follows: clamping needs from <= to, and pixel() needs a column inside the
    // target.
    if (from >= to) continue;
    Vector2 local = inv.apply({rowStart + 0.5f, y + 0.5f});
    // Adds the step repeatedly instead of multiplying once, since float rounding would differ and
    // a clipped redraw could leave faint seams.
    for (int x = rowStart; x < from; ++x) local.x += inv.a, local.y += inv.b;
    std::uint8_t* dst = target.pixel(from, y);
    // A pixel near an edge: its distance gives its coverage (and the border's share).
    auto edgePixel = [&](Vector2 at, std::uint8_t* pixel) {
      const float px = at.x - center.x, py = at.y - center.y;
      float d = 0.0f;
      switch (st.kind) {
        case ShapeKind::Rect: d = boxDistance(px, py, hx, hy, 0); break;
        case ShapeKind::RoundedRect: d = boxDistance(px, py, hx, hy, radius); break;
        case ShapeKind::Ellipse: d = ellipseDistance(px, py, hx, hy); break;
        case ShapeKind::Ring:
          // Shifts the distance so that zero lies in the middle of the band. With radius 10 and
          // thickness 4, points at 10 and 6 from the centre give 0 and one at 8 gives -2.
          d = std::fabs(ellipseDistance(px, py, hx, hy) + thickness * 0.5f) - thickness * 0.5f;
          break;
        case ShapeKind::Triangle: d = triangleDistance(px, py, hx, hy); break;
        case ShapeKind::Check: d = checkDistance(px, py, hx, hy, thickness); break;
        default: d = 1e9f;
      }
      // A ramp one pixel wide, centred on the outline. At 2 pixels per unit, d = 0 gives 0.5, d =
      // 0.25 gives 0 and d = -0.25 gives 1.
      float coverage = clamp01(0.5f - d * ppu);
      if (coverage <= 0.0f) return;
      coverage *= fillCoverage(s.fill, s.rect, at.x, at.y, ppu);
      if (coverage <= 0.0f) return;
      ColorLanes c = shade(at);
      // The border lies inside the outline. With width 2 at one pixel per unit, d = -1.5 is all
      // border, -2 half and -2.5 all fill. The tint comes afterwards and so colours the border
      // too.
      if (st.borderWidth > 0) c = ColorLanes::lerp(c, border, clamp01(0.5f + (d + st.borderWidth) * ppu));
      c = c * tint;
      BlendPixel(pixel, c, c.alpha() * coverage);
    };
    // Pixels keep stepping one by one (the same sums whatever the clip); the part well inside
    // the shape, where coverage is exactly 1, runs without distances or branches per kind.
    const int runFrom = std::clamp(insideFrom, from, to), runTo = std::clamp(insideTo, runFrom, to);
    int x = from;
    // The loops share x, local and dst, each carrying on where the one before stopped; all three
    // must advance together.
    for (; x < runFrom; ++x, local.x += inv.a, local.y += inv.b, dst += 4) edgePixel(local, dst);
    if (plainInside) {
      for (; x < runTo; ++x, local.x += inv.a, local.y += inv.b, dst += 4) BlendPixel(dst, insideLanes, insideColor.a);
    } else {
      for (; x < runTo; ++x, local.x += inv.a, local.y += inv.b, dst += 4) {
        // Leaves out fill mask and border, as solidInside is false when either is in use.
        const ColorLanes c = shade(local) * tint;
        BlendPixel(dst, c, c.alpha());
      }
    }
    for (; x < to; ++x, local.x += inv.a, local.y += inv.b, dst += 4) edgePixel(local, dst);
  }
}

// Expects what drawShape has checked: an invertible upright map, no border, and a straight fill if
// there is one. A pixel's coverage is its overlap in x times its overlap in y, so a left edge at
// 10.25 gives column 10 a coverage of 0.75.
void SoftwareRasterizer::drawAxisAlignedRect(const ShapeCommand& s, const Rect& box, PixelImage& target) {
  // Most of a frame is plain rectangles (backgrounds, bars): exact edge coverage, colours per
  // row or column, no distance field.
  Rect shown = box;
  Rect local = s.rect;
  if (s.fill.enabled) {
    const float amount = clamp01(s.fill.amount);
    if (s.fill.method == FillMethod::Horizontal) {
      local.width *= amount;
      if (s.fill.origin == 1) local.x = s.rect.x + s.rect.width - local.width;
    } else {
      local.height *= amount;
      if (s.fill.origin == 1) local.y = s.rect.y + s.rect.height - local.height;
    }
    // The fill shortens what is painted, while gradientAt keeps measuring against the full s.rect.
    // A bar 200 wide at amount 0.25 shows the first quarter of its gradient instead of squeezing
    // all of it into 50.
    shown = s.toScreen.bounds(local);
  }
  const int x0 = std::max(0, static_cast<int>(std::floor(shown.x)));
  const int y0 = std::max(0, static_cast<int>(std::floor(shown.y)));
  const int x1 = std::min(target.width, static_cast<int>(std::ceil(shown.x + shown.width)));
  const int y1 = std::min(target.height, static_cast<int>(std::ceil(shown.y + shown.height)));
  if (x0 >= x1 || y0 >= y1) return;
  const int cx0 = std::max(x0, clip_.x0), cx1 = std::min(x1, clip_.x1);
  const int cy0 = std::max(y0, clip_.y0), cy1 = std::min(y1, clip_.y1);
  if (cx0 >= cx1 || cy0 >= cy1) return;
  const ShapeStyle& st = s.style;
  const auto inverse = s.toScreen.inverse();
  if (!inverse) return;
  // Gradient position (0 at `from`) of a screen point, through the local rectangle.
  auto gradientAt = [&](float sx, float sy) {
    const Vector2 p = inverse->apply({sx, sy});
    if (st.gradient == GradientDirection::Vertical) return (s.rect.y + s.rect.height - p.y) / s.rect.height;
    return (p.x - s.rect.x) / s.rect.width;
  };
  for (int y = cy0; y < cy1; ++y) {
    const float cy = spanCoverage(static_cast<float>(y), shown.y, shown.y + shown.height);
    if (cy <= 0) continue;
    Color rowColor = st.from;
    if (st.gradient == GradientDirection::Vertical)
      rowColor = Color::lerp(st.from, st.to, gradientAt(x0 + 0.5f, y + 0.5f));
    std::uint8_t* dst = target.pixel(cx0, y);
    const bool perPixel = st.gradient == GradientDirection::Horizontal;
    const Color rowTint = rowColor * s.color;
    // An opaque colour over a whole pixel replaces it: the bytes blend() would give.
    const bool opaque = !perPixel && cy >= 1.0f && rowTint.a >= 1.0f;
    const std::uint8_t solid[4] = {toByte(rowTint.r * 255.0f), toByte(rowTint.g * 255.0f), toByte(rowTint.b * 255.0f),
                                   255};
    // Columns wholly inside the rectangle: spanCoverage is exactly 1 there.
    int fullFrom = cx1, fullTo = cx1;
    // Edges at 10.25 and 20.5 give the run 11 up to, not including, 20. Otherwise both ends stay
    // at cx1 and there is no run.
    if (opaque) {
      fullFrom = std::clamp(static_cast<int>(std::ceil(shown.x)), cx0, cx1);
      fullTo = std::clamp(static_cast<int>(std::floor(shown.x + shown.width)), fullFrom, cx1);
    }
    for (int x = cx0; x < cx1; ++x, dst += 4) {
      if (x == fullFrom && fullTo > fullFrom) {
        for (; x < fullTo; ++x, dst += 4) std::memcpy(dst, solid, 4);
        // The inner loop stops one past the run and the outer loop is about to step again, so one
        // step is taken back.
        --x, dst -= 4;
        continue;
      }
      const float coverage = cy * spanCoverage(static_cast<float>(x), shown.x, shown.x + shown.width);
      if (coverage <= 0) continue;
      if (opaque && coverage >= 1.0f) {
        std::copy(solid, solid + 4, dst);
        continue;
      }
      Color c = rowTint;
      if (perPixel) c = Color::lerp(st.from, st.to, gradientAt(x + 0.5f, y + 0.5f)) * s.color;
      blend(dst, c.r, c.g, c.b, c.a * coverage);
    }
  }
}

// Shared by bounds() and drawText(), so both work from the same layout. Yields nothing for empty
// or fully transparent text, without usable fonts, or below one pixel in size.
std::optional<SoftwareRasterizer::LaidText> SoftwareRasterizer::layText(const TextCommand& t) {
  if (t.text.empty() || t.color.a <= 0.0f || !fonts_->available()) return std::nullopt;
  const float ppu = std::max(1e-4f, t.toScreen.scaleFactor());
  // Laying out at the final size lets glyphs be rendered at screen resolution instead of being
  // stretched: font size 20 at 1.5 pixels per unit becomes 30.
  const float pixelSize = t.fontSize * ppu;
  if (pixelSize < 1.0f) return std::nullopt;
  // Markup sizes are in the widget's units, so the parser gets the unscaled font size.
  const auto runs = t.rich ? ParseRichText(t.text, t.fontSize, t.fontStyle) : PlainTextRuns(t.text, t.fontStyle);
  TextMeasure measure{[this](const std::string& s, bool b, bool i, int size) { return fonts_->measure(s, b, i, size); },
                      [this](bool b, bool i, int size) { return fonts_->metrics(b, i, size).ascent; },
                      [this](bool b, bool i, int size) { return fonts_->metrics(b, i, size).lineSkip; }};
  // Text pixels (y down from the box's top-left) -> local units -> screen.
  const Affine2 toLocal{1.0f / ppu, 0, 0, -1.0f / ppu, t.rect.x, t.rect.y + t.rect.height};
  // The right-hand map acts first. At 2 pixels per unit in a box 40 high at the origin, text pixel
  // (10, 6) becomes local (5, 37) and then goes through toScreen.
  return LaidText{LayoutText(runs, t, pixelSize, t.rect.width * ppu, t.rect.height * ppu, measure),
                  t.toScreen * toLocal};
}

void SoftwareRasterizer::drawText(const TextCommand& t, PixelImage& target) {
  const auto laid = layText(t);
  if (!laid) return;
  const TextBlock& block = laid->block;
  const Affine2& m = laid->toScreen;
  // When one text pixel is one screen pixel, pieces can be copied without resampling.
  const bool direct = m.axisAligned() && std::fabs(m.a - 1.0f) < 1e-3f && std::fabs(m.d - 1.0f) < 1e-3f;
  const auto inverse = m.inverse();
  if (!inverse) return;

  for (const auto& piece : block.pieces) {
    const GlyphBitmap& bmp = fonts_->render(piece.text, piece.bold, piece.italic, piece.pixelSize);
    if (bmp.width == 0) continue;
    const Color c = piece.color.withAlpha(piece.color.a * t.color.a);
    if (direct) {
      const Vector2 origin = m.apply({piece.x, piece.y});
      // Snapping to whole pixels keeps the glyphs sharp.
      const int ox = static_cast<int>(std::lround(origin.x));
      const int oy = static_cast<int>(std::lround(origin.y));
      for (int by = 0; by < bmp.height; ++by) {
        const int sy = oy + by;
        // Testing against the clip is also what keeps writes inside the target, as clip_ never
        // reaches beyond it.
        if (sy < clip_.y0 || sy >= clip_.y1) continue;
        for (int bx = 0; bx < bmp.width; ++bx) {
          const int sx = ox + bx;
          if (sx < clip_.x0 || sx >= clip_.x1) continue;
          const std::uint8_t cov = bmp.coverage[static_cast<std::size_t>(by) * bmp.width + bx];
          if (cov) blend(target.pixel(sx, sy), c.r, c.g, c.b, c.a * (cov / 255.0f));
        }
      }
      continue;
    }
    // Rotated or scaled: sample the piece's picture bilinearly under each covered pixel.
    const Rect pieceRect{piece.x, piece.y, static_cast<float>(bmp.width), static_cast<float>(bmp.height)};
    const Rect box = m.bounds(pieceRect);
    const int x0 = std::max(clip_.x0, static_cast<int>(std::floor(box.x)));
    const int y0 = std::max(clip_.y0, static_cast<int>(std::floor(box.y)));
    const int x1 = std::min(clip_.x1, static_cast<int>(std::ceil(box.x + box.width)));
    const int y1 = std::min(clip_.y1, static_cast<int>(std::ceil(box.y + box.height)));
    auto sample = [&](int bx, int by) -> float {
      // Zero outside the picture lets the outermost glyph pixels fade out.
      if (bx < 0 || by < 0 || bx >= bmp.width || by >= bmp.height) return 0.0f;
      return bmp.coverage[static_cast<std::size_t>(by) * bmp.width + bx] / 255.0f;
    };
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const Vector2 p = inverse->apply({x + 0.5f, y + 0.5f});
        // Picture values sit at pixel centres, hence the half. An offset of 3.5 hits column 3
        // exactly; 4.0 mixes columns 3 and 4 equally.
        const float fx = p.x - piece.x - 0.5f, fy = p.y - piece.y - 0.5f;
        // floor, not a plain cast, which would round -0.25 to 0. As it is, the position gives
        // column -1 with a weight of 0.75 for column 0.
        const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
        const float ax = fx - ix, ay = fy - iy;
        const float v = (sample(ix, iy) * (1 - ax) + sample(ix + 1, iy) * ax) * (1 - ay) +
                        (sample(ix, iy + 1) * (1 - ax) + sample(ix + 1, iy + 1) * ax) * ay;
        if (v > 0.0f) blend(target.pixel(x, y), c.r, c.g, c.b, c.a * v);
      }
  }
}

}  // namespace engine
