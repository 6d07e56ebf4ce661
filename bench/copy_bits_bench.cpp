// Speed of CopyBits on a 4000 x 3000 BGR image (and a 1-bit one): the equal-size copy beside
// a row-by-row memcpy of the same bytes, a copy into an indexed pixmap through its inverse
// colour map, the nearest-neighbour and the smoothing reductions to 1000 x 750, and 1-bit
// copies and inversion at odd bit offsets. Best of three runs; megapixels per second of the
// pixels that each operation reads (the source rectangle).
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>

#include "bench/bench_bytes.h"
#include "raster/copy_bits.h"
#include "raster/graphics_state.h"
#include "raster/palette.h"
#include "raster/pixmap.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int32_t kWidth = 4000, kHeight = 3000, kSmallWidth = 1000, kSmallHeight = 750;

double Best(const std::function<void()>& run) {
  double best = 1e30;
  for (int32_t i = 0; i < 3; ++i) {
    auto t0 = Clock::now();
    run();
    best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
  }
  return best;
}

void Report(const char* name, double pixels, double seconds) {
  std::printf("%-36s %9.2f Mpx/s  (%.4f s)\n", name, pixels / seconds / 1e6, seconds);
}

void Fill(Pixmap* p) { FillPseudoRandom(p->pixels, static_cast<size_t>(p->imageBytes)); }

bool Check(int32_t result, const char* what) {
  if (result == 1) return true;
  std::fprintf(stderr, "copy_bits_bench: %s failed\n", what);
  return false;
}

}  // namespace

int main() {
  Pixmap* src = NewPixmap(PixelBgr24, kWidth, kHeight, 0, 0);
  Pixmap* dst = NewPixmap(PixelBgr24, kWidth, kHeight, 0, 0);
  Pixmap* small = NewPixmap(PixelBgr24, kSmallWidth, kSmallHeight, 0, 0);
  Palette* palette = NewPalette(PaletteCustom2, 256);
  Pixmap* indexed = palette ? NewIndexedPixmap(palette, kWidth, kHeight, 8, 1, 0, 0) : nullptr;
  Pixmap* monoSrc = NewPixmap(PixelMono1, kWidth, kHeight, 0, 0);
  Pixmap* monoDst = NewPixmap(PixelMono1, kWidth, kHeight, 0, 0);
  GraphicsState* smooth = NewGraphicsState();
  if (!src || !dst || !small || !indexed || !monoSrc || !monoDst || !smooth) {
    std::fprintf(stderr, "copy_bits_bench: out of memory\n");
    return 1;
  }
  Fill(src);
  Fill(monoSrc);
  // The palette: a 6 x 6 x 6 cube and 40 greys in an order of its own (no computed index).
  uint8_t* e = PaletteEntries(palette);
  for (int32_t i = 0; i < 256; ++i) {
    int32_t j = (i * 97) % 256;
    if (j < 216) {
      e[3 * i] = static_cast<uint8_t>(51 * (j % 6)), e[3 * i + 1] = static_cast<uint8_t>(51 * (j / 6 % 6)),
            e[3 * i + 2] = static_cast<uint8_t>(51 * (j / 36));
    } else {
      e[3 * i] = e[3 * i + 1] = e[3 * i + 2] = static_cast<uint8_t>(6 * (j - 216) + 3);
    }
  }
  smooth->scalingMode = 0;
  const double full = double(kWidth) * kHeight;
  bool ok = true;

  Report("copy BGR equal size (op 1)", full, Best([&] {
           ok &= Check(CopyBits(nullptr, dst, 0, 0, kWidth, kHeight, src, 0, 0, kWidth, kHeight, 1), "copy");
         }));
  Report("memcpy of the same rows", full, Best([&] {
           for (int32_t y = 0; y < kHeight; ++y) {
             std::memcpy(dst->pixels + static_cast<size_t>(y) * dst->rowBytes,
                         src->pixels + static_cast<size_t>(y) * src->rowBytes, static_cast<size_t>(kWidth) * 3);
           }
         }));
  // The first run also builds the map's cells; the best run is the lookups.
  Report("copy BGR to indexed (inverse map)", full, Best([&] {
           ok &= Check(CopyBits(nullptr, indexed, 0, 0, kWidth, kHeight, src, 0, 0, kWidth, kHeight, 1), "indexed");
         }));
  Report("nearest BGR 4000x3000 to 1000x750", full, Best([&] {
           ok &= Check(CopyBits(nullptr, small, 0, 0, kSmallWidth, kSmallHeight, src, 0, 0, kWidth, kHeight, 1),
                       "nearest");
         }));
  Report("smoothing BGR 4000x3000 to 1000x750", full, Best([&] {
           ok &= Check(CopyBits(smooth, small, 0, 0, kSmallWidth, kSmallHeight, src, 0, 0, kWidth, kHeight, 1),
                       "smoothing");
         }));
  const int32_t w = kWidth - 8;
  Report("1-bit copy, bit offsets 3 and 5", double(w) * kHeight, Best([&] {
           ok &= Check(CopyBits(nullptr, monoDst, 3, 0, w, kHeight, monoSrc, 5, 0, w, kHeight, 1), "1-bit copy");
         }));
  Report("1-bit inverted copy, offsets 3 and 5", double(w) * kHeight, Best([&] {
           ok &= Check(CopyBits(nullptr, monoDst, 3, 0, w, kHeight, monoSrc, 5, 0, w, kHeight, 17), "1-bit invert");
         }));
  Report("1-bit invert in place, offset 3", double(w) * kHeight, Best([&] {
           ok &= Check(CopyBits(nullptr, monoDst, 3, 0, w, kHeight, nullptr, 0, 0, 0, 0, 6), "1-bit in place");
         }));
  DisposeGraphicsState(smooth);
  for (Pixmap* p : {src, dst, small, indexed, monoSrc, monoDst}) DisposePixmap(p);
  DisposePalette(palette);
  return ok ? 0 : 1;
}
