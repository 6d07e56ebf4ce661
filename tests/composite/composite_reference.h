// A slow, obvious model of the compositing kernels, one pixel at a time, written from the
// rules of the blend modes and weight tiers and sharing nothing with the kernels. Only the
// row colour conversions and the colour values' RGB to HSV are called, as the kernels do.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "color/color_rows.h"
#include "color/color_value.h"

namespace reference {

enum Type { kGrey = 1, kBgr = 3, kCmyk = 4 };  // value: channels per pixel

// The per-pixel weight of a tier.
inline int32_t Weight(int32_t tier, int32_t a, int32_t b, uint32_t opacity) {
  int32_t o = static_cast<int32_t>(opacity & 0xFF);
  switch (tier) {
    case 1: return a;
    case 2: return o;
    case 3: return a * o / 255;
    case 4: return a * b / 255;
    case 5: return o * a * b / 65025;
    default: return 255;
  }
}

inline int32_t Blend(int32_t d, int32_t t, int32_t k) { return d + ((t - d) * k) / 255; }

// The mode a type carries out (unsupported and unknown are 0); CMYK swaps 1 and 2.
inline int32_t Carried(Type type, int32_t mode) {
  if (mode < 1 || mode > 21) return 0;
  if (type == kGrey && mode >= 10 && mode <= 16) return 0;
  if (type == kBgr && mode == 16) return 0;
  return mode;
}

// One channel, modes 0-4, 8, 9, 17-21 as for grey and BGR; ink: 1 and 2 exchanged, lighten
// keeps the smaller ink.
inline int32_t Channel(int32_t mode, bool ink, bool plain, int32_t d, int32_t s, int32_t k) {
  if (ink && mode == 1)
    mode = 2;
  else if (ink && mode == 2)
    mode = 1;
  if (plain) {
    switch (mode) {
      case 1: return d + s > 255 ? 255 : d + s;
      case 2: return d + s - 255 < 0 ? 0 : d + s - 255;
      case 3: return (d * s) / 255;
      case 4:
        if (s == 0) return 255;
        return (d * 255) / s > 255 ? 255 : (d * 255) / s;
      case 8:
        if (ink) return d >= s ? s : d;
        return s >= d ? s : d;
      case 9: return 255 - s;
      case 17: return std::abs(d - s);
      case 18: return d ^ s;
      case 19: return d | s;
      case 20: return d & s;
      case 21: return d - s < 0 ? 0 : d - s;
      default: return s;
    }
  }
  switch (mode) {
    case 1: {
      int32_t v = d + (k * s) / 255;
      return v > 255 ? 255 : v;
    }
    case 2: {
      int32_t v = d - (k * (255 - s)) / 255;
      return v < 0 ? 0 : v;
    }
    case 3: return d + ((s - 255) * k * d) / 65025;
    case 4: {
      if (s == 0) return d + (k * (255 - d)) / 255;
      int32_t v = d + (k * d * (255 - s)) / (s * 255);
      return v > 255 ? 255 : v;
    }
    case 8: {
      int32_t c = Blend(d, s, k);
      if (ink) return d >= c ? c : d;
      return c >= d ? c : d;
    }
    case 9: return Blend(d, 255 - s, k);
    case 17: return std::abs(d - (k * s) / 255);
    case 18: return Blend(d, d ^ s, k);
    case 19: return Blend(d, d | s, k);
    case 20: return Blend(d, d & s, k);
    case 21: {
      int32_t v = d - (k * s) / 255;
      return v < 0 ? 0 : v;
    }
    default: return Blend(d, s, k);
  }
}

struct Rgb {
  int32_t r, g, b;
};
struct Hsv {
  int32_t h, s, v;
};

inline Rgb PixelRgb(Type type, const uint8_t* p) {
  if (type == kBgr) return {p[2], p[1], p[0]};
  uint8_t row[4];
  ConvertCmykRowsToRgb(nullptr, row, p, 1, 1);
  return {row[2], row[1], row[0]};
}

// The kernels' own RGB to HSV, step by step.
inline Hsv ToHsv(Rgb c) {
  int32_t v = c.r;
  if (c.g > v) v = c.g;
  if (c.b > v) v = c.b;
  int32_t mn = c.r;
  if (c.g < mn) mn = c.g;
  if (c.b < mn) mn = c.b;
  int32_t delta = v - mn;
  int32_t s = v == 0 ? 0 : (delta * 255) / v;
  if (s == 0) return {0, 0, v};
  int32_t x;
  if (c.r == v)
    x = c.g - c.b;
  else if (c.g == v)
    x = c.b - c.r + 2 * delta;
  else
    x = c.r - c.g + 4 * delta;
  int32_t h = (60 * x + delta / 2) / delta;
  if (h < 0) h += 360;
  return {h, s, v};
}

inline Hsv PixelHsv(Type type, const uint8_t* p) {
  Rgb c = PixelRgb(type, p);
  if (type == kBgr) return ToHsv(c);
  ColorValue rgb = MakeRgbColorValue(static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g), static_cast<uint8_t>(c.b));
  ColorValue hsv;
  ColorValueRgbToHsv(&hsv, &rgb);
  return {hsv.hsv.hue, hsv.hsv.s, hsv.hsv.v};
}

