// Shared pieces of the relief and refraction tests: height fields, pixel buffers with
// padded, possibly negative strides and guard bytes, host callbacks and random inputs.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "filter/effects/effects.h"
#include "filter/effects/fixed_point.h"
#include "filter/effects/work_field.h"
#include "filter/exchange/host_record.h"

namespace shade_test {

constexpr uint8_t kGuard = 0xA5;

// The run that the shading stages work on.
inline HeightFieldRun testRun = {};

// A height field owned by the test, installed as the run's height field while it lives.
class HeightField {
 public:
  HeightField(int32_t width, int32_t rows) {
    EXPECT_EQ(NewWorkField1(width, rows, &field_), 0);
    testRun.heightField = field_;
  }
  ~HeightField() {
    if (testRun.heightField == field_) testRun.heightField = nullptr;
    DisposeWorkField(field_);
  }
  HeightField(const HeightField&) = delete;
  HeightField& operator=(const HeightField&) = delete;

  int32_t width() const { return field_->width; }
  int32_t rows() const { return field_->rows; }
  int32_t& at(int32_t x, int32_t y) { return field_->WordRow(y)[x]; }
  int32_t at(int32_t x, int32_t y) const { return field_->WordRow(y)[x]; }
  const WorkField& field() const { return *field_; }

 private:
  WorkField* field_ = nullptr;
};

// Interleaved pixels with padded rows, optionally stored bottom row first (negative
// stride), inside a block whose every byte outside the pixels is a guard.
class PixelBuffer {
 public:
  PixelBuffer(int32_t width, int32_t rows, int32_t planes, int32_t pad = 0, bool negative = false)
      : width_(width),
        rows_(rows),
        planes_(planes),
        rowBytes_(width * planes + pad),
        negative_(negative),
        storage_(static_cast<size_t>(rowBytes_) * std::max(rows, 1) + 2 * kMargin, kGuard) {}

  int32_t width() const { return width_; }
  int32_t rows() const { return rows_; }
  int32_t planes() const { return planes_; }
  int32_t stride() const { return negative_ ? -rowBytes_ : rowBytes_; }
  // The first row, as the host hands it over.
  uint8_t* data() { return storage_.data() + IndexOf(0, 0, 0); }
  uint8_t& at(int32_t x, int32_t y, int32_t c) { return storage_[IndexOf(x, y, c)]; }
  uint8_t at(int32_t x, int32_t y, int32_t c) const { return storage_[IndexOf(x, y, c)]; }

  void FillRandom(std::mt19937& rng) {
    std::uniform_int_distribution<int> byte(0, 255);
    for (int32_t y = 0; y < rows_; ++y)
      for (int32_t x = 0; x < width_; ++x)
        for (int32_t c = 0; c < planes_; ++c) at(x, y, c) = static_cast<uint8_t>(byte(rng));
  }

  // Every byte outside the pixels still holds the guard.
  bool GuardsIntact() const {
    std::vector<bool> pixel(storage_.size(), false);
    for (int32_t y = 0; y < rows_; ++y)
      for (int32_t x = 0; x < width_; ++x)
        for (int32_t c = 0; c < planes_; ++c) pixel[IndexOf(x, y, c)] = true;
    for (size_t i = 0; i < storage_.size(); ++i)
      if (!pixel[i] && storage_[i] != kGuard) return false;
    return true;
  }
  bool AllGuard() const {
    return std::all_of(storage_.begin(), storage_.end(), [](uint8_t b) { return b == kGuard; });
  }
  bool SamePixels(const PixelBuffer& other) const {
    for (int32_t y = 0; y < rows_; ++y)
      for (int32_t x = 0; x < width_; ++x)
        for (int32_t c = 0; c < planes_; ++c)
          if (at(x, y, c) != other.at(x, y, c)) return false;
    return true;
  }

 private:
  static constexpr ptrdiff_t kMargin = 64;

  size_t IndexOf(int32_t x, int32_t y, int32_t c) const {
    const ptrdiff_t first = kMargin + (negative_ ? static_cast<ptrdiff_t>(rowBytes_) * (rows_ - 1) : 0);
    return static_cast<size_t>(first + static_cast<ptrdiff_t>(y) * stride() + x * planes_ + c);
  }

