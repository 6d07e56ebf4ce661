// Relief shading: the height field's slope lights each delivered pixel.

#include <algorithm>
#include <cstring>

#include "filter/effects/effects.h"
#include "filter/effects/shading.h"

namespace {

// How the fills and the diffuse term treat the channels.
enum class Tone { Plain, Cmyk, Lab };

// Below this squared slope (0.1) the shaded value fades back toward the pixel.
constexpr Fixed kBlendLimit = kFixedTenth;

struct ShadeSetup {
  Fixed strength;
  FixedVector3 light;
  FixPower power;  // FixPow by the highlight exponent
};

constexpr Tone ToneOf(int32_t mode) {
  return mode == kImageModeCmyk ? Tone::Cmyk : mode == kImageModeLab ? Tone::Lab : Tone::Plain;
}

// Lab's a and b are signed about 0.5: light scales their distance from neutral.
template <Tone T>
constexpr bool IsChroma(int32_t c) {
  return T == Tone::Lab && (c == 1 || c == 2);
}

template <Tone T>
void FillTone(Fixed* values, Fixed v, int32_t count) {
  if constexpr (T == Tone::Cmyk) {
    values[0] = values[1] = values[2] = kFixedOne;
    values[3] = v;
  } else {
    // Lab stores its three channels whatever the count.
    const int32_t n = T == Tone::Lab ? std::max<int32_t>(count, 3) : count;
    for (int32_t c = 0; c < n; ++c) values[c] = IsChroma<T>(c) ? kFixedHalf : v;
  }
}

// The relief pixel for a slope (gx, gy) with g2 = gx^2 + gy^2. Mode 4 works on all four
// values, every other mode on the image's planes.
template <int32_t Planes, Tone T>
void ShadeValues(const ShadeSetup& setup, const Fixed* source, Fixed gx, Fixed gy, Fixed g2, Fixed* result) {
  constexpr int32_t kCount = T == Tone::Cmyk ? kShadeChannels : Planes;
  // Length of the normal (-gx, -gy, 1); one reciprocal serves both quotients by it.
  const Fixed perLength = FixRecipRoot(ISqrt(g2 + kFixedOne));
  const Fixed cosine = FixMul(setup.light.z - FixMul(setup.light.x, gx) - FixMul(setup.light.y, gy), perLength);
  if (cosine < 0) {
    FillTone<T>(result, 0, kCount);
    return;
  }
  Fixed diffuse[kShadeChannels];
  for (int32_t c = 0; c < kCount; ++c)
    diffuse[c] = IsChroma<T>(c) ? kFixedHalf + FixMul(cosine, source[c] - kFixedHalf) : FixMul(cosine, source[c]);
  // Height of the reflected light: the viewer looks straight down.
  const Fixed reflected = FixMul(FixMul(kFixedTwo, cosine), perLength) - setup.light.z;
  if (reflected <= 0) {
    std::copy(diffuse, diffuse + kCount, result);
    return;
  }
  const Fixed highlight =
      reflected > kFixedOne ? setup.strength : FixMul(setup.power.OfFraction(reflected), setup.strength);
  if constexpr (T == Tone::Cmyk) {
    // Ink beyond 1.0 in the fourth channel spreads evenly over the other three, up to the
    // headroom of the largest.
    const Fixed ink = highlight + diffuse[3];
    if (ink <= kFixedOne) {
      std::copy(diffuse, diffuse + 3, result);
      result[3] = ink;
    } else {
      const Fixed largest = std::max({diffuse[0], diffuse[1], diffuse[2]});
      const Fixed spread = std::min(kFixedOne - largest, ink - kFixedOne);
      for (int32_t c = 0; c < 3; ++c) result[c] = diffuse[c] + spread;
      result[3] = kFixedOne;
    }
  } else {
    for (int32_t c = 0; c < kCount; ++c) result[c] = IsChroma<T>(c) ? diffuse[c] : highlight + diffuse[c];
  }
}

// Shades rows first .. end - 1 of the field; input and output point at row first.
template <int32_t Planes, Tone T>
void ShadeRows(const ShadeSetup& setup, const WorkField& heights, int32_t first, int32_t end, const uint8_t* input,
               int32_t inputStride, uint8_t* output, int32_t outputStride) {
  const Fixed perBlendLimit = FixRecip(kBlendLimit);
  for (int32_t y = first; y < end; ++y, input += inputStride, output += outputStride) {
    // A flat place is copied; so is a slope whose square vanishes, which blends with weight 0.
    auto copy = [&](int32_t x0, int32_t x1) {
      std::memcpy(output + x0 * Planes, input + x0 * Planes, static_cast<size_t>(x1 - x0) * Planes);
    };
    auto shade = [&](int32_t x, Fixed gx, Fixed gy) {
      const uint8_t* in = input + x * Planes;
      uint8_t* out = output + x * Planes;
      const Fixed g2 = FixMul(gx, gx) + FixMul(gy, gy);
      if (g2 == 0) {
        std::memcpy(out, in, Planes);
        return;
      }
      Fixed source[kShadeChannels] = {0, 0, 0, 0};
      for (int32_t c = 0; c < Planes; ++c) source[c] = in[c] << 8;
      Fixed result[kShadeChannels];
      ShadeValues<Planes, T>(setup, source, gx, gy, g2, result);
      if (g2 < kBlendLimit) {
        const Fixed t = FixMul(g2, perBlendLimit);
        for (int32_t c = 0; c < Planes; ++c)
          out[c] = ChannelByte(FixMul(source[c], kFixedOne - t) + FixMul(result[c], t));
      } else {
        for (int32_t c = 0; c < Planes; ++c) out[c] = ChannelByte(result[c]);
      }
    };
    ForEachGradient(heights, y, shade, copy);
  }
}

struct ShadeKernel {
  void (*pixel)(const ShadeSetup&, const Fixed*, Fixed, Fixed, Fixed, Fixed*);
  void (*rows)(const ShadeSetup&, const WorkField&, int32_t, int32_t, const uint8_t*, int32_t, uint8_t*, int32_t);
};

template <int32_t Planes, Tone T>
constexpr ShadeKernel kKernel = {ShadeValues<Planes, T>, ShadeRows<Planes, T>};

template <Tone T>
constexpr ShadeKernel kToneKernels[kShadeChannels] = {kKernel<1, T>, kKernel<2, T>, kKernel<3, T>, kKernel<4, T>};

// planes 1 .. 4.
const ShadeKernel& KernelFor(int32_t planes, int32_t mode) {
  switch (ToneOf(mode)) {
    case Tone::Cmyk: return kToneKernels<Tone::Cmyk>[planes - 1];
    case Tone::Lab: return kToneKernels<Tone::Lab>[planes - 1];
    default: return kToneKernels<Tone::Plain>[planes - 1];
  }
}

}  // namespace

