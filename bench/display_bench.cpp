// Speed of the colour reduction of the drawing code on a 4000 x 3000 BGR picture (the
// benches' photo-like scene): error diffusion to the fixed 236-colour palette through its
// cube lookup and serpentine through the palette's inverse map, ordered dither to 16 bits
// and nearest colour, each as one call over the whole image, best of three, in megapixels
// per second. The serpentine is timed on the benches' pseudo-random bytes too, the worst
// case of its inverse map.
//
//   display_bench                        the figures
//   display_bench --inputs SCENE PALETTE writes the scene and the 236 colours as PPM files
//                                        for the peers of bench/display_compare.sh
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/bench_bytes.h"
#include "bench/bench_scene.h"
#include "display/reduction.h"
#include "display/reduction_tables.h"
#include "raster/palette.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr int kRowBytes = (3 * kWidth + 3) & ~3;

template <class F>
double Best(F&& run) {
  double best = 1e30;
  for (int i = 0; i < 3; ++i) {
    const auto t0 = Clock::now();
    run();
    best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
  }
  return best;
}

void Report(const char* what, double s) {
  std::printf("display     %-40s %8.2f Mpx/s  (%.3f s)\n", what, kWidth * double(kHeight) / s / 1e6, s);
}

int WriteInputs(const std::vector<uint8_t>& scene, const char* scenePath, const Palette* fixed,
                const char* palettePath) {
  uint8_t colours[236 * 3];
  std::memcpy(colours, PaletteEntries(fixed), sizeof colours);
  if (!bench::WritePpm(scenePath, scene.data(), kWidth, kHeight, kRowBytes) ||
      !bench::WritePpm(palettePath, colours, 236, 1, 236 * 3)) {
    std::fprintf(stderr, "display_bench: could not write %s or %s\n", scenePath, palettePath);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<uint8_t> scene(size_t(kRowBytes) * kHeight), noise(scene.size()), work(scene.size());
  std::vector<uint8_t> indices(size_t(kWidth + 3) * kHeight);
  bench::FillScene(scene.data(), kWidth, kHeight, kRowBytes);
  Palette* fixed = NewPalette(PaletteFixed236, 0);
  if (argc == 4 && std::strcmp(argv[1], "--inputs") == 0) {
    const int status = WriteInputs(scene, argv[2], fixed, argv[3]);
    DisposePalette(fixed);
    return status;
  }
  FillPseudoRandom(noise.data(), noise.size());
  std::vector<int16_t> errors(size_t(ErrorRowEntries(kWidth)));
  Palette* other = NewPalette(PaletteCustom2, 236);  // the same colours as any palette
  std::memcpy(PaletteEntries(other), PaletteEntries(fixed), 236 * 3);
  CubeLookup cube = tables::FixedCube();
  std::vector<uint8_t> ordered = tables::OrderedTable(false);
  const ReductionMode diffuse{ReduceDiffuse, &cube}, order{ReduceOrdered, ordered.data()};
  const int32_t dstRowBytes = kWidth + 3;
  std::printf("display reduction, %d x %d BGR scene, one call over the whole image, best of 3\n", kWidth, kHeight);

  Report("diffusion to the 236-colour cube", Best([&] {
           DiffuseBgrToCube(nullptr, &diffuse, errors.data(), kWidth, kHeight, indices.data(), dstRowBytes, fixed, 0,
                            scene.data(), kRowBytes, nullptr, 0, kHeight - 1);
         }));

  // The inverse map's cells are built on first use: the first of the three runs builds them.
  auto serpentine = [&](const std::vector<uint8_t>& image) {
    return Best([&] {
      std::fill(errors.begin(), errors.end(), int16_t{0});
      DiffuseBgrToPalette(nullptr, nullptr, errors.data(), kWidth, kHeight, indices.data(), dstRowBytes, other, 0,
                          image.data(), kRowBytes, nullptr, 0, kHeight - 1);
    });
  };
  Report("serpentine diffusion to 236 colours", serpentine(scene));
  Report("serpentine diffusion, pseudo-random bytes", serpentine(noise));

  Report("ordered dither to 16 bits", Best([&] {
           OrderBgrToHighColor(nullptr, &order, nullptr, kWidth, kHeight, work.data(), kRowBytes, nullptr, 0,
                               scene.data(), kRowBytes, nullptr, 0, kHeight - 1);
         }));

  Report("nearest colour in the cube", Best([&] {
           NearestBgrToCube(nullptr, &diffuse, nullptr, kWidth, kHeight, indices.data(), dstRowBytes, fixed, 0,
                            scene.data(), kRowBytes, nullptr, 0, kHeight - 1);
         }));
  DisposePalette(other);
  DisposePalette(fixed);
  return 0;
}
