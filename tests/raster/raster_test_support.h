// Shared pieces of the raster tests: a leak-checking fixture, guarded buffers, seeded
// random data and hand-made mask rows.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "platform/global_memory.h"
#include "platform/global_memory_testing.h"
#include "raster/int_rect.h"
#include "raster/masks.h"
#include "raster/palette.h"
#include "raster/pixmap.h"

// Every raster test gives back each movable block it made and leaves allocation working.
class RasterTest : public ::testing::Test {
 protected:
  void SetUp() override { liveAtStart_ = LiveMovableCount(); }
  void TearDown() override {
    SetMovableFailAfter(-1);
    EXPECT_EQ(LiveMovableCount(), liveAtStart_) << "movable blocks leaked";
  }

 private:
  int32_t liveAtStart_ = 0;
};

// Bytes with guard bytes of a fixed pattern on both sides.
class GuardedBytes {
 public:
  static constexpr size_t kGuard = 16;
  static constexpr uint8_t kPattern = 0xA5;

  explicit GuardedBytes(size_t size) : bytes_(size + 2 * kGuard, kPattern), size_(size) {}
  uint8_t* data() { return bytes_.data() + kGuard; }
  const uint8_t* data() const { return bytes_.data() + kGuard; }
  size_t size() const { return size_; }
  uint8_t& operator[](size_t i) { return data()[i]; }
  bool GuardsIntact() const {
    for (size_t i = 0; i < kGuard; ++i) {
      if (bytes_[i] != kPattern || bytes_[kGuard + size_ + i] != kPattern) return false;
    }
    return true;
  }
  // The whole buffer, guards included, for byte-for-byte comparison.
  const std::vector<uint8_t>& all() const { return bytes_; }
  std::vector<uint8_t>& all() { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
  size_t size_;
};

class TestRandom {
 public:
  explicit TestRandom(uint32_t seed) : engine_(seed) {}
  uint32_t Next() { return static_cast<uint32_t>(engine_()); }
  // Uniform in lo..hi inclusive.
  int32_t Range(int32_t lo, int32_t hi) {
    return lo + static_cast<int32_t>(Next() % static_cast<uint32_t>(hi - lo + 1));
  }
  uint8_t Byte() { return static_cast<uint8_t>(Next() >> 24); }
  void Fill(uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i) p[i] = Byte();
  }
  // Weights that are often exactly 0 or 255.
  uint8_t Weight() {
    uint32_t pick = Next() % 4;
    return pick == 0 ? 0 : pick == 1 ? 255 : Byte();
  }

 private:
  std::mt19937 engine_;
};

inline void ExpectRect(const IntRect& r, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  EXPECT_EQ(r.left, left);
  EXPECT_EQ(r.top, top);
  EXPECT_EQ(r.right, right);
  EXPECT_EQ(r.bottom, bottom);
}

// A MaskRow record from its entries (gap, run, gap, run, ...), 4-aligned.
inline std::vector<uint32_t> MakeMaskRow(const std::vector<uint16_t>& entries) {
  std::vector<uint32_t> words(1 + (entries.size() + 1) / 2, 0);
  uint32_t length = 4 + 2 * static_cast<uint32_t>(entries.size());
  std::memcpy(words.data(), &length, 4);
  if (!entries.empty()) std::memcpy(reinterpret_cast<uint8_t*>(words.data()) + 4, entries.data(), 2 * entries.size());
  return words;
}
inline const MaskRow* AsMaskRow(const std::vector<uint32_t>& words) {
  return reinterpret_cast<const MaskRow*>(words.data());
}

// A custom palette with random entries.
inline Palette* NewRandomPalette(TestRandom& random, int32_t count) {
  Palette* palette = NewPalette(PaletteCustom2, count);
  if (palette) random.Fill(PaletteEntries(palette), 3 * static_cast<size_t>(count));
  return palette;
}

inline int32_t ColourDistance(const uint8_t* entry, int32_t r, int32_t g, int32_t b) {
  int32_t dr = entry[2] - r, dg = entry[1] - g, db = entry[0] - b;
  return dr * dr + dg * dg + db * db;
}

// The least squared distance from (r, g, b) to any entry, by brute force.
inline int32_t NearestDistance(const Palette* palette, int32_t r, int32_t g, int32_t b) {
  int32_t best = INT32_MAX;
  for (int32_t i = 0; i < palette->count; ++i) {
    int32_t d = ColourDistance(PaletteEntries(palette) + 3 * i, r, g, b);
    if (d < best) best = d;
  }
  return best;
}
