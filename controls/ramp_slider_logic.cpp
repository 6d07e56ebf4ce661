/*
 * Turns a slider's style, size, range and pointer position into colours, rectangles, ticks and
 * values, using integers and no state of its own. Thumb metrics come first: they give the far
 * edge, and both feed RampRect, whose rectangle the thumb and pointer functions take.
 * RampThumbCentre maps a value to a pixel and RampValueAtPoint maps a pixel back, so their
 * rounding has to stay matched.
 */
#include "controls/ramp_slider_logic.h"

#include <algorithm>

// The high nibble of the low byte picks the ramp and the low nibble is ignored: 0x21 is a vertical
// BlackWhite ramp.
RampKind RampKindOf(uint32_t style) {
  switch ((style & 0xFF) >> 4) {
    case 0x2:
    case 0xA: return RampKind::BlackWhite;
    case 0x3:
    case 0xD: return RampKind::SplitGrey;
    case 0x4: return RampKind::OnGrey;
    case 0x5: return RampKind::OnWhite;
    case 0x6: return RampKind::BlackRed;
    case 0x7: return RampKind::BlackGreen;
    case 0x8: return RampKind::BlackBlue;
    case 0x9: return RampKind::Hue;
    case 0xB: return RampKind::GreyBlue;
    default: return RampKind::TwoColor;  // 0x00-0x1F, 0xC0-0xCF, 0xE0-0xFF
  }
}

namespace {
int32_t HueValue(int32_t m1, int32_t m2, int32_t h) {
  // HlsToRgb asks for hues 1200 either side of its own, so the angle is wrapped into 0..3599
  // first.
  h %= 3600;
  if (h < 0) h += 3600;
  if (h < 600) return m1 + (m2 - m1) * h / 600;
  if (h < 1800) return m2;
  if (h < 2400) return m1 + (m2 - m1) * (2400 - h) / 600;
  return m1;
}
uint32_t Byte(RampColor c, int shift) { return (c >> shift) & 0xFF; }
}  // namespace

RampColor HlsToRgb(int32_t hue, int32_t lightness, int32_t saturation) {
  const int32_t l = lightness, s = saturation;
  if (s == 0) {
    const uint32_t v = static_cast<uint32_t>(l * 255 / 1000);
    return RampRgb(v, v, v);
  }
  // Hue 0, lightness 500, saturation 1000 gives m2 = 1000 and m1 = 0, so red is 255 and green and
  // blue are 0.
  const int32_t m2 = l <= 500 ? l * (s + 1000) / 1000 : l + s - l * s / 1000;
  const int32_t m1 = 2 * l - m2;
  const auto channel = [&](int32_t h) { return static_cast<uint32_t>(HueValue(m1, m2, h) * 255 / 1000); };
  return RampRgb(channel(hue + 1200), channel(hue), channel(hue - 1200));
}

void RampEndColors(RampKind kind, RampColor a, RampColor b, RampColor* minEnd, RampColor* maxEnd) {
  RampColor lo = RampRgb(0, 0, 0), hi;
  switch (kind) {
    case RampKind::BlackWhite: hi = RampRgb(255, 255, 255); break;
    case RampKind::BlackRed: hi = RampRgb(255, 0, 0); break;
    case RampKind::BlackGreen: hi = RampRgb(0, 255, 0); break;
    case RampKind::BlackBlue: hi = RampRgb(0, 0, 255); break;
    case RampKind::GreyBlue: lo = RampRgb(128, 128, 128), hi = RampRgb(0, 0, 255); break;
    default: lo = a, hi = b; break;
  }
  *minEnd = lo;
  *maxEnd = hi;
}

RampColor TwoColorBand(int i, RampColor a, RampColor b) {
  // The weights add up to 39, so band 0 is exactly a and band 39 exactly b; an i outside 0..39
  // would wrap the unsigned product.
  const auto mix = [&](int shift) { return (Byte(a, shift) * (39 - i) + Byte(b, shift) * i) / 39; };
  return RampRgb(mix(0), mix(8), mix(16));
}

RampColor HueBand(int i) { return HlsToRgb(i * 3600 / 39, 500, 1000); }

int32_t SplitGreyStep(int i) { return 255 * i / 78; }

