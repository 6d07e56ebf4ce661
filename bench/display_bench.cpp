// Speed of the colour reduction of the drawing code on a 4000 x 3000 BGR image (the effects
// bench's generator): error diffusion to the fixed 236-colour palette through its cube
// lookup and serpentine through the palette's inverse map, ordered dither to 16 bits and
// nearest colour, each as one call over the whole image, in megapixels per second.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/bench_bytes.h"
#include "display/reduction.h"
#include "display/reduction_tables.h"
#include "raster/palette.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

void Report(const char* what, Clock::time_point a, Clock::time_point b) {
  const double s = std::chrono::duration<double>(b - a).count();
  std::printf("display     %-34s %8.2f Mpx/s  (%.3f s)\n", what, kWidth * double(kHeight) / s / 1e6, s);
}

}  // namespace

int main() {
  const int32_t rowBytes = (3 * kWidth + 3) & ~3;
  std::vector<uint8_t> image(size_t(rowBytes) * kHeight), work(image.size()), indices(size_t(kWidth + 3) * kHeight);
  FillPseudoRandom(image.data(), image.size());
  std::vector<int16_t> errors(size_t(ErrorRowEntries(kWidth)));
  Palette* fixed = NewPalette(PaletteFixed236, 0);
  Palette* other = NewPalette(PaletteCustom2, 236);  // the same colours as any palette
  std::memcpy(PaletteEntries(other), PaletteEntries(fixed), 236 * 3);
  CubeLookup cube = tables::FixedCube();
  std::vector<uint8_t> ordered = tables::OrderedTable(false);
  const ReductionMode diffuse{ReduceDiffuse, &cube}, order{ReduceOrdered, ordered.data()};
  const int32_t dstRowBytes = kWidth + 3;
  std::printf("display reduction, %d x %d BGR, one call over the whole image\n", kWidth, kHeight);

  auto t0 = Clock::now();
  DiffuseBgrToCube(nullptr, &diffuse, errors.data(), kWidth, kHeight, indices.data(), dstRowBytes, fixed, 0,
                   image.data(), rowBytes, nullptr, 0, kHeight - 1);
  Report("diffusion to the 236-colour cube", t0, Clock::now());

  // The inverse map's cells are built on first use; the first pass warms them.
  std::fill(errors.begin(), errors.end(), int16_t{0});
  DiffuseBgrToPalette(nullptr, nullptr, errors.data(), kWidth, 64, indices.data(), dstRowBytes, other, 0, image.data(),
                      rowBytes, nullptr, 0, kHeight - 1);
  std::fill(errors.begin(), errors.end(), int16_t{0});
  t0 = Clock::now();
  DiffuseBgrToPalette(nullptr, nullptr, errors.data(), kWidth, kHeight, indices.data(), dstRowBytes, other, 0,
                      image.data(), rowBytes, nullptr, 0, kHeight - 1);
  Report("serpentine diffusion to 236 colours", t0, Clock::now());

  std::memcpy(work.data(), image.data(), image.size());
  t0 = Clock::now();
  OrderBgrToHighColor(nullptr, &order, nullptr, kWidth, kHeight, work.data(), rowBytes, nullptr, 0, work.data(),
                      rowBytes, nullptr, 0, kHeight - 1);
  Report("ordered dither to 16 bits", t0, Clock::now());

  t0 = Clock::now();
  NearestBgrToCube(nullptr, &diffuse, nullptr, kWidth, kHeight, indices.data(), dstRowBytes, fixed, 0, image.data(),
                   rowBytes, nullptr, 0, kHeight - 1);
  Report("nearest colour in the cube", t0, Clock::now());
  DisposePalette(other);
  DisposePalette(fixed);
  return 0;
}
