// Blend modes: what each mode computes per channel, in its plain form (no weighting) and
// its weighted form (per-pixel weight k, 0 leaves the destination, 255 the full effect),
// and the one table that turns a mode into the operation a pixel kind carries out.
#pragma once

#include <cstdint>

#include "platform/byte_rules.h"
#include "raster/pixel_pairs.h"

enum BlendMode : int32_t {
  BlendNormal = 0,
  BlendAdd = 1,
  BlendLinearBurn = 2,
  BlendMultiply = 3,
  BlendDivide = 4,
  BlendLighterColor = 5,
  BlendDarkerColor = 6,
  BlendLuminosityMultiply = 7,
  BlendLighten = 8,
  BlendInvertSource = 9,
  BlendHue = 10,
  BlendSaturation = 11,
  BlendValue = 12,
  BlendChannel0 = 13,
  BlendChannel1 = 14,
  BlendChannel2 = 15,
  BlendChannel3 = 16,
  BlendDifference = 17,
  BlendXor = 18,
  BlendOr = 19,
  BlendAnd = 20,
  BlendSubtract = 21,
};
constexpr int32_t kBlendModeCount = 22;

// X(name, plain form of d and s, weighted form of d, s and k): the per-channel formulas,
// from which the operations, their two forms and their dispatch are made. KeepSmaller is
// the darker choice: grey's darker colour and the ink reading of lighten. Weighted
// multiply takes the product in full and divides once: not a blend toward the plain
// product.
#define RELIEVO_CHANNEL_OPS(X)                                                       \
  X(Normal, s, BlendChannel(d, s, k))                                                \
  X(Add, ClampByte(d + s), ClampByte(d + k * s / 255))                               \
  X(LinearBurn, ClampByte(d + s - 255), ClampByte(d - k * (255 - s) / 255))          \
  X(Multiply, (d * s) / 255, d + (s - 255) * k * d / kByteMaxSquared)                \
  X(Divide, s == 0 ? 255 : ClampByte(d * 255 / s),                                   \
    s == 0 ? d + k * (255 - d) / 255 : ClampByte(d + k * d * (255 - s) / (s * 255))) \
  X(Lighten, KeepLarger(s, d), KeepLarger(BlendChannel(d, s, k), d))                 \
  X(KeepSmaller, KeepSmallerOf(s, d), KeepSmallerOf(BlendChannel(d, s, k), d))       \
  X(InvertSource, 255 - s, BlendChannel(d, 255 - s, k))                              \
  X(Difference, d > s ? d - s : s - d, Magnitude(d - k * s / 255))                   \
  X(Xor, d ^ s, BlendChannel(d, d ^ s, k))                                           \
  X(Or, d | s, BlendChannel(d, d | s, k))                                            \
  X(And, (d & s), BlendChannel(d, (d & s), k))                                       \
  X(Subtract, ClampByte(d - s), ClampByte(d - k * s / 255))

enum class ChannelOp : uint8_t {
#define RELIEVO_CHANNEL_ENUM(name, plain, weighted) name,
  RELIEVO_CHANNEL_OPS(RELIEVO_CHANNEL_ENUM)
#undef RELIEVO_CHANNEL_ENUM
};

// How a mode treats a pixel: every channel by one formula, one channel only, or the whole
// pixel as a colour.
enum class PixelOp : uint8_t {
  PerChannel,
  OneChannel,
  LighterColor,
  DarkerColor,
  LuminosityMultiply,
  Hue,
  Saturation,
  Value,
};

struct ModeOp {
  PixelOp pixel;
  ChannelOp channel;  // PerChannel; Normal for OneChannel
  uint8_t index;      // OneChannel: the channel
};