inline Rgb FromHsv(Hsv in) {
  if (in.s == 0) return {in.v, in.v, in.v};
  int64_t V = in.v;
  int64_t s = (in.s * 65536) / 255;
  int64_t f = ((in.h % 60) * 65536) / 60;
  int64_t p = ((65536 - s) * V + 32768) / 65536;
  int64_t q = ((65536 - ((f / 2) * (s / 2) / 16384)) * V + 32768) / 65536;
  int64_t t = ((65536 - (((65536 - f) / 2) * (s / 2) / 16384)) * V + 32768) / 65536;
  int32_t P = static_cast<int32_t>(p), Q = static_cast<int32_t>(q), T = static_cast<int32_t>(t), W = in.v;
  switch ((in.h / 60) % 6) {
    case 0: return {W, T, P};
    case 1: return {Q, W, P};
    case 2: return {P, W, T};
    case 3: return {P, Q, W};
    case 4: return {T, P, W};
    default: return {W, P, Q};
  }
}

inline void StoreRgb(Type type, uint8_t* p, Rgb c) {
  if (type == kBgr) {
    p[0] = static_cast<uint8_t>(c.b), p[1] = static_cast<uint8_t>(c.g), p[2] = static_cast<uint8_t>(c.r);
    return;
  }
  uint8_t row[4] = {static_cast<uint8_t>(c.b), static_cast<uint8_t>(c.g), static_cast<uint8_t>(c.r), 0};
  ConvertRgbRowsToCmyk(nullptr, p, row, 1, 1);
}

inline int32_t Brightest(Rgb c) {
  int32_t m = c.r > c.g ? c.r : c.g;
  return m > c.b ? m : c.b;
}

// One pixel d (type's channels) under source pixel s, mode and weight k; plain at tier 0.
inline void Pixel(Type type, int32_t tier, int32_t mode, uint8_t* d, const uint8_t* s, int32_t k) {
  const int32_t n = type == kCmyk ? 4 : type == kBgr ? 3 : 1;  // channels
  const bool plain = tier == 0, ink = type == kCmyk;
  const int32_t m = Carried(type, mode);
  if (type == kGrey && (m == 5 || m == 6)) {  // the larger or the smaller of d and the candidate
    int32_t c = plain ? s[0] : Blend(d[0], s[0], k);
    if (m == 5 ? d[0] < c : d[0] >= c) d[0] = static_cast<uint8_t>(c);
    return;
  }
  if (type == kGrey && m == 7) {
    d[0] = static_cast<uint8_t>(Channel(3, false, plain, d[0], s[0], k));
    return;
  }
  if (m >= 13 && m <= 16) {
    int32_t c = m - 13;
    d[c] = static_cast<uint8_t>(plain ? s[c] : Blend(d[c], s[c], k));
    return;
  }
  if (m == 5 || m == 6) {
    uint8_t cand[4];
    for (int32_t c = 0; c < n; ++c) cand[c] = static_cast<uint8_t>(plain ? s[c] : Blend(d[c], s[c], k));
    int32_t bd = Brightest(PixelRgb(type, d)), bc = Brightest(PixelRgb(type, cand));
    if (m == 5 ? bd < bc : bd >= bc) {
      for (int32_t c = 0; c < n; ++c) d[c] = cand[c];
    }
    return;
  }
  if (m == 7) {
    Rgb sc = PixelRgb(type, s);
    int32_t l = (sc.b + 6 * sc.g + 3 * sc.r) / 10;
    for (int32_t c = 0; c < n; ++c) {
      d[c] = static_cast<uint8_t>(plain ? (d[c] * l) / 255 : d[c] + ((l - 255) * k * d[c]) / 65025);
    }
    return;
  }
  if (m >= 10 && m <= 12) {
    Hsv dh = PixelHsv(type, d), sh = PixelHsv(type, s);
    int32_t* dc = m == 10 ? &dh.h : m == 11 ? &dh.s : &dh.v;
    int32_t sc = m == 10 ? sh.h : m == 11 ? sh.s : sh.v;
    *dc = plain ? sc : *dc + ((sc - *dc) * k) / 255;
    StoreRgb(type, d, FromHsv(dh));
    return;
  }
  for (int32_t c = 0; c < n; ++c) d[c] = static_cast<uint8_t>(Channel(m, ink, plain, d[c], s[c], k));
}

// A row: count pixels of src (stride = channels, or 0 for one colour) into dst.
inline void Row(Type type, int32_t tier, int32_t mode, uint8_t* dst, const uint8_t* src, int32_t srcStride,
                const uint8_t* a, const uint8_t* b, uint32_t opacity, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    int32_t k = tier == 0 ? 255 : Weight(tier, a ? a[i] : 0, b ? b[i] : 0, opacity);
    Pixel(type, tier, mode, dst + type * i, src + srcStride * i, k);
  }
}

}  // namespace reference