int32_t ComputeRampThumbMetrics(int32_t extent, RampThumbMetrics* m) {
  if (extent < 23) {
    *m = {10, 10, 5};
  } else {
    *m = {15, 14, 7};
  }
  // The parity term keeps the edge even: extent 22 with depth 10 gives 10, extent 21 gives 8.
  return extent - ((extent & 1) ^ (m->depth & 1)) - m->depth - 2;
}

KitRect RampRect(KitRect c, bool vertical, const RampThumbMetrics& m, int32_t edge) {
  if (vertical) return {c.left, c.top + m.half, edge, c.bottom - m.half};
  return {c.left + m.half, c.top, c.right - m.half, edge};
}

// Picks the first step whose ticks lie at least 3 pixels apart: 100 pixels for 101 values give 0,
// 1, then 4 pixels at step 5. The largest step is returned unmeasured.
int64_t TickStep(int64_t pixels, int64_t values) {
  if (values == 0) return 1;
  const auto q = [&](int64_t k) { return k * pixels / values; };
  if (q(1) >= 3) return 1;
  if (q(2) >= 3) return 2;
  if (values == 256) {
    if (q(4) >= 3) return 4;
    if (q(8) >= 3) return 8;
    return 16;
  }
  for (int64_t k : {5, 10, 25, 50}) {
    if (q(k) >= 3) return k;
  }
  return 100;
}

TickScaleIntervals RampTickIntervals(int64_t count, int32_t length) {
  const int64_t h = TickStep(length, count + 1);
  switch (count) {
    case 255: return {h, 64, h > 4 ? 32 : 16};
    case 360: return {h, 60, 30};
    case 1000: return {h, 250, 50};
    case 3600:
    case 3610: return {h, 600, 300};
    default: return {h, 50, std::max<int64_t>(h, 10)};
  }
}

int32_t TickPixels(TickLength kind, int32_t f) {
  switch (kind) {
    case TickLength::Full: return f;
    case TickLength::Medium: return 2 * (f / 3);
    default: return f / 3;
  }
}

int32_t RampThumbCentre(KitRect r, bool vertical, int32_t min, int32_t max, int32_t position) {
  const int64_t range = static_cast<int64_t>(max) - min;
  if (range == 0) return vertical ? r.top : r.left;
  if (vertical) {
    return static_cast<int32_t>(static_cast<int64_t>(r.Height()) * (max - static_cast<int64_t>(position)) / range +
                                r.top - 1);
  }
  return static_cast<int32_t>(static_cast<int64_t>(r.Width()) * (position - static_cast<int64_t>(min)) / range +
                              r.left);
}

bool RampValueAtPoint(KitRect r, bool vertical, int32_t min, int32_t max, int32_t x, int32_t y, int32_t* value) {
  if (max == min) return false;
  const int64_t b = vertical ? static_cast<int64_t>(r.bottom) - y : static_cast<int64_t>(x) - r.left;
  const int64_t span = vertical ? r.Height() : r.Width();
  if (span <= 0) return false;
  const int64_t range = static_cast<int64_t>(max) - min;
  // std::clamp needs min <= max, so an inverted range has to leave before it.
  if (range < 0) {
    *value = min;  // an inverted range has no values between its ends
    return true;
  }
  if (range == 1) {
    // The rounding term below divides by range - 1: the nearer end instead.
    *value = b < span / 2 ? min : max;
    return true;
  }
  // With 0..100 on 200 pixels, b = 50 gives (100 * 51 + 50) / 200 = 25, whose thumb centre is
  // again 50 pixels along.
  int64_t v = min + (range * (b + span / (range - 1) / 2) + range / 2) / span;
  v = std::clamp<int64_t>(v, min, max);
  // Several values can share a pixel here. The loop brings v up to the pointer's pixel, then a
  // multiple of the tick step wins if it falls on that pixel: for 0..1000 on 200 pixels, b = 50
  // yields 252, which becomes 250.
  if (range >= span) {
    while (v < max && span * (v - min) / range < b) ++v;
    const int64_t t = TickStep(span, range + 1);
    const int64_t g = (v / t) * t;
    if (span * (g - min) / range == b) {
      v = g;
    } else if (span * (g + t - min) / range == b) {
      v = g + t;
    }
    // A multiple of t may lie below min or above max.
    v = std::clamp<int64_t>(v, min, max);
  }
  *value = static_cast<int32_t>(v);
  return true;
}
