// Pixmaps for the copy tests: pixels inside guard bytes, random contents, masks and
// palettes, and a deep copy for the reference model.
#pragma once

#include <memory>
#include <vector>

#include "raster/masks.h"
#include "raster/pixel_pairs.h"
#include "raster/pixmap.h"
#include "tests/raster/raster_test_support.h"

// A pixmap whose pixels lie inside guard bytes; it owns its masks, not its palette.
class TestPixmap {
 public:
  TestPixmap(PixelKind kind, int32_t width, int32_t height, Palette* palette = nullptr)
      : bytes_(static_cast<size_t>(PixmapRowBytes(width, kind == PixelKind::Mono ? 1 : 8 * PixelBytes(kind))) *
               static_cast<size_t>(height)) {
    pixmap_ = kind == PixelKind::Indexed ? NewIndexedPixmapOverData(palette, width, height, 8, 1, 0, 0, bytes_.data())
                                         : NewPixmapOverData(PixelTypeOfKind(kind), width, height, 0, 0, bytes_.data());
  }
  ~TestPixmap() { DisposePixmap(pixmap_); }
  TestPixmap(const TestPixmap&) = delete;
  TestPixmap& operator=(const TestPixmap&) = delete;

  Pixmap* get() const { return pixmap_; }
  Pixmap* operator->() const { return pixmap_; }
  GuardedBytes& bytes() { return bytes_; }
  std::vector<uint8_t> Snapshot() const { return bytes_.all(); }

  void Randomize(TestRandom& random) { random.Fill(bytes_.data(), bytes_.size()); }
  // Runs from weights (non-zero inside), one row per pixmap row.
  void SetRuns(const std::vector<uint8_t>& weights) {
    DisposeMaskRuns(SetPixmapMaskRuns(
        pixmap_, NewMaskRunsFromWeights(weights.data(), pixmap_->width, pixmap_->width, pixmap_->height)));
  }
  void SetPlane(const std::vector<uint8_t>& weights) {
    DisposeMaskPlane(pixmap_->maskPlane);
    pixmap_->maskPlane = NewMaskPlane(pixmap_->width, pixmap_->height);
    for (int32_t y = 0; y < pixmap_->height; ++y) {
      std::memcpy(pixmap_->maskPlane->base + y * pixmap_->maskPlane->rowBytes, &weights[y * pixmap_->width],
                  pixmap_->width);
    }
  }
  // A copy with the same header, masks shared (the model only reads them).
  std::unique_ptr<Pixmap> CloneOver(GuardedBytes& bytes) const {
    bytes = bytes_;
    auto p = std::make_unique<Pixmap>(*pixmap_);
    p->pixels = bytes.data();
    return p;
  }

 private:
  GuardedBytes bytes_;
  Pixmap* pixmap_;
};

// Weights that are often 0 or 255, or runs of a few pixels (0 or 255 only).
inline std::vector<uint8_t> RandomWeights(TestRandom& random, int32_t count, bool runsOnly) {
  std::vector<uint8_t> w(static_cast<size_t>(count));
  uint8_t current = 255;
  for (auto& v : w) {
    if (runsOnly) {
      if (random.Range(0, 3) == 0) current = current ? 0 : 255;
      v = current;
    } else {
      v = random.Weight();
    }
  }
  return w;
}