// The operation of a mode on a kind (grey, BGR or CMYK): unsupported and unknown modes are
// Normal; grey reads lighter and darker colour as the larger and smaller channel and
// luminosity multiply as multiply; CMYK reads add, linear burn and lighten as ink.
constexpr ModeOp ResolveBlendMode(PixelKind kind, int32_t mode) {
  using C = ChannelOp;
  constexpr ModeOp normal{PixelOp::PerChannel, C::Normal, 0};
  auto per = [](C op) { return ModeOp{PixelOp::PerChannel, op, 0}; };
  bool grey = kind == PixelKind::Grey, cmyk = kind == PixelKind::Cmyk;
  if (!grey && kind != PixelKind::Bgr && !cmyk) return normal;
  switch (mode) {
    case BlendAdd: return per(cmyk ? C::LinearBurn : C::Add);
    case BlendLinearBurn: return per(cmyk ? C::Add : C::LinearBurn);
    case BlendMultiply: return per(C::Multiply);
    case BlendDivide: return per(C::Divide);
    case BlendLighterColor: return grey ? per(C::Lighten) : ModeOp{PixelOp::LighterColor, C::Normal, 0};
    case BlendDarkerColor: return grey ? per(C::KeepSmaller) : ModeOp{PixelOp::DarkerColor, C::Normal, 0};
    case BlendLuminosityMultiply: return grey ? per(C::Multiply) : ModeOp{PixelOp::LuminosityMultiply, C::Normal, 0};
    case BlendLighten: return per(cmyk ? C::KeepSmaller : C::Lighten);
    case BlendInvertSource: return per(C::InvertSource);
    case BlendHue: return grey ? normal : ModeOp{PixelOp::Hue, C::Normal, 0};
    case BlendSaturation: return grey ? normal : ModeOp{PixelOp::Saturation, C::Normal, 0};
    case BlendValue: return grey ? normal : ModeOp{PixelOp::Value, C::Normal, 0};
    case BlendChannel0:
    case BlendChannel1:
    case BlendChannel2:
      return grey ? normal : ModeOp{PixelOp::OneChannel, C::Normal, static_cast<uint8_t>(mode - BlendChannel0)};
    case BlendChannel3: return cmyk ? ModeOp{PixelOp::OneChannel, C::Normal, 3} : normal;
    case BlendDifference: return per(C::Difference);
    case BlendXor: return per(C::Xor);
    case BlendOr: return per(C::Or);
    case BlendAnd: return per(C::And);
    case BlendSubtract: return per(C::Subtract);
    default: return normal;
  }
}

// d moved toward t by k / 255, the remainder discarded toward zero; always between d and t.
constexpr int32_t BlendChannel(int32_t d, int32_t t, int32_t k) { return d + (t - d) * k / kByteMax; }

// c where it is not below d (the lighter choice), c where d is not below it (the darker).
constexpr int32_t KeepLarger(int32_t c, int32_t d) { return c >= d ? c : d; }
constexpr int32_t KeepSmallerOf(int32_t c, int32_t d) { return d >= c ? c : d; }
constexpr int32_t Magnitude(int32_t v) { return v < 0 ? -v : v; }

template <ChannelOp op>
constexpr int32_t PlainChannel(int32_t d, int32_t s) {
#define RELIEVO_PLAIN_FORM(name, plain, weighted) \
  if constexpr (op == ChannelOp::name) return plain;
  RELIEVO_CHANNEL_OPS(RELIEVO_PLAIN_FORM)
#undef RELIEVO_PLAIN_FORM
  return s;
}

template <ChannelOp op>
constexpr int32_t WeightedChannel(int32_t d, int32_t s, int32_t k) {
#define RELIEVO_WEIGHTED_FORM(name, plain, weighted) \
  if constexpr (op == ChannelOp::name) return weighted;
  RELIEVO_CHANNEL_OPS(RELIEVO_WEIGHTED_FORM)
#undef RELIEVO_WEIGHTED_FORM
  return d;
}

// Calls f with the ChannelOp as a compile-time constant (one loop per operation).
template <typename F>
inline void WithChannelOp(ChannelOp op, F&& f) {
#define RELIEVO_CHANNEL_CASE(name, plain, weighted) \
  case ChannelOp::name: f.template operator()<ChannelOp::name>(); break;
  switch (op) { RELIEVO_CHANNEL_OPS(RELIEVO_CHANNEL_CASE) }
#undef RELIEVO_CHANNEL_CASE
}
