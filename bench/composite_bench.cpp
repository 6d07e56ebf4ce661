// Speed of the compositing kernels on 4000 x 3000 rows, one thread: megapixels per second of
// the normal mode at the weight tiers none, mask, mask and opacity, two masks and opacity
// (BGR, grey, CMYK), of multiply, difference and hue on BGR and of fills. Where pixman is
// linked, its masked OVER onto x8r8g8b8 and its multiply, difference and HSL hue operators
// run beside them on the same image, and the ratios are printed.
#include <chrono>
#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "composite/blend_modes.h"
#include "composite/composite_rows.h"
#include "composite/fill_kernels.h"
#include "bench/bench_bytes.h"

#if RELIEVO_HAVE_PIXMAN
#include <pixman.h>
#endif

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
// Shared by every measurement here, the pixman ones included, so that both sides of a ratio are
// the best of equally many runs.
constexpr int kRuns = 5;

// The same size and seed give the same bytes again, so separately built images hold equal masks.
std::vector<uint8_t> Bytes(size_t n, uint32_t seed) {
  std::vector<uint8_t> v(n);
  FillPseudoRandom(v.data(), n, seed);
  return v;
}

// Best of kRuns, in megapixels per second of the whole image; reset runs before each, untimed.
double Rate(const std::function<void()>& run, const std::function<void()>& reset) {
  double best = 1e30;
  for (int i = 0; i < kRuns; ++i) {
    reset();
    auto t0 = Clock::now();
    run();
    best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
  }
  return kWidth * static_cast<double>(kHeight) / best / 1e6;
}

struct Image {
  int channels;
  // The order of declaration matters: members are initialised in this order, and original is
  // copied from dst, so dst must come first. The colour buffers hold one byte per channel, while a
  // and b hold one weight per pixel whatever the channel count.
  std::vector<uint8_t> dst, original, src, a, b;
  explicit Image(int c)
      : channels(c),
        dst(Bytes(size_t(kWidth) * kHeight * c, 1)),
        original(dst),
        src(Bytes(size_t(kWidth) * kHeight * c, 2)),
        a(Bytes(size_t(kWidth) * kHeight, 3)),
        b(Bytes(size_t(kWidth) * kHeight, 4)) {}
  // The argument list is the same for all kernels, both masks and the opacity of 200 included, so
  // the weight tiers differ just in the function passed in.
  double Rows(RowFunction kernel, int32_t mode) {
    return Rate(
        [&] {
          for (int y = 0; y < kHeight; ++y) {
            // An index in pixels: the masks use it directly and the colour rows scale it by the
            // channel count. Row 2 of the BGR image starts at mask byte 8000 and colour byte
            // 24000.
            size_t p = size_t(y) * kWidth;
            kernel(&dst[p * channels], BitArg(0), &src[p * channels], BitArg(0), &a[p], &b[p], 200, kWidth, mode);
          }
        },
        [&] { dst = original; });
  }
  double Fill(FillFunction fill, int32_t mode) {
    ColorValue colour = MakeRgbColorValue(200, 100, 50);
    return Rate(
        [&] {
          for (int y = 0; y < kHeight; ++y) {
            size_t p = size_t(y) * kWidth;
            fill(&dst[p * channels], BitArg(0), &colour, &a[p], &b[p], 200, kWidth, mode);
          }
        },
        [&] { dst = original; });
  }
};

// A peer of 0 means that there is nothing to compare with. A ratio above 1 means that our kernel
// is faster: 1200 against 800 prints 1.50.
void Report(const char* what, double ours, double peer) {
  if (peer > 0) {
    std::printf("%-44s %8.1f Mpx/s   pixman %8.1f Mpx/s   ratio %.2f\n", what, ours, peer, ours / peer);
  } else {
    std::printf("%-44s %8.1f Mpx/s\n", what, ours);
  }
}

