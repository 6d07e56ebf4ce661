#include "filter/dialogs/smear_preview.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "filter/protocol/filter_error.h"
#include "platform/global_memory.h"
#include "platform/global_memory_testing.h"
#include "raster/pixmap.h"
#include "tests/filter/protocol/fake_host.h"

namespace {

FilterParams SmearParams(int16_t grain) {
  FilterParams p{};
  p.stampA = 0xF00F;
  p.stampB = 0x1000;
  p.filterKind = FilterKindFlowSmear;
  p.smearScale = 40;
  p.smearLength = 6;
  p.smearAngle = 30;
  p.grainAmount = grain;
  return p;
}

struct PreviewBed {
  HostFilterRecord record{};
  std::vector<std::pair<int32_t, int32_t>> progress;
  std::vector<std::vector<uint8_t>> painted;  // the result's rows, bottom first, per paint
  std::vector<int32_t> fits;
  int32_t stopAfter = -1;
  int32_t stops = 0;
  static PreviewBed*& Current() {
    static PreviewBed* bed = nullptr;
    return bed;
  }
  PreviewBed(int16_t planes) {
    Current() = this;
    record.planeCount = planes;
    record.filterRect = fake_host::Rect(1, 2, 3, 4);
    record.inputRect = fake_host::Rect(5, 6, 7, 8);
    record.outputRect = fake_host::Rect(9, 10, 11, 12);
    record.inputData = reinterpret_cast<uint8_t*>(0x1234);
    record.inputStride = 77;
    record.stopCheck = []() -> unsigned char {
      PreviewBed* b = Current();
      return b->stopAfter >= 0 && ++b->stops > b->stopAfter ? 1 : 0;
    };
    record.progressReport = [](int32_t done, int32_t total) { Current()->progress.emplace_back(done, total); };
  }
  static void Paint(void* context, const Pixmap* result, int32_t fit) {
    auto* bed = static_cast<PreviewBed*>(context);
    const uint8_t* p = result->pixels;
    bed->painted.emplace_back(p, p + result->imageBytes);
    bed->fits.push_back(fit);
  }
  int32_t Run(const PreviewSourceView& view, const FilterParams& params) {
    return RunSmearPreviewOn(view, &record, &params, Paint, this);
  }
  void ExpectRecordRestored() {
    EXPECT_TRUE(fake_host::SameRect(record.filterRect, fake_host::Rect(1, 2, 3, 4)));
    EXPECT_TRUE(fake_host::SameRect(record.inputRect, fake_host::Rect(5, 6, 7, 8)));
    EXPECT_TRUE(fake_host::SameRect(record.outputRect, fake_host::Rect(9, 10, 11, 12)));
    EXPECT_EQ(record.inputData, reinterpret_cast<uint8_t*>(0x1234));
    EXPECT_EQ(record.inputStride, 77);
  }
};

Pixmap* PatternPixmap(uint32_t type, int w, int h, uint32_t seed) {
  Pixmap* p = NewPixmap(type, w, h, 0, 0);
  for (int i = 0; i < p->imageBytes; ++i) {
    seed = seed * 1103515245u + 12345u;
    p->pixels[i] = static_cast<uint8_t>(seed >> 16);
  }
  return p;
}

// A magnified view smears the visible part at image resolution, exactly as the filter smears
// an image of those pixels, and never writes the host's pixmap.
TEST(SmearPreview, MagnifiedViewSmearsTheVisiblePartAsTheFilterWould) {
  Pixmap* source = PatternPixmap(PixelBgr24, 40, 30, 7);
  const std::vector<uint8_t> before(source->pixels, source->pixels + source->imageBytes);
  const PreviewSourceView view{source, 120, 90, IntRect{5, 24, 28, 3}, 1};
  const int w = 24, h = 22;
  PreviewBed bed(3);
  const FilterParams params = SmearParams(50);
  for (int refresh = 0; refresh < 3; ++refresh) ASSERT_EQ(bed.Run(view, params), 0);
  EXPECT_EQ(std::vector<uint8_t>(source->pixels, source->pixels + source->imageBytes), before);
  bed.ExpectRecordRestored();
  ASSERT_EQ(bed.painted.size(), 3u);
  EXPECT_EQ(bed.fits[0], 1);
  EXPECT_EQ(bed.painted[0], bed.painted[2]);  // nothing carries over from one refresh to the next
  EXPECT_EQ(bed.progress.front(), std::make_pair(-1, 1));
  EXPECT_EQ(bed.progress.back(), std::make_pair(-3, 1));

  // The same pixels through the filter: stored rows in memory order are the host's rows.
  fake_host::FakeHost host(w, h, 3, FilterKindFlowSmear);
  host.rowPadding = 0;
  for (int y = 0; y < h; ++y)
    std::memcpy(host.source.data() + y * w * 3, source->pixels + (3 + y) * source->rowBytes + 5 * 3, w * 3);
  host.InstallParams(params);
  ASSERT_EQ(host.Run(), 0) << host.problem;
  const int rowBytes = (3 * w + 3) & ~3;
  for (int y = 0; y < h; ++y)
    ASSERT_EQ(0, std::memcmp(bed.painted[0].data() + y * rowBytes, host.image.data() + y * w * 3, w * 3)) << y;
  DisposePixmap(source);
}

TEST(SmearPreview, ScreenSizedCopiesAndTheirBands) {
  // Unmagnified: a 7-row window copy runs in one band, and the progress sees (7, 7).
  Pixmap* source = PatternPixmap(PixelGrey8, 30, 20, 3);
  PreviewBed bed(1);
  const PreviewSourceView view{source, 15, 7, IntRect{0, 13, 29, 0}, 0};
  ASSERT_EQ(bed.Run(view, SmearParams(0)), 0);
  ASSERT_EQ(bed.progress.size(), 3u);
  EXPECT_EQ(bed.progress[1], std::make_pair(7, 7));
  ASSERT_EQ(bed.fits.size(), 1u);
  EXPECT_EQ(bed.fits[0], 2);
  EXPECT_EQ(bed.painted[0].size(), 16u * 7);
  bed.ExpectRecordRestored();
  DisposePixmap(source);
}

TEST(SmearPreview, RefusalsStopsAndFailuresPaintNothing) {
  Pixmap* source = PatternPixmap(PixelBgr24, 40, 30, 9);
  const PreviewSourceView view{source, 40, 30, IntRect{0, 29, 39, 0}, 0};
  // A preview whose bytes per pixel are not the host's planes.
  PreviewBed four(4);
  EXPECT_EQ(four.Run(view, SmearParams(20)), 2);
  EXPECT_TRUE(four.painted.empty());
  four.ExpectRecordRestored();
  // A header that does not hold its pixels, and no pixmap at all.
  Pixmap broken = *source;
  broken.rowBytes = 10;
  PreviewBed bed(3);
  EXPECT_EQ(bed.Run(PreviewSourceView{&broken, 40, 30, IntRect{0, 29, 39, 0}, 1}, SmearParams(20)), 2);
  EXPECT_EQ(bed.Run(PreviewSourceView{nullptr, 40, 30, IntRect{0, 29, 39, 0}, 0}, SmearParams(20)), 2);
  // A stop during the bands ends with 1; nothing painted, the record restored.
  bed.stopAfter = 3;
  EXPECT_EQ(bed.Run(view, SmearParams(20)), 1);
  EXPECT_TRUE(bed.painted.empty());
  bed.ExpectRecordRestored();
  bed.stopAfter = -1;
#if !defined(_WIN32)
  // Failure at every allocation: no paint unless the run got through, nothing leaked. (The
  // native error dialog only records what it would show; the Windows one would wait.)
  const int32_t live = LiveMovableCount();
  ClearShownFilterErrors();
  for (int32_t allowed = 0; allowed < 40; ++allowed) {
    bed.painted.clear();
    SetMovableFailAfter(allowed);
    const int32_t result = bed.Run(view, SmearParams(20));
    SetMovableFailAfter(-1);
    bed.ExpectRecordRestored();
    EXPECT_EQ(LiveMovableCount(), live) << allowed;
    if (result == 0 && !bed.painted.empty()) break;
    EXPECT_TRUE(bed.painted.empty()) << allowed;
  }
  EXPECT_GE(ShownFilterErrorCount(), 1);  // the smear could not be prepared: text 5002
  EXPECT_EQ(ShownFilterError(0), 5002);
#endif
  DisposePixmap(source);
}

}  // namespace
