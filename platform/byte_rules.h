// The 8-bit rules that the effects, the row converters and the compositing kernels share.
// Bytes are 0 .. 255; every division discards the remainder toward zero.
#pragma once

#include <cstdint>

constexpr int32_t kByteMax = 255;
// 255 x 255: the scale of a product of two weights.
constexpr int32_t kByteMaxSquared = 65025;

// v clamped to 0 .. 255.
constexpr uint8_t ClampByte(int32_t v) { return static_cast<uint8_t>(v < 0 ? 0 : v > kByteMax ? kByteMax : v); }

// (d (255 - w) + s w) / 255: s laid over d with weight w.
constexpr int32_t BlendByte(int32_t d, int32_t s, int32_t w) { return (d * (kByteMax - w) + s * w) / kByteMax; }

// The effects keep a channel as its byte times 256 (a 16.16 value of 0 .. 255). A channel
// value back to a byte clamps to 0 .. 0xFF00 first, then drops the fraction.
constexpr int32_t kChannelCeiling = 0xFF00;
constexpr int32_t ClampChannel(int32_t v) { return v < 0 ? 0 : v > kChannelCeiling ? kChannelCeiling : v; }
constexpr uint8_t ChannelByte(int32_t v) { return static_cast<uint8_t>(ClampChannel(v) >> 8); }
