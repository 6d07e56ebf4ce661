// Speed of the row processor on 4000 x 3000 RGB pixels through a 3-input, 4-output table of
// 17 nodes per channel (RGB to CMYK), plain and with 5 x 5 sharpening, in megapixels per
// second; beside it, in the same run and thread, LittleCMS 2 transforming the same pixels
// 8-bit through a pipeline with a CLUT of the same grid (when the bench was built with it).
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "color/color_table.h"
#include "color/row_processor.h"
#include "tests/support/color_files.h"
#include "bench/bench_bytes.h"

#if defined(RELIEVO_BENCH_LCMS2)
#include <lcms2.h>
#endif

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr int kRuns = 5;

// The table's node values: a smooth separation with grey replacement.
void Separation(const int* in, int* out) {
  const int c = 255 - in[0], m = 255 - in[1], y = 255 - in[2];
  const int k = std::min(c, std::min(m, y)) * 3 / 4;
  out[0] = c - k, out[1] = m - k, out[2] = y - k, out[3] = k;
}

std::vector<uint8_t> Image() {
  std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * 3);
  FillPseudoRandom(pixels.data(), pixels.size());
  return pixels;
}

volatile uint32_t g_sink = 0;
int32_t Consume(const RowDescriptor* row) {
  g_sink = g_sink + row->data[0] + row->data[row->width * row->channels - 1];
  return 0;
}

// One pass over the image through the row processor.
double RowProcessorSeconds(const std::string& table, const std::vector<uint8_t>& image, int sharpen) {
  double best = 1e30;
  {
    ColorTableSpec spec = {};
    SetColorTableMemoryPath(&spec, reinterpret_cast<const uint8_t*>(table.data()), static_cast<uint32_t>(table.size()));
    spec.inputHigh = spec.outputHigh = 255;
    spec.sharpenAmount = sharpen;
    spec.sharpenChannel = -1;
    spec.order = 0;
    spec.rowWidth = kWidth;
    spec.rowCount = kHeight;
    spec.rowCallback = Consume;
    spec.channelOrder = 0xE4;
    const auto start = Clock::now();
    RowProcessor* p = CreateRowProcessor(&spec);
    if (!p) return -1;
    for (int y = 0; y < kHeight; ++y) {
      RowDescriptor row = {
          kWidth, 3, 1, 0, 0xE4, const_cast<uint8_t*>(image.data()) + static_cast<size_t>(y) * kWidth * 3, y};
      ProcessRow(p, &row);
    }
    DisposeRowProcessor(p);
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
  }
  return best;
}

#if defined(RELIEVO_BENCH_LCMS2)
double LittleCmsSeconds(const std::vector<uint8_t>& image) {
  cmsStage* clut = cmsStageAllocCLut16bit(nullptr, 17, 3, 4, nullptr);
  cmsStageSampleCLut16bit(
      clut,
      [](const cmsUInt16Number in[], cmsUInt16Number out[], void*) -> cmsInt32Number {
        // Node i of a 17-node axis sits at input i x 16 (the last at 255), as in our table.
        int v[3], o[4];
        for (int c = 0; c < 3; ++c) {
          const int node = (in[c] * 16 + 32767) / 65535;
          v[c] = node == 16 ? 255 : node * 16;
        }
        Separation(v, o);
        for (int k = 0; k < 4; ++k) out[k] = static_cast<cmsUInt16Number>(o[k] * 257);
        return 1;
      },
      nullptr, 0);
  cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, 3, 4);
  cmsPipelineInsertStage(pipeline, cmsAT_BEGIN, clut);
  cmsHPROFILE link = cmsCreateProfilePlaceholder(nullptr);
  cmsSetProfileVersion(link, 4.3);
  cmsSetDeviceClass(link, cmsSigLinkClass);
  cmsSetColorSpace(link, cmsSigRgbData);
  cmsSetPCS(link, cmsSigCmykData);
  cmsWriteTag(link, cmsSigAToB0Tag, pipeline);
  cmsHTRANSFORM transform = cmsCreateTransform(link, TYPE_RGB_8, nullptr, TYPE_CMYK_8, INTENT_PERCEPTUAL, 0);
  double best = -1;
  if (transform) {
    std::vector<uint8_t> out(static_cast<size_t>(kWidth) * 4);
    best = 1e30;
    {
      const auto start = Clock::now();
      for (int y = 0; y < kHeight; ++y) {
        cmsDoTransform(transform, image.data() + static_cast<size_t>(y) * kWidth * 3, out.data(), kWidth);
        g_sink = g_sink + out[0];
      }
      best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    cmsDeleteTransform(transform);
  }
  cmsCloseProfile(link);
  cmsPipelineFree(pipeline);
  return best;
}
#endif

void Report(const char* what, double seconds) {
  if (seconds < 0) {
    std::printf("color  %-44s failed\n", what);
    return;
  }
  std::printf("color  %-44s %8.1f Mpx/s\n", what, kWidth * static_cast<double>(kHeight) / seconds / 1e6);
}

}  // namespace

int main() {
  const std::vector<uint8_t> image = Image();
  const std::string table = colorfiles::TableFile(colorfiles::GridTable(0, 3, 4, 4, Separation));
  std::printf("color  4000 x 3000 RGB to CMYK, 17 x 17 x 17 nodes, best of %d, one thread\n", kRuns);
  // The runs take turns, so that a busy moment of the machine falls on all of them alike.
  double plain = 1e30, sharpened = 1e30, peer = 1e30;
  for (int run = 0; run < kRuns; ++run) {
    plain = std::min(plain, RowProcessorSeconds(table, image, 0));
    sharpened = std::min(sharpened, RowProcessorSeconds(table, image, 8));
#if defined(RELIEVO_BENCH_LCMS2)
    peer = std::min(peer, LittleCmsSeconds(image));
#endif
  }
  Report("row processor, table", plain);
  Report("row processor, table then 5 x 5 sharpen 8", sharpened);
#if defined(RELIEVO_BENCH_LCMS2)
  Report("LittleCMS 2, 8-bit pipeline with a 17-node CLUT", peer);
  if (peer > 0 && plain > 0)
    std::printf("color  per pixel: table %.2f x, with sharpening %.2f x as fast as LittleCMS 2\n", peer / plain,
                peer / sharpened);
#else
  (void)peer;
  std::printf("color  LittleCMS 2 comparison skipped: built without liblcms2-dev:i386\n");
#endif
  return plain < 0 || sharpened < 0 ? 1 : 0;
}
