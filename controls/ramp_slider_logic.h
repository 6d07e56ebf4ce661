// The colour-ramp slider's arithmetic, free of any window: ramp kinds, band colours, the hue
// circle, thumb metrics, the tick scale and the value under the pointer.
#pragma once

#include <cstdint>

#include "controls/kit_geometry.h"

using RampColor = uint32_t;  // red in the low byte, then green, then blue
constexpr RampColor RampRgb(uint32_t r, uint32_t g, uint32_t b) { return r | g << 8 | b << 16; }

enum class RampKind : uint8_t {
  TwoColor,
  BlackWhite,
  SplitGrey,
  OnGrey,
  OnWhite,
  BlackRed,
  BlackGreen,
  BlackBlue,
  Hue,
  GreyBlue
};
// The ramp of a window style's low byte.
RampKind RampKindOf(uint32_t style);
constexpr uint32_t kRampVertical = 0x1;
constexpr int kRampBands = 40;

// Hue in tenths of a degree, lightness and saturation in thousandths; integers throughout.
RampColor HlsToRgb(int32_t hue, int32_t lightness, int32_t saturation);
// The two end colours of the kinds that are two-colour ramps (a and b are the window's).
void RampEndColors(RampKind kind, RampColor a, RampColor b, RampColor* minEnd, RampColor* maxEnd);
// Band i (0..39) of a ramp between two colours, from the min end.
RampColor TwoColorBand(int i, RampColor a, RampColor b);
// Band i of the hue circle, from the min end.
RampColor HueBand(int i);
// The grey step of band i of the split grey ramp: upper half 128 + k, lower half 127 - k.
int32_t SplitGreyStep(int i);

struct RampThumbMetrics {
  int32_t length, depth, half;
};
// extent: the client extent across the ramp minus 1. Returns the ramp's far edge across.
int32_t ComputeRampThumbMetrics(int32_t extent, RampThumbMetrics* metrics);
// The ramp rectangle R inside the client area.
KitRect RampRect(KitRect client, bool vertical, const RampThumbMetrics& m, int32_t edge);

// values = range + 1. The tick step in values.
int64_t TickStep(int64_t pixels, int64_t values);

enum class TickLength : uint8_t { Minor, Medium, Full };
struct RampTick {
  int32_t offset;  // from the ramp's start (left, or top for a vertical ramp)
  TickLength length;
};
// Calls visit(tick) for every tick of a scale of count = max - min values along length pixels.
// A ramp too short for one tick step shows only its two end ticks.
template <class Visit>
void VisitRampTicks(int64_t count, int32_t length, Visit visit);
// The pixel length across the band of each tick kind, for a band f wide.
int32_t TickPixels(TickLength kind, int32_t f);

// Centre of the thumb along the ramp (x, or y for a vertical ramp).
int32_t RampThumbCentre(KitRect r, bool vertical, int32_t min, int32_t max, int32_t position);
// The value under (x, y) with grab offset applied by the caller; false when max equals min or
// the ramp has no length.
bool RampValueAtPoint(KitRect r, bool vertical, int32_t min, int32_t max, int32_t x, int32_t y, int32_t* value);

struct TickScaleIntervals {
  int64_t step, major, medium;
};
TickScaleIntervals RampTickIntervals(int64_t count, int32_t length);

template <class Visit>
void VisitRampTicks(int64_t count, int32_t length, Visit visit) {
  if (count < 1) count = 1;
  const TickScaleIntervals iv = RampTickIntervals(count, length);
  const int64_t n = (count == 255 ? 256 : count) / iv.step;
  if (n <= 0) {
    visit(RampTick{0, TickLength::Full});
    visit(RampTick{length, TickLength::Full});
    return;
  }
  int64_t sinceMedium = 0, sinceFull = 0;
  for (int64_t i = 0; i <= n; ++i) {
    TickLength kind = TickLength::Minor;
    if (i == 0 || i == n) {
      kind = TickLength::Full;
    } else {
      sinceMedium += iv.step;
      sinceFull += iv.step;
      if (sinceMedium >= iv.medium) kind = sinceFull == iv.major ? TickLength::Full : TickLength::Medium;
    }
    if (kind != TickLength::Minor) sinceMedium = 0;
    if (kind == TickLength::Full) sinceFull = 0;
    visit(RampTick{static_cast<int32_t>(i * length / n), kind});
  }
}
