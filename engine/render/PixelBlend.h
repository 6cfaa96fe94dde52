#pragma once

#include <cstdint>
#include <cstring>

#include "engine/render/Color.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

// One byte of a blend: v rounded to the nearest whole number, clamped to 0..255.
inline std::uint8_t BlendByte(float v) { return static_cast<std::uint8_t>(v < 0 ? 0 : (v > 255.0f ? 255 : v + 0.5f)); }

// Lays a straight-alpha colour (channels 0..1) at opacity `a` over a pixel's RGBA bytes:
// each colour byte becomes colour * 255 * a + byte * (1 - a), the alpha byte a * 255 +
// byte * (1 - a), rounded and clamped (BlendByte).
inline void BlendPlain(std::uint8_t* dst, float r, float g, float b, float a) {
  if (a <= 0.0f) return;
  const float inv = 1.0f - a;
  dst[0] = BlendByte(r * 255.0f * a + dst[0] * inv);
  dst[1] = BlendByte(g * 255.0f * a + dst[1] * inv);
  dst[2] = BlendByte(b * 255.0f * a + dst[2] * inv);
  dst[3] = BlendByte(a * 255.0f + dst[3] * inv);
}

// A colour's four channels as the rasterizer works on them per pixel. With SSE2 they share
// one register and go through the same float operations in the same order as the plain
// forms (Color::lerp, Color's product, BlendPlain), so every byte drawn is the same.
#if defined(__SSE2__)
struct ColorLanes {
  __m128 v;  // r, g, b, a from the lowest lane
  ColorLanes() = default;
  explicit ColorLanes(__m128 lanes) : v(lanes) {}
  explicit ColorLanes(const Color& c) : v(_mm_set_ps(c.a, c.b, c.g, c.r)) {}
  float alpha() const { return _mm_cvtss_f32(_mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 3, 3, 3))); }
  ColorLanes operator*(const ColorLanes& o) const { return ColorLanes(_mm_mul_ps(v, o.v)); }
  // from + (to - from) * t, for `t` already within 0..1 (Color::lerp's clamp done by the caller).
  static ColorLanes lerp(const ColorLanes& from, const ColorLanes& to, float t) {
    return ColorLanes(_mm_add_ps(from.v, _mm_mul_ps(_mm_sub_ps(to.v, from.v), _mm_set1_ps(t))));
  }
};

// BlendPlain(dst, c.r, c.g, c.b, a).
inline void BlendPixel(std::uint8_t* dst, const ColorLanes& c, float a) {
  if (a <= 0.0f) return;
  std::uint32_t bytes;
  std::memcpy(&bytes, dst, 4);
  const __m128i zero = _mm_setzero_si128();
  const __m128i wide = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(bytes)), zero), zero);
  // The alpha lane carries 1: (1 * 255) * a is exactly a * 255.
  const __m128 rgb1 =
      _mm_or_ps(_mm_and_ps(c.v, _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1))), _mm_set_ps(1.0f, 0.0f, 0.0f, 0.0f));
  const __m128 colour = _mm_mul_ps(_mm_mul_ps(rgb1, _mm_set1_ps(255.0f)), _mm_set1_ps(a));
  __m128 v = _mm_add_ps(colour, _mm_mul_ps(_mm_cvtepi32_ps(wide), _mm_set1_ps(1.0f - a)));
  // Clamped first, then + 0.5 and truncated: what BlendByte gives for every value.
  v = _mm_add_ps(_mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f));
  const __m128i words = _mm_packs_epi32(_mm_cvttps_epi32(v), zero);
  bytes = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, zero)));
  std::memcpy(dst, &bytes, 4);
}
#else
struct ColorLanes {
  Color v;
  ColorLanes() = default;
  explicit ColorLanes(const Color& c) : v(c) {}
  float alpha() const { return v.a; }
  ColorLanes operator*(const ColorLanes& o) const { return ColorLanes(v * o.v); }
  static ColorLanes lerp(const ColorLanes& from, const ColorLanes& to, float t) {
    return ColorLanes(Color::lerp(from.v, to.v, t));
  }
};

inline void BlendPixel(std::uint8_t* dst, const ColorLanes& c, float a) { BlendPlain(dst, c.v.r, c.v.g, c.v.b, a); }
#endif

// BlendPlain(dst, r, g, b, a), by the lanes where there are some.
inline void BlendPixel(std::uint8_t* dst, float r, float g, float b, float a) {
  BlendPixel(dst, ColorLanes(Color(r, g, b, a)), a);
}

}  // namespace engine