  int32_t width_;
  int32_t rows_;
  int32_t planes_;
  int32_t rowBytes_;
  bool negative_;
  std::vector<uint8_t> storage_;
};

// Host callbacks: a stop request after a number of checks, and the progress seen.
struct HostLog {
  int32_t stopAfter = -1;  // -1: never
  int32_t stopChecks = 0;
  std::vector<std::pair<int32_t, int32_t>> progress;
};
inline HostLog g_HostLog;

inline unsigned char RELIEVO_HOSTCALL LoggedStopCheck() {
  return g_HostLog.stopAfter >= 0 && g_HostLog.stopChecks++ >= g_HostLog.stopAfter ? 1 : 0;
}
inline void RELIEVO_HOSTCALL LoggedProgress(int32_t done, int32_t total) {
  g_HostLog.progress.emplace_back(done, total);
}

// A record over input and output buffers of the same size.
inline HostFilterRecord MakeRecord(PixelBuffer& input, PixelBuffer& output, int16_t imageMode = 0) {
  HostFilterRecord record = {};
  record.stopCheck = LoggedStopCheck;
  record.progressReport = LoggedProgress;
  record.planeCount = static_cast<int16_t>(input.planes());
  record.inputData = input.data();
  record.inputStride = input.stride();
  record.outputData = output.data();
  record.outputStride = output.stride();
  record.imageMode = imageMode;
  return record;
}

// Clears the host log and the run state fields the effects read.
inline void ResetRun() {
  g_HostLog = HostLog{};
  testRun.progressDone = 0;
  testRun.progressTotal = 1000;
  testRun.chunkInWork = HostRect{0, 0, 0, 0};
  testRun.tint[0] = testRun.tint[1] = testRun.tint[2] = 0x6666;
}

// The gradient as written: central differences, one-sided and doubled at the field borders.
inline void ReferenceGradient(const HeightField& h, int32_t x, int32_t y, Fixed& gx, Fixed& gy) {
  const int32_t w = h.width();
  const int32_t r = h.rows();
  if (x == 0)
    gx = FixMul(kFixedTwo, h.at(1, y) - h.at(0, y));
  else if (x == w - 1)
    gx = FixMul(kFixedTwo, h.at(w - 1, y) - h.at(w - 2, y));
  else
    gx = h.at(x + 1, y) - h.at(x - 1, y);
  if (y == 0)
    gy = FixMul(kFixedTwo, h.at(x, 1) - h.at(x, 0));
  else if (y == r - 1)
    gy = FixMul(kFixedTwo, h.at(x, r - 1) - h.at(x, r - 2));
  else
    gy = h.at(x, y + 1) - h.at(x, y - 1);
}

// Kinds of random height fields.
enum class Terrain { Lens, Ridges, Noise, Steps, Wild };

// A plateau of height 65532 over the box of half sizes (rx, ry) about (cx, cy), falling off
// outside over width w as a gaussian, as the selection mask gives it; scaled by scale.
inline void FillBox(HeightField& h, double cx, double cy, double rx, double ry, double w, double scale) {
  for (int32_t y = 0; y < h.rows(); ++y)
    for (int32_t x = 0; x < h.width(); ++x) {
      const double d = std::max(0.0, std::max(std::abs(x - cx) - rx, std::abs(y - cy) - ry));
      h.at(x, y) = static_cast<int32_t>(std::lround(65532.0 * std::exp(-(2 * d / w) * (2 * d / w)) * scale));
    }
}

// Overlapping discs of random centre and radius in rmin .. rmax, each a plateau falling off
// outside over width w as FillBox's; the highest disc wins. Nearly every pixel lies near an
// edge, and the slopes seldom repeat.
inline void FillDiscs(HeightField& h, std::mt19937& rng, int32_t count, double rmin, double rmax, double w,
                      double scale) {
  std::uniform_real_distribution<double> u(0.0, 1.0);
  struct Disc {
    double cx, cy, r;
  };
  std::vector<Disc> discs;
  for (int32_t i = 0; i < count; ++i) {
    const double cx = u(rng) * h.width(), cy = u(rng) * h.rows();
    discs.push_back({cx, cy, rmin + u(rng) * (rmax - rmin)});
  }
  for (int32_t y = 0; y < h.rows(); ++y)
    for (int32_t x = 0; x < h.width(); ++x) {
      double d = 1e9;
      for (const Disc& disc : discs) d = std::min(d, std::max(0.0, std::hypot(x - disc.cx, y - disc.cy) - disc.r));
      h.at(x, y) = static_cast<int32_t>(std::lround(65532.0 * std::exp(-(2 * d / w) * (2 * d / w)) * scale));
    }
}

inline void FillLens(HeightField& h, std::mt19937& rng, double scale) {
  std::uniform_real_distribution<double> u(0.0, 1.0);
  const double cx = u(rng) * h.width(), cy = u(rng) * h.rows();
  const double rx = 0.5 + u(rng) * h.width() * 0.4, ry = 0.5 + u(rng) * h.rows() * 0.4;
  FillBox(h, cx, cy, rx, ry, 2.0 + u(rng) * 12.0, scale);
}

inline void FillTerrain(HeightField& h, std::mt19937& rng, Terrain terrain) {
  std::uniform_int_distribution<int32_t> any(INT32_MIN, INT32_MAX);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  switch (terrain) {
    case Terrain::Lens: FillLens(h, rng, 0.3 + 20.0 * u(rng)); break;
    case Terrain::Ridges: {
      const double fx = u(rng) * 0.8, fy = u(rng) * 0.8, a = 2000.0 + u(rng) * 200000.0;
      for (int32_t y = 0; y < h.rows(); ++y)
        for (int32_t x = 0; x < h.width(); ++x)
          h.at(x, y) = static_cast<int32_t>(a * (std::sin(fx * x) + std::cos(fy * y * 1.3 + x * 0.1)));
      break;
    }
    case Terrain::Noise: {
      const int32_t amplitude = 1 << std::uniform_int_distribution<int>(4, 20)(rng);
      std::uniform_int_distribution<int32_t> v(-amplitude, amplitude);
      for (int32_t y = 0; y < h.rows(); ++y)
        for (int32_t x = 0; x < h.width(); ++x) h.at(x, y) = v(rng);
      break;
    }
    case Terrain::Steps: {
      std::uniform_int_distribution<int32_t> level(0, 4);
      for (int32_t y = 0; y < h.rows(); ++y)
        for (int32_t x = 0; x < h.width(); ++x) h.at(x, y) = level(rng) * 16383;
      break;
    }
    case Terrain::Wild:
      for (int32_t y = 0; y < h.rows(); ++y)
        for (int32_t x = 0; x < h.width(); ++x) h.at(x, y) = any(rng);
      break;
  }
}

// The light and highlight settings; everything else 0.
inline FilterParams Lighting(int16_t elevation, int16_t azimuth, int16_t strength = 60, int16_t sharpness = 20) {
  FilterParams p = {};
  p.lightElevation = elevation;
  p.lightAzimuth = azimuth;
  p.highlightStrength = strength;
  p.highlightSharpness = sharpness;
  return p;
}

// Settings within the dialog ranges, or any 16-bit values at all.
inline FilterParams RandomParams(std::mt19937& rng, bool inRange) {
  FilterParams p = {};
  auto pick = [&](int lo, int hi) {
    return static_cast<int16_t>(inRange ? std::uniform_int_distribution<int>(lo, hi)(rng)
                                        : std::uniform_int_distribution<int>(-32768, 32767)(rng));
  };
  p.highlightStrength = pick(0, 100);
  p.highlightSharpness = pick(0, 100);
  p.lightAzimuth = pick(0, 360);
  p.lightElevation = pick(0, 90);
  p.softness = pick(0, 10);
  p.reliefWidth = pick(3, 100);
  p.reliefDepth = pick(3, 200);
  p.refraction = pick(0, 100);
  p.profileShape = pick(0, 2);
  p.absorption = pick(0, 100);
  p.tintSource = pick(0, 2);
  return p;
}

}  // namespace shade_test