#if RELIEVO_HAVE_PIXMAN
// pixman on the same bytes: the BGR image as x8r8g8b8 / a8r8g8b8 words, the mask as a8.
struct PixmanPeer {
  std::vector<uint32_t> dst, original, src;
  std::vector<uint8_t> mask;
  pixman_image_t *dstImage, *srcImage, *maskImage, *dstArgb;
  PixmanPeer()
      : dst(size_t(kWidth) * kHeight), src(size_t(kWidth) * kHeight), mask(Bytes(size_t(kWidth) * kHeight, 3)) {
    auto d = Bytes(dst.size() * 4, 1), s = Bytes(src.size() * 4, 2);
    for (size_t i = 0; i < dst.size(); ++i) {
      // The destination is opaque, so bytes 10, 20, 30 (hex) become FF102030.
      dst[i] = 0xFF000000u | (d[4 * i] << 16) | (d[4 * i + 1] << 8) | d[4 * i + 2];
      // The source alpha varies from pixel to pixel. Its byte is widened before the shift, since
      // 128 or more shifted by 24 does not fit a signed int.
      src[i] = (uint32_t(s[4 * i + 3]) << 24) | (s[4 * i] << 16) | (s[4 * i + 1] << 8) | s[4 * i + 2];
    }
    original = dst;
    // The images point into the vectors' storage, so these must not be resized while the images
    // live; the reset in Run therefore copies into dst in place. This image and dstArgb are two
    // views of the same words.
    dstImage = pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kHeight, dst.data(), kWidth * 4);
    dstArgb = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, dst.data(), kWidth * 4);
    srcImage = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, src.data(), kWidth * 4);
    // pixman takes strides in bytes and wants a multiple of 4, which a width of 4000 meets for
    // one-byte pixels.
    maskImage = pixman_image_create_bits(PIXMAN_a8, kWidth, kHeight, reinterpret_cast<uint32_t*>(mask.data()), kWidth);
  }
  ~PixmanPeer() {
    // The body of the destructor runs before the vectors are freed, so the images go first.
    for (pixman_image_t* i : {dstImage, dstArgb, srcImage, maskImage}) pixman_image_unref(i);
  }
  // The flag picks the mask and the destination format together.
  double Run(pixman_op_t op, bool masked) {
    return Rate(
        [&] {
          pixman_image_composite32(op, srcImage, masked ? maskImage : nullptr, masked ? dstImage : dstArgb, 0, 0, 0, 0,
                                   0, 0, kWidth, kHeight);
        },
        [&] { std::copy(original.begin(), original.end(), dst.begin()); });
  }
};
#endif

}  // namespace

int main() {
  // Without pixman these stay 0, and Report then leaves out the comparison.
  double over = 0, multiply = 0, difference = 0, hue = 0;
#if RELIEVO_HAVE_PIXMAN
  {
    // The block frees pixman's buffers before our images are allocated.
    PixmanPeer peer;
    over = peer.Run(PIXMAN_OP_OVER, true);
    multiply = peer.Run(PIXMAN_OP_MULTIPLY, false);
    difference = peer.Run(PIXMAN_OP_DIFFERENCE, false);
    hue = peer.Run(PIXMAN_OP_HSL_HUE, false);
  }
#else
  std::printf("composite_bench: built without pixman, no comparison\n");
#endif
  Image bgr(3), grey(1), cmyk(4);
  Report("BGR normal, no weights", bgr.Rows(CompositeRowBgr, BlendNormal), 0);
  Report("BGR normal, mask (vs masked OVER)", bgr.Rows(CompositeRowBgrMask, BlendNormal), over);
  Report("BGR normal, mask and opacity", bgr.Rows(CompositeRowBgrMaskOpacity, BlendNormal), 0);
  Report("BGR normal, two masks and opacity", bgr.Rows(CompositeRowBgrTwoMasksOpacity, BlendNormal), 0);
  Report("grey normal, no weights", grey.Rows(CompositeRowGrey, BlendNormal), 0);
  Report("grey normal, mask", grey.Rows(CompositeRowGreyMask, BlendNormal), 0);
  Report("grey normal, mask and opacity", grey.Rows(CompositeRowGreyMaskOpacity, BlendNormal), 0);
  Report("grey normal, two masks and opacity", grey.Rows(CompositeRowGreyTwoMasksOpacity, BlendNormal), 0);
  Report("CMYK normal, no weights", cmyk.Rows(CompositeRowCmyk, BlendNormal), 0);
  Report("CMYK normal, mask", cmyk.Rows(CompositeRowCmykMask, BlendNormal), 0);
  Report("CMYK normal, mask and opacity", cmyk.Rows(CompositeRowCmykMaskOpacity, BlendNormal), 0);
  Report("CMYK normal, two masks and opacity", cmyk.Rows(CompositeRowCmykTwoMasksOpacity, BlendNormal), 0);
  // pixman ran this operator without a mask, so its figure stands beside the unweighted row and
  // the masked row gets none.
  Report("BGR multiply, no weights", bgr.Rows(CompositeRowBgr, BlendMultiply), multiply);
  Report("BGR multiply, mask", bgr.Rows(CompositeRowBgrMask, BlendMultiply), 0);
  Report("BGR difference, no weights", bgr.Rows(CompositeRowBgr, BlendDifference), difference);
  Report("BGR difference, mask", bgr.Rows(CompositeRowBgrMask, BlendDifference), 0);
  Report("BGR hue, no weights", bgr.Rows(CompositeRowBgr, BlendHue), hue);
  Report("BGR hue, mask", bgr.Rows(CompositeRowBgrMask, BlendHue), 0);
  Report("BGR fill, normal, no weights", bgr.Fill(FillBgr, BlendNormal), 0);
  Report("BGR fill, normal, mask", bgr.Fill(FillBgrMask, BlendNormal), 0);
  Report("grey fill, normal, no weights", grey.Fill(FillGrey, BlendNormal), 0);
  return 0;
}