void FillChannels(Fixed* values, Fixed v, int32_t count, int32_t mode) {
  count = std::clamp<int32_t>(count, 0, kShadeChannels);
  switch (ToneOf(mode)) {
    case Tone::Cmyk: FillTone<Tone::Cmyk>(values, v, count); break;
    case Tone::Lab: FillTone<Tone::Lab>(values, v, count); break;
    default: FillTone<Tone::Plain>(values, v, count); break;
  }
}

void ShadePixel(const HostFilterRecord* record, const Fixed* source, Fixed gx, Fixed gy, Fixed exponent, Fixed strength,
                const FixedVector3& light, Fixed* result) {
  const int32_t planes = std::clamp<int32_t>(record->planeCount, 1, kShadeChannels);
  const ShadeSetup setup = {.strength = strength, .light = light, .power = FixPower(exponent)};
  KernelFor(planes, record->imageMode).pixel(setup, source, gx, gy, FixMul(gx, gx) + FixMul(gy, gy), result);
}

void ShadeChunk(HostFilterRecord* record, HeightFieldRun& run, const FilterParams* params) {
  const WorkField* heights = run.heightField;
  const int32_t top = run.chunkInWork.top;
  const int32_t bottom = run.chunkInWork.bottom;
  const int32_t planes = record->planeCount;
  if (heights && planes > 0) {
    // Only rows the field holds are touched, whatever the chunk says.
    const int32_t first = std::max<int32_t>(top, 0);
    const int32_t end = std::min<int32_t>(bottom, heights->rows);
    const uint8_t* input = record->inputData + static_cast<ptrdiff_t>(first - top) * record->inputStride;
    uint8_t* output = record->outputData + static_cast<ptrdiff_t>(first - top) * record->outputStride;
    if (planes <= kShadeChannels && heights->width >= 2 && heights->rows >= 2) {
      ShadeSetup setup = {
          .strength = HighlightStrength(params), .light = {}, .power = FixPower(HighlightExponent(params))};
      LightVector(params->lightElevation, params->lightAzimuth, setup.light);
      KernelFor(planes, record->imageMode)
          .rows(setup, *heights, first, end, input, record->inputStride, output, record->outputStride);
    } else {
      // No slope across a single row or column, and no room for more than four planes:
      // the pixels pass unchanged.
      CopyPixelRows(input, record->inputStride, output, record->outputStride, heights->width * planes, end - first);
    }
  }
  run.progressDone += bottom - top;
  HostReportProgress(record, run.progressDone, run.progressTotal);
}
