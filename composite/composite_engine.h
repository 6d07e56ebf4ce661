// The one compositing loop behind every grey, BGR and CMYK row kernel, fill and painter:
// the mode is resolved once per call; a span runs in chunks, each chunk's weights first
// (exactly per tier, one division), then one loop of the resolved operation. A row source
// reads the source row; a solid source repeats one colour, so a fill is the row loop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "composite/blend_modes.h"
#include "composite/composite_color.h"
#include "composite/composite_simd.h"
#include "raster/pixel_traits.h"

namespace composite {

constexpr int32_t kChunk = 256;

// The per-pixel weight of the tiers that compute one (tier 1's is its mask row).
template <int kTier>
inline void ComputeWeights(uint8_t* k, const uint8_t* a, const uint8_t* b, int32_t o, int32_t n) {
  static_assert(kTier >= 2 && kTier <= 5);
  if constexpr (kTier == 2) {
    std::memset(k, o, static_cast<size_t>(n));
  } else if constexpr (kTier == 3) {
    ScaleBytesByByte(k, a, o, n);
  } else if constexpr (kTier == 4) {
    MultiplyBytes(k, a, b, n);
  } else {
    TripleWeights(k, a, b, o, n);
  }
}

// Pixel kinds: raster's layout of the kind, and what the whole-pixel modes need of a pixel
// as a colour.
struct GreyKind : PixelLayout<PixelKind::Grey> {};

struct BgrKind : PixelLayout<PixelKind::Bgr> {
  // The pixels' B, G, R (a BGR row is its own).
  static const uint8_t* ToBgr(const uint8_t* px, int32_t, uint8_t*) { return px; }
  static HsvParts ToHsv(const uint8_t* bgr) {
    const BgrColor c = PixelSource<PixelKind::Bgr>(bgr, PixelArg{}).Color(0);
    return RgbToHsvParts(c.r, c.g, c.b);
  }
  static void StoreFromBgr(uint8_t* dst, const uint8_t* bgr, int32_t n) {
    std::memcpy(dst, bgr, static_cast<size_t>(3 * n));
  }
};

struct CmykKind : PixelLayout<PixelKind::Cmyk> {
  // One row conversion for the chunk (no settings), into the caller's buffer.
  static const uint8_t* ToBgr(const uint8_t* px, int32_t n, uint8_t* buffer);
  static HsvParts ToHsv(const uint8_t* bgr);  // through the colour values' RGB to HSV
  static void StoreFromBgr(uint8_t* dst, const uint8_t* bgr, int32_t n);
};

struct RowSource {
  static constexpr bool kConstant = false;
  const uint8_t* row;
  template <int32_t C>
  const uint8_t* At(int32_t pixel) const {
    return row + static_cast<ptrdiff_t>(C) * pixel;
  }
};

// One colour repeated over a chunk's worth of pixels.
struct SolidSource {
  static constexpr bool kConstant = true;
  const uint8_t* pattern;
  template <int32_t C>
  const uint8_t* At(int32_t) const {
    return pattern;
  }
};

// Buffers of one call; the source's colour conversions are kept across chunks when the
// source is a constant colour.
struct ChunkScratch {
  uint8_t weights[kChunk];
  uint8_t channelWeights[4 * kChunk + 4];
  uint8_t candidate[4 * kChunk];
  uint8_t dstBgr[3 * kChunk + 4];
  uint8_t srcBgr[3 * kChunk + 4];
  uint8_t outBgr[3 * kChunk + 4];
  HsvParts srcHsv[kChunk];
  bool sourceReady = false;
};

template <int32_t C>
inline const uint8_t* SpreadWeights(const uint8_t* k, uint8_t* out, int32_t n) {
  if constexpr (C == 1) {
    return k;
  } else {
    SpreadBytes<C>(out, k, n);
    return out;
  }
}

template <ChannelOp op, bool kWeighted>
inline void ChannelLoop(uint8_t* d, const uint8_t* s, const uint8_t* kw, int32_t bytes) {
  if constexpr (kWeighted) {
    if constexpr (op == ChannelOp::Normal) {
      BlendBytes(d, s, kw, bytes);
      return;
    }
    if constexpr (op == ChannelOp::Multiply) {
      MultiplyWeightedBytes(d, s, kw, bytes);
      return;
    }
    if constexpr (op == ChannelOp::Difference) {
      DifferenceWeightedBytes(d, s, kw, bytes);
      return;
    }
    for (int32_t j = 0; j < bytes; ++j) d[j] = static_cast<uint8_t>(WeightedChannel<op>(d[j], s[j], kw[j]));
  } else {
    if constexpr (op == ChannelOp::Normal) {
      std::memmove(d, s, static_cast<size_t>(bytes));
      return;
    }
    if constexpr (op == ChannelOp::Multiply) {
      MultiplyBytes(d, d, s, bytes);
      return;
    }
    if constexpr (op == ChannelOp::Difference) {
      DifferenceBytes(d, s, bytes);
      return;
    }
    for (int32_t j = 0; j < bytes; ++j) d[j] = static_cast<uint8_t>(PlainChannel<op>(d[j], s[j]));
  }
}

// max(B, G, R).
inline int32_t Brightness(const uint8_t* bgr) {
  int32_t m = bgr[0] > bgr[1] ? bgr[0] : bgr[1];
  return m > bgr[2] ? m : bgr[2];
}

// One chunk of n pixels; k is null in the plain forms.
template <class Kind, bool kWeighted, class Source>
void RunChunk(const ModeOp& op, uint8_t* d, const uint8_t* s, const uint8_t* k, int32_t n, ChunkScratch& scratch) {
  constexpr int32_t C = Kind::kChannels;
  switch (op.pixel) {
    case PixelOp::PerChannel: {
      if constexpr (kWeighted && C == 3) {
        if (op.channel == ChannelOp::Normal) {
          BlendBgrPixels(d, s, k, n);
          return;
        }
      }
      const uint8_t* kw = kWeighted ? SpreadWeights<C>(k, scratch.channelWeights, n) : nullptr;
      WithChannelOp(op.channel, [&]<ChannelOp c>() { ChannelLoop<c, kWeighted>(d, s, kw, C * n); });
      return;
    }
    case PixelOp::OneChannel: {
      int32_t ch = op.index;
      for (int32_t i = 0; i < n; ++i) {
        uint8_t* p = d + C * i + ch;
        int32_t sv = s[C * i + ch];
        *p = static_cast<uint8_t>(kWeighted ? BlendChannel(*p, sv, k[i]) : sv);
      }
      return;
    }
    default: break;
  }
  if constexpr (C > 1) {
    switch (op.pixel) {
      case PixelOp::LighterColor:
      case PixelOp::DarkerColor: {
        const uint8_t* cand = s;
        if constexpr (kWeighted) {
          for (int32_t i = 0; i < n; ++i) {
            for (int32_t c = 0; c < C; ++c) {
              scratch.candidate[C * i + c] = static_cast<uint8_t>(BlendChannel(d[C * i + c], s[C * i + c], k[i]));
            }
          }
          cand = scratch.candidate;
        }
        const uint8_t* db = Kind::ToBgr(d, n, scratch.dstBgr);
        const uint8_t* cb = Kind::ToBgr(cand, n, scratch.srcBgr);
        bool lighter = op.pixel == PixelOp::LighterColor;
        for (int32_t i = 0; i < n; ++i) {
          int32_t bd = Brightness(db + 3 * i), bc = Brightness(cb + 3 * i);
          if (lighter ? bd < bc : bd >= bc) std::memcpy(d + C * i, cand + C * i, C);
        }
        return;
      }
      case PixelOp::LuminosityMultiply: {
        if (!(Source::kConstant && scratch.sourceReady)) {
          const PixelSource<PixelKind::Bgr> sb(Kind::ToBgr(s, n, scratch.srcBgr), PixelArg{});
          for (int32_t i = 0; i < n; ++i) scratch.srcHsv[i].v = sb.Grey(i);
          scratch.sourceReady = true;
        }
        for (int32_t i = 0; i < n; ++i) {
          int32_t l = scratch.srcHsv[i].v;
          for (int32_t c = 0; c < C; ++c) {
            int32_t dv = d[C * i + c];
            d[C * i + c] =
                static_cast<uint8_t>(kWeighted ? dv + (l - kByteMax) * k[i] * dv / kByteMaxSquared : dv * l / kByteMax);
          }
        }
        return;
      }
      case PixelOp::Hue:
      case PixelOp::Saturation:
      case PixelOp::Value: {
        if (!(Source::kConstant && scratch.sourceReady)) {
          const uint8_t* sb = Kind::ToBgr(s, n, scratch.srcBgr);
          for (int32_t i = 0; i < n; ++i) scratch.srcHsv[i] = Kind::ToHsv(sb + 3 * i);
          scratch.sourceReady = true;
        }
        const uint8_t* db = Kind::ToBgr(d, n, scratch.dstBgr);
        for (int32_t i = 0; i < n; ++i) {
          HsvParts dh = Kind::ToHsv(db + 3 * i);
          const HsvParts& sh = scratch.srcHsv[i];
          int32_t* dc = op.pixel == PixelOp::Hue ? &dh.hue : op.pixel == PixelOp::Saturation ? &dh.s : &dh.v;
          int32_t sc = op.pixel == PixelOp::Hue ? sh.hue : op.pixel == PixelOp::Saturation ? sh.s : sh.v;
          *dc = kWeighted ? *dc + (sc - *dc) * k[i] / 255 : sc;
          HsvPartsToBgr(dh, scratch.outBgr + 3 * i);
        }
        Kind::StoreFromBgr(d, scratch.outBgr, n);
        return;
      }
      default: return;
    }
  }
}

// count pixels of src (a row or a solid colour) into dst under mode, at weight tier kTier.
template <class Kind, int kTier, class Source>
void Composite(uint8_t* dst, Source src, const uint8_t* a, const uint8_t* b, uint32_t opacity, int32_t count,
               int32_t mode) {
  constexpr int32_t C = Kind::kChannels;
  if (count <= 0) return;
  const ModeOp op = ResolveBlendMode(Kind::kKind, mode);
  if constexpr (kTier == 0 && !Source::kConstant) {
    if (op.pixel == PixelOp::PerChannel && op.channel == ChannelOp::Normal) {
      std::memmove(dst, src.row, static_cast<size_t>(C) * static_cast<size_t>(count));  // src may be dst
      return;
    }
  }
  const int32_t o = static_cast<int32_t>(opacity & 0xFF);
  ChunkScratch scratch;
  for (int32_t done = 0; done < count; done += kChunk) {
    int32_t n = count - done < kChunk ? count - done : kChunk;
    uint8_t* d = dst + static_cast<ptrdiff_t>(C) * done;
    const uint8_t* s = src.template At<C>(done);
    if constexpr (kTier == 0) {
      RunChunk<Kind, false, Source>(op, d, s, nullptr, n, scratch);
    } else {
      const uint8_t* k = scratch.weights;
      if constexpr (kTier == 1) {
        k = a + done;  // the mask row is the weight row
      } else {
        ComputeWeights<kTier>(scratch.weights, a ? a + done : nullptr, b ? b + done : nullptr, o, n);
      }
      RunChunk<Kind, true, Source>(op, d, s, k, n, scratch);
    }
  }
}

}  // namespace composite
