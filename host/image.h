// The host's in-memory image: 8-bit samples, 1, 3 or 4 interleaved planes, rows top first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The largest side the host record can describe (its sizes are signed 16-bit).
constexpr int32_t kMaxImageSide = 32767;
// Pixel bytes the host holds in one image: a few copies must fit a 32-bit address space.
constexpr uint64_t kMaxImageBytes = 256u << 20;

struct Image {
  int32_t width = 0;
  int32_t height = 0;
  int32_t planes = 0;  // 1 grey; 3 R, G, B; 4 R, G, B, A (or the file's own four channels)
  std::vector<uint8_t> pixels;

  Image() = default;
  Image(int32_t w, int32_t h, int32_t p, uint8_t fill = 0)
      : width(w), height(h), planes(p), pixels(static_cast<size_t>(w) * h * p, fill) {}

  size_t RowBytes() const { return static_cast<size_t>(width) * planes; }
  uint8_t* Row(int32_t y) { return pixels.data() + RowBytes() * y; }
  const uint8_t* Row(int32_t y) const { return pixels.data() + RowBytes() * y; }
  uint8_t* At(int32_t x, int32_t y) { return Row(y) + static_cast<size_t>(x) * planes; }
  const uint8_t* At(int32_t x, int32_t y) const { return Row(y) + static_cast<size_t>(x) * planes; }
};

inline bool IsSupportedPlaneCount(int32_t planes) { return planes == 1 || planes == 3 || planes == 4; }
