/*
 * Checks the height-field stage bit for bit against slow, plain reference versions of its steps. A
 * MaskCase holds a mask, its place in the work area and the settings; the fixture turns it into
 * work fields, runs one step or the whole stage and copies the result into a Grid, which
 * ExpectSameGrid compares with the reference Grid. Random cases come from fixed seeds, so a
 * failing case repeats. Other tests cover the work area, mask copying, progress and stop calls,
 * failed allocations and leaks. The host callbacks write to globals that SetUp resets before each
 * test.
 */
#include "filter/effects/height_field.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "filter/effects/effects.h"
#include "filter/effects/host_rect.h"
#include "filter/effects/work_field.h"
#include "platform/global_memory.h"
#include "platform/global_memory_testing.h"

namespace {

// ---- A host that records progress and stops on request ----

std::vector<std::pair<int32_t, int32_t>> g_progress;
int32_t g_stopAfter = -1;  // answer "stop" at this stop call (0-based); -1 never
// Counts stop calls only while g_stopAfter is 0 or more, so a test that sets g_stopAfter must zero
// this first.
int32_t g_stopCalls = 0;

// The && skips the count when stops are off. Only the call with index g_stopAfter answers 1 and
// later ones answer 0 again, so the stage has to act on the first yes; asking once more would lose
// it.
unsigned char RELIEVO_HOSTCALL TestStop() { return g_stopAfter >= 0 && g_stopCalls++ == g_stopAfter ? 1 : 0; }
void RELIEVO_HOSTCALL TestProgress(int32_t done, int32_t total) { g_progress.emplace_back(done, total); }

// Heights in row order with no padding; v must hold width * rows values, and at() does no bounds
// check.
struct Grid {
  int32_t width = 0, rows = 0;
  std::vector<int32_t> v;
  int32_t& at(int32_t x, int32_t y) { return v[static_cast<size_t>(y) * width + x]; }
};

// The rectangle's initializers run top, left, bottom, right, while SetHostRect takes left, top,
// right, bottom; {5, 0, 6, 1} is therefore row 5, column 0.
struct MaskCase {
  int32_t workWidth, workRows;
  HostRect filterInWork;  // the mask covers this rectangle of the work area
  // One byte per pixel of filterInWork, row after row without padding; 128 and above count as
  // selected.
  std::vector<uint8_t> mask;
  // w is the relief width in pixels. Softness 0 means whole-pixel distances and no blur. Shape 1
  // is linear, 2 its fourth power, anything else the gaussian.
  int32_t w, softness, shape;
};

// ---- The stage as first described: whole tables, a brute-force search, scattering ----

int32_t ReferenceProfile(std::vector<Fixed>& table, int32_t w, int32_t n, int32_t shape) {
  // The linear shapes return w as their length even when w exceeds n, so the table needs room for
  // both; the 1 keeps entry 0 valid.
  table.assign(std::max({n, w, 1}), 0);
  table[0] = 0xFFFC;
  // Both shapes fall from the fixed first entry to 0 at i = w - 1. With w = 3, entry 1 is 1/2 =
  // 32768 and entry 2 is 0. For w = 1 the loop does not run, so the division by w - 1 never sees
  // zero.
  if (shape == 1 || shape == 2) {
    for (int32_t i = 1; i < w; ++i) {
      Fixed q = FixDiv((w - 1 - i) << 16, (w - 1) << 16);
      table[i] = shape == 1 ? q : FixMul(FixMul(q, q), FixMul(q, q));
    }
    return std::max(w, 1);
  }
  // k is 2 / w in 16.16, so entry i is exp(-(2i / w)^2). With w = 3 and i = 3 that is exp(-4), or
  // 1200 of 65536.
  Fixed k = FixMul(2 << 16, FixRecip(w << 16));
  for (int32_t i = 1; i < n; ++i) {
    Fixed t = FixMul(k, i << 16);
    table[i] = FixExp(-FixMul(t, t));
  }
  // The length includes the first entry below 197: for w = 3 the entries end 1200, 53, so the
  // result is 5. If no entry gets that low, the length is n.
  for (int32_t i = 1; i < n; ++i)
    if (table[i] < 197) return i + 1;
  return std::max(n, 1);
}

// Replaces each mask byte by the distance to the nearest selected pixel in its column, capped at
// 255. Working in place is possible because a selected pixel writes only to rows above it, which
// have been read already.
void ReferenceColumnPass(std::vector<uint8_t>& m, int32_t width, int32_t rows) {
  for (int32_t x = 0; x < width; ++x) {
    // c is the distance from the last selected pixel above; 255 means none yet or too far, and it
    // stays there until the next selected pixel.
    int32_t c = 255;
    for (int32_t y = 0; y < rows; ++y) {
      uint8_t& b = m[static_cast<size_t>(y) * width + x];
      if (b >= 128) {
        // Corrects the rows above that lie nearer to this pixel than to the previous one. With a
        // previous pixel 5 rows up, k runs to 2 and the gap reads 1, 2, 2, 1. With c at 255 it
        // runs to 127, so rows farther above keep 255.
        for (int32_t k = 1; k <= (c - 1) >> 1 && y - k >= 0; ++k) m[static_cast<size_t>(y - k) * width + x] = k;
        c = 0;
      }
      b = c;
      if (c != 255) ++c;
    }
  }
}

// Takes the case by value because the column pass overwrites the mask. For each work pixel it
// searches the columns for the nearest selected pixel and looks the distance up in the profile.
Grid ReferenceHeights(MaskCase mc, std::vector<uint8_t>* vertical = nullptr) {
  const int32_t maskWidth = HostRectWidth(mc.filterInWork), maskRows = HostRectHeight(mc.filterInWork);
  std::vector<Fixed> table;
  const int32_t L = ReferenceProfile(table, mc.w, std::max(mc.workWidth, mc.workRows), mc.shape);
  ReferenceColumnPass(mc.mask, maskWidth, maskRows);
  if (vertical) *vertical = mc.mask;
  Grid g{mc.workWidth, mc.workRows, std::vector<int32_t>(static_cast<size_t>(mc.workWidth) * mc.workRows)};
  auto m = [&](int32_t row, int32_t col) {
    return static_cast<int32_t>(mc.mask[static_cast<size_t>(row) * maskWidth + col]);
  };
  for (int32_t y = 0; y < mc.workRows; ++y) {
    // Rows outside the mask reuse its nearest edge row, and extra adds the rows in between. One
    // row below the mask, dy = maskRows, gives extra = 1.
    int32_t dy = y - mc.filterInWork.top, row, extra;
    if (dy < 0) {
      row = 0;
      extra = -dy;
    } else if (dy < maskRows) {
      row = dy;
      extra = 0;
    } else {
      row = maskRows - 1;
      extra = dy - maskRows + 1;
    }
    for (int32_t x = 0; x < mc.workWidth; ++x) {
      // Starting values for a column outside the mask: no pixel found, with a distance of L that
      // ends up on the profile's last entry. The 255 also turns away candidates whose vertical
      // distance is 255 or more.
      int32_t best = 255, bestSq = L * L;
      int32_t mx = x - mc.filterInWork.left;
      if (mx >= 0 && mx < maskWidth) {
        best = extra + m(row, mx);
        bestSq = best * best;
      }
      if (best > 0 && L > 1) {
        int32_t limit = L;
        for (int32_t i = 1; i < limit; ++i) {
          for (int32_t col : {mx - i, mx + i}) {
            if (col < 0 || col >= maskWidth) continue;
            // Columns are tried from near to far, so a farther one can win only with a smaller
            // vertical distance o; the first test rejects the rest without squaring.
            int32_t o = m(row, col) + extra;
            if (o < best && i * i + o * o < bestSq) {
              best = o;
              bestSq = i * i + o * o;
              // A column i + o or more away is at least as far as the pixel just found, since i +
              // o >= sqrt(i * i + o * o). After a hit at i = 3, o = 4 the search ends before
              // column distance 7.
              if (i + o < limit) limit = i + o;
            }
          }
        }
      }
      Fixed h;
      if (mc.softness <= 0) {
        h = table[std::min(L - 1, ISqrt(bestSq))];
      } else {
        // Distance in 16.16 with six fractional bits: the shift by 12 scales the root by 64 and
        // the shift by 10 does the rest. bestSq = 25 gives ISqrt(102400) = 320, then 327680, which
        // is 5.0. bestSq must stay below 2^19 to fit in 32 bits.
        Fixed s = ISqrt(bestSq << 12) << 10;
        int32_t i = std::min(s >> 16, L - 1);
        // The last entry has no successor in the profile, and the table may end there, so it is
        // used without interpolation.
        if (i == L - 1) {
          h = table[i];
        } else {
          Fixed f = s - (i << 16);
          h = FixMul(table[i], 65536 - f) + FixMul(table[i + 1], f);
        }
      }
      g.at(x, y) = h;
    }
  }
  return g;
}

// Blurs in place, rows first and then columns, which read the rounded row results. Each product is
// rounded by FixMul before it is added, so a version that sums first and multiplies later can
// differ in the low bits.
void ReferenceBlur(Grid& g, Fixed s) {
  const int32_t n = std::max(g.width, g.rows);
  std::vector<Fixed> kernel(n);
  const int32_t K = BlurKernel(kernel.data(), s, n);
  auto blur = [&](int32_t count, auto&& value) {
    // K spare places on each side catch what spreads over the ends of the line. Those sums are
    // dropped and not given back, which is why heights fall off near the borders.
    std::vector<Fixed> acc(count + 2 * K, 0);
    for (int32_t x = 0; x < count; ++x) {
      Fixed v = value(x);
      if (v == 0) continue;
      acc[K + x] += FixMul(kernel[0], v);
      for (int32_t t = 1; t < K; ++t) {
        Fixed c = FixMul(kernel[t], v);
        acc[K + x - t] += c;
        acc[K + x + t] += c;
      }
    }
    // Written back only after the whole line has been spread, so no blurred value is read as
    // input.
    for (int32_t x = 0; x < count; ++x) value(x) = acc[K + x];
  };
  for (int32_t y = 0; y < g.rows; ++y) blur(g.width, [&](int32_t x) -> Fixed& { return g.at(x, y); });
  for (int32_t x = 0; x < g.width; ++x) blur(g.rows, [&](int32_t y) -> Fixed& { return g.at(x, y); });
}

// ---- Fixture: fields built from grids, run state and host callbacks ----

class HeightFieldTest : public ::testing::Test {
 protected:
  // Resets the injected allocation failure and the callback globals, since both outlive a test,
  // and notes how many blocks are live as the baseline for the leak check.
  void SetUp() override {
    SetMovableFailAfter(-1);
    live_ = LiveMovableCount();
    g_progress.clear();
    g_stopAfter = -1;
    g_stopCalls = 0;
    std::memset(&record_, 0, sizeof record_);
    record_.stopCheck = TestStop;
    record_.progressReport = TestProgress;
    run_ = HeightFieldRun{};
  }
  // Turns failure injection off and frees what a test left in run_, including one that ended early
  // on an ASSERT, so that the leak check counts only blocks nobody holds.
  void TearDown() override {
    SetMovableFailAfter(-1);
    ReleaseWorkField(run_.maskField);
    ReleaseWorkField(run_.heightField);
    EXPECT_EQ(LiveMovableCount(), live_) << "movable blocks leaked";
  }

  // The caller owns the field, or hands it over through run_.maskField. Like the other helpers
  // that return a value it uses EXPECT, because a gtest ASSERT needs a function returning void.
  static WorkField* MaskField(const MaskCase& mc) {
    WorkField* f = nullptr;
    const int32_t width = HostRectWidth(mc.filterInWork), rows = HostRectHeight(mc.filterInWork);
    EXPECT_EQ(NewByteField(width, rows, 1, &f), 0);
    for (int32_t y = 0; y < rows; ++y) std::memcpy(f->ByteRow(y), &mc.mask[static_cast<size_t>(y) * width], width);
    return f;
  }
  // Copies row by row through WordRow, so it assumes nothing about the spacing of rows in the
  // field. The field stays with the caller.
  static Grid Read(const WorkField* f) {
    Grid g{f->width, f->rows, std::vector<int32_t>(static_cast<size_t>(f->width) * f->rows)};
    for (int32_t y = 0; y < f->rows; ++y)
      std::memcpy(&g.v[static_cast<size_t>(y) * f->width], f->WordRow(y), f->width * sizeof(int32_t));
    return g;
  }
  static WorkField* Write(const Grid& g) {
    WorkField* f = nullptr;
    EXPECT_EQ(NewWorkField1(g.width, g.rows, &f), 0);
    for (int32_t y = 0; y < g.rows; ++y)
      std::memcpy(f->WordRow(y), &g.v[static_cast<size_t>(y) * g.width], g.width * sizeof(int32_t));
    return f;
  }

  // Runs the distance stage on a case; returns the heights and the column-pass bytes.
  Grid Distances(const MaskCase& mc, std::vector<uint8_t>* vertical = nullptr) {
    // The work area is not computed here; filterInWork is the one part of the run that this helper
    // sets.
    run_.filterInWork = mc.filterInWork;
    WorkField* mask = MaskField(mc);
    WorkField* heights = nullptr;
    EXPECT_EQ(NewWorkField1(mc.workWidth, mc.workRows, &heights), 0);
    EXPECT_EQ(DistanceToHeight(&record_, run_, mask, heights, mc.w, mc.softness, mc.shape), ResultOk);
    Grid g = Read(heights);
    // The distance stage leaves its column distances in the mask field, so the bytes must be read
    // after the call and before the release.
    if (vertical) {
      vertical->clear();
      for (int32_t y = 0; y < mask->rows; ++y)
        vertical->insert(vertical->end(), mask->ByteRow(y), mask->ByteRow(y) + mask->width);
    }
    ReleaseWorkField(mask);
    ReleaseWorkField(heights);
    return g;
  }

  // A work area with the filter rectangle grown by w, as the host would see it.
  static MaskCase Framed(int32_t maskWidth, int32_t maskRows, int32_t margin, uint8_t fill, int32_t w, int32_t softness,
                         int32_t shape) {
    // The margin is separate from w: with a margin equal to w, growing the filter rectangle by w
    // gives back exactly this work area.
    MaskCase mc{maskWidth + 2 * margin, maskRows + 2 * margin, {}, {}, w, softness, shape};
    SetHostRect(mc.filterInWork, margin, margin, margin + maskWidth, margin + maskRows);
    mc.mask.assign(static_cast<size_t>(maskWidth) * maskRows, fill);
    return mc;
  }

  // An image, its filter rectangle and the settings, with the work area made as at start.
  FilterParams Begin(int32_t imageWidth, int32_t imageRows, const HostRect& filter, int32_t w, int32_t softness,
                     int32_t depth = 10) {
    // The record and parameter fields are 16 bits wide, so sizes and settings passed here must fit
    // in them.
    record_.imageWidth = static_cast<int16_t>(imageWidth);
    record_.imageHeight = static_cast<int16_t>(imageRows);
    record_.filterRect = filter;
    FilterParams params{};
    params.reliefWidth = static_cast<int16_t>(w);
    params.softness = static_cast<int16_t>(softness);
    params.reliefDepth = static_cast<int16_t>(depth);
    ComputeWorkArea(&record_, run_, &params);
    return params;
  }

  // The whole stage on a framed case, as the mask pass ends it.
  Grid Finished(const MaskCase& mc, int32_t kind, int32_t depth) {
    // The case's work area is used as the image. The result has the case's size only if the filter
    // rectangle, grown by w and cut to that image, covers it all.
    FilterParams params = Begin(mc.workWidth, mc.workRows, mc.filterInWork, mc.w, mc.softness, depth);
    params.profileShape = static_cast<int16_t>(mc.shape);
    // FinishMaskPass takes the mask field over and clears the pointer, so only the height field is
    // left to release below.
    run_.maskField = MaskField(mc);
    EXPECT_EQ(FinishMaskPass(&record_, run_, &params, kind), ResultOk);
    Grid g = Read(run_.heightField);
    ReleaseWorkField(run_.heightField);
    return g;
  }

  HostFilterRecord record_;
  HeightFieldRun run_{};
  int32_t live_ = 0;
};

// Draws the whole case from rng, so adding, removing or moving a draw changes every later case for
// the same seed. Taking remainders of mt19937 output keeps the cases alike across standard
// libraries, which the standard distributions would not.
MaskCase RandomCase(std::mt19937& rng) {
  // Both ends are included, and hi must not be less than lo.
  auto pick = [&](int32_t lo, int32_t hi) { return static_cast<int32_t>(lo + rng() % (hi - lo + 1)); };
  MaskCase mc;
  mc.workWidth = pick(1, 70);
  mc.workRows = pick(1, 70);
  int32_t left = pick(0, mc.workWidth - 1), top = pick(0, mc.workRows - 1);
  // Starting at left + 1 and top + 1 keeps the filter rectangle at least one pixel wide and high.
  int32_t right = pick(left + 1, mc.workWidth), bottom = pick(top + 1, mc.workRows);
  SetHostRect(mc.filterInWork, left, top, right, bottom);
  const int32_t width = right - left, rows = bottom - top;
  mc.mask.assign(static_cast<size_t>(width) * rows, 0);
  switch (rng() % 5) {
    case 0:  // sparse points
      for (auto& b : mc.mask) b = rng() % 200 == 0 ? 255 : 0;
      break;
    case 1:  // noise of all byte values
      for (auto& b : mc.mask) b = static_cast<uint8_t>(rng());
      break;
    case 2:  // nothing selected
      // 127 is the largest byte that still counts as unselected, so this case also checks the
      // threshold.
      std::fill(mc.mask.begin(), mc.mask.end(), 127);
      break;
    case 3:  // blobs
      for (int i = pick(1, 4); i > 0; --i) {
        int32_t cx = pick(0, width - 1), cy = pick(0, rows - 1), r = pick(0, 12);
        for (int32_t y = 0; y < rows; ++y)
          for (int32_t x = 0; x < width; ++x)
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) mc.mask[static_cast<size_t>(y) * width + x] = 200;
      }
      break;
    default:  // dense
      for (auto& b : mc.mask) b = rng() % 3 ? 128 : 127;
      break;
  }
  mc.shape = pick(0, 2);
  mc.w = pick(1, 100);
  mc.softness = rng() % 2 ? 0 : pick(1, 10);
  return mc;
}

// A selection of overlapping discs, 0 or 255, in a frame as wide as the relief: edges
// everywhere, long inside stretches and many short gaps.
MaskCase DiscCase(std::mt19937& rng, int32_t width, int32_t rows, int32_t discs, int32_t rMin, int32_t rMax, int32_t w,
                  int32_t softness, int32_t shape) {
  MaskCase mc{width + 2 * w, rows + 2 * w, {}, {}, w, softness, shape};
  SetHostRect(mc.filterInWork, w, w, w + width, w + rows);
  mc.mask.assign(static_cast<size_t>(width) * rows, 0);
  for (int32_t i = 0; i < discs; ++i) {
    const int32_t cx = static_cast<int32_t>(rng() % width), cy = static_cast<int32_t>(rng() % rows);
    // The radius is drawn from rMin to rMax, both included; rMax must not be less than rMin.
    const int32_t r = rMin + static_cast<int32_t>(rng() % (rMax - rMin + 1));
    for (int32_t y = std::max(cy - r, 0); y <= std::min(cy + r, rows - 1); ++y)
      for (int32_t x = std::max(cx - r, 0); x <= std::min(cx + r, width - 1); ++x)
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) mc.mask[static_cast<size_t>(y) * width + x] = 255;
  }
  return mc;
}

// The stage's result as the reference makes it: heights, the blur, relief's depth.
Grid ReferenceField(const MaskCase& mc, int32_t kind, int32_t depth) {
  Grid g = ReferenceHeights(mc);
  if (mc.softness > 0) ReferenceBlur(g, mc.softness << 16);
  // Refraction keeps the heights as they are. For relief the factor is built first and rounded
  // once: 6554 is about 0.1 in 16.16, so a depth of 50 multiplies each height by about 5.
  if (kind == FilterKindRelief)
    for (auto& v : g.v) v = FixMul(FixMul(6554, depth << 16), v);
  return g;
}

// Stops at the first differing value and names its x and y. The ASSERTs return from this helper
// only, so the calling test goes on.
void ExpectSameGrid(const Grid& got, const Grid& want, const char* what) {
  ASSERT_EQ(got.width, want.width) << what;
  ASSERT_EQ(got.rows, want.rows) << what;
  for (size_t i = 0; i < got.v.size(); ++i)
    ASSERT_EQ(got.v[i], want.v[i]) << what << " at x " << i % got.width << ", y " << i / got.width;
}

}  // namespace

// ---- Profiles and kernel ----

TEST(Profiles, KnownTables) {
  std::vector<Fixed> t(200);
  // The return value is the number of used entries, and the last of them is the first below 197:
  // 53 here, and 188 at t[121] for width 100.
  EXPECT_EQ(GaussianProfile(t.data(), 3 << 16, 200), 5);
  EXPECT_EQ(std::vector<Fixed>(t.begin(), t.begin() + 5), (std::vector<Fixed>{65532, 42021, 11077, 1200, 53}));
  EXPECT_EQ(GaussianProfile(t.data(), 10 << 16, 200), 14);
  EXPECT_EQ(GaussianProfile(t.data(), 50 << 16, 200), 62);
  EXPECT_EQ(GaussianProfile(t.data(), 100 << 16, 200), 122);
  EXPECT_EQ(t[121], 188);
  EXPECT_EQ(GaussianProfile(t.data(), 10 << 16, 9), 9);  // capped by a small work area
  EXPECT_EQ(LinearProfile(t.data(), 3), 3);
  EXPECT_EQ(std::vector<Fixed>(t.begin(), t.begin() + 3), (std::vector<Fixed>{65532, 32768, 0}));
  EXPECT_EQ(FourthPowerProfile(t.data(), 5), 5);
  // With five entries q runs 3/4, 1/2, 1/4, 0; the first gives 81/256 of 65536 = 20736.
  EXPECT_EQ(std::vector<Fixed>(t.begin(), t.begin() + 5), (std::vector<Fixed>{65532, 20736, 4096, 256, 0}));
  EXPECT_EQ(LinearProfile(t.data(), 1), 1);
  EXPECT_EQ(t[0], 65532);
}

TEST(Profiles, BlurKernelTapsAndNorms) {
  // Taps count the centre and one side, so a kernel of K taps spans 2K - 1 pixels.
  const int32_t taps[] = {2, 3, 4, 5, 6, 8, 9, 10, 11, 12};
  const Fixed norms[] = {63220, 36977, 24665, 18508, 14813, 12328, 10569, 9250, 8223, 7402};
  std::vector<Fixed> k(100);
  for (int32_t s = 1; s <= 10; ++s) {
    EXPECT_EQ(BlurKernel(k.data(), s << 16, 100), taps[s - 1]) << s;
    EXPECT_EQ(k[0], norms[s - 1]) << s;  // the centre weight is the norm itself
  }
  EXPECT_EQ(BlurKernel(k.data(), 10 << 16, 5), 5);  // never below the threshold in 5 entries
  EXPECT_EQ(BlurKernel(k.data(), 10 << 16, 1), 1);
}

// ---- Work area, mask chunks, progress ----

TEST_F(HeightFieldTest, WorkAreaIsTheGrownFilterRectangleInTheImage) {
  FilterParams params = Begin(100, 80, HostRect{20, 5, 75, 95}, 10, 0);
  const HostRect& a = run_.workArea;
  // Growing by 10 gives rows 10 to 85 and columns -5 to 105, which the image cuts to 10 to 80 and
  // 0 to 100. Relative to that corner the filter rectangle starts at row 10, column 5, and its
  // size is unchanged.
  EXPECT_EQ((std::vector<int>{a.top, a.left, a.bottom, a.right}), (std::vector<int>{10, 0, 80, 100}));
  const HostRect& f = run_.filterInWork;
  EXPECT_EQ((std::vector<int>{f.top, f.left, f.bottom, f.right}), (std::vector<int>{10, 5, 65, 95}));
  const HostRect& c = run_.chunkInWork;
  EXPECT_EQ((std::vector<int>{c.top, c.left, c.bottom, c.right}), (std::vector<int>{0, 0, 70, 100}));
  EXPECT_EQ(run_.progressDone, 0);
  EXPECT_EQ(run_.progressTotal, 2 * 70);  // softness 0 adds no blur steps

  params.softness = 3;
  ComputeWorkArea(&record_, run_, &params);
  // Softness above 0 adds one step per blurred row and one per blurred column: 70 and 100.
  EXPECT_EQ(run_.progressTotal, 2 * 70 + 100 + 70);

  // Adding the width of 10 to 32767 no longer fits in 16 bits; a wrapped edge could make a
  // rectangle that seems to touch the image.
  SetHostRect(record_.filterRect, 32760, 32760, 32767, 32767);  // outside the image; no wrap
  ComputeWorkArea(&record_, run_, &params);
  EXPECT_TRUE(HostRectIsEmpty(run_.workArea));
  EXPECT_EQ(run_.progressTotal, 0);
}

TEST_F(HeightFieldTest, MaskChunksLandInTheirRows) {
  ASSERT_EQ(NewByteField(4, 6, 1, &run_.maskField), 0);
  SetHostRect(record_.filterRect, 10, 20, 14, 26);
  // Chunk rows 22 and 23 lie 2 and 3 rows below the filter's top at 20, so they belong in field
  // rows 2 and 3.
  SetHostRect(record_.maskRect, 10, 22, 14, 24);
  // The stride of 8 is twice the width; the 99s are row padding and must not reach the field.
  uint8_t host[2][8] = {{1, 2, 3, 4, 99, 99, 99, 99}, {5, 6, 7, 8, 99, 99, 99, 99}};
  record_.maskData = &host[0][0];
  record_.maskStride = 8;
  CopyMaskChunk(&record_, run_);
  const WorkField* m = run_.maskField;
  EXPECT_EQ(std::vector<uint8_t>(m->ByteRow(2), m->ByteRow(2) + 4), (std::vector<uint8_t>{1, 2, 3, 4}));
  EXPECT_EQ(std::vector<uint8_t>(m->ByteRow(3), m->ByteRow(3) + 4), (std::vector<uint8_t>{5, 6, 7, 8}));
  for (int y : {0, 1, 4, 5}) EXPECT_EQ(m->ByteRow(y)[0], 0) << y;

  // Rows beyond the field are not written (the field's guard is the heap's).
  SetHostRect(record_.maskRect, 10, 25, 14, 27);
  CopyMaskChunk(&record_, run_);
  // Chunk rows 25 and 26 map to field rows 5 and 6. Row 5 takes the first host row, which ends in
  // 4, and row 6 does not exist.
  EXPECT_EQ(m->ByteRow(5)[3], 4);
}

TEST_F(HeightFieldTest, ProgressAndStopsFollowTheSteps) {
  MaskCase mc = Framed(5, 4, 3, 255, 3, 2, 0);  // work area 11 x 10
  FilterParams params = Begin(11, 10, mc.filterInWork, 3, 2);
  ASSERT_EQ(run_.workArea.right, 11);
  run_.maskField = MaskField(mc);
  ASSERT_EQ(FinishMaskPass(&record_, run_, &params, FilterKindRefraction), ResultOk);
  // Every distance row, then the odd blur rows and the odd blur columns.
  std::vector<std::pair<int32_t, int32_t>> want;
  // The total counts 10 + 10 rows and 11 + 10 blur steps, 41 in all, while the stage itself
  // advances 31 of them.
  const int32_t total = 2 * 10 + 11 + 10;
  for (int32_t y = 0; y < 10; ++y) want.emplace_back(y + 1, total);
  for (int32_t y = 1; y < 10; y += 2) want.emplace_back(10 + y + 1, total);
  for (int32_t x = 1; x < 11; x += 2) want.emplace_back(20 + x + 1, total);
  EXPECT_EQ(g_progress, want);
  EXPECT_EQ(run_.progressDone, 10 + 10 + 11);
  EXPECT_EQ(run_.maskField, nullptr);
  EXPECT_NE(run_.heightField, nullptr);
  ReleaseWorkField(run_.heightField);

  // A stop at any of the stage's stop calls gives 5 and leaves no field behind.
  const int32_t stopCalls = 10 + 5 + 5;
  for (int32_t stop = 0; stop < stopCalls; ++stop) {
    // The previous round consumed the mask and moved the progress counters, so each round starts
    // from a new work area and mask.
    ComputeWorkArea(&record_, run_, &params);
    run_.maskField = MaskField(mc);
    g_stopAfter = stop;
    g_stopCalls = 0;
    EXPECT_EQ(FinishMaskPass(&record_, run_, &params, FilterKindRelief), ResultStopped) << stop;
    EXPECT_EQ(run_.maskField, nullptr);
    EXPECT_EQ(run_.heightField, nullptr);
    EXPECT_EQ(LiveMovableCount(), live_) << stop;
  }
}

TEST_F(HeightFieldTest, AllocationFailuresGiveNoMemoryAndLeakNothing) {
  MaskCase mc = Framed(30, 20, 6, 200, 6, 4, 0);
  FilterParams params = Begin(mc.workWidth, mc.workRows, mc.filterInWork, 6, 4, 50);
  bool succeeded = false;
  // Each round lets the failure come later, until the stage needs no allocation beyond that point
  // and succeeds. The bound of 30 only keeps the loop finite.
  for (int32_t n = 0; n < 30 && !succeeded; ++n) {
    ComputeWorkArea(&record_, run_, &params);
    run_.maskField = MaskField(mc);
    // Armed after the mask field is made and disarmed right after the call, so that only the
    // stage's own allocations can fail.
    SetMovableFailAfter(n);
    int16_t r = FinishMaskPass(&record_, run_, &params, FilterKindRelief);
    SetMovableFailAfter(-1);
    EXPECT_EQ(run_.maskField, nullptr);
    if (r == ResultOk) {
      succeeded = true;
      ReleaseWorkField(run_.heightField);
    } else {
      EXPECT_EQ(r, ResultNoMemory) << n;
      EXPECT_EQ(run_.heightField, nullptr) << n;
    }
    EXPECT_EQ(LiveMovableCount(), live_) << n;
  }
  EXPECT_TRUE(succeeded);
}

// ---- The distance stage ----

TEST_F(HeightFieldTest, ColumnDistancesOfOnePixel) {
  // Wider than sixteen columns, each the same.
  const int32_t width = 19;
  MaskCase mc{width, 300, {0, 0, 300, width}, std::vector<uint8_t>(300 * width, 0), 10, 0, 1};
  std::fill_n(mc.mask.begin() + 200 * width, width, 255);
  std::vector<uint8_t> vertical;
  Distances(mc, &vertical);
  for (int32_t y = 0; y < 300; ++y) {
    // The selected row 200 reaches 127 rows up, to row 73; rows 0 to 72 keep 255. Below it the
    // count runs on to 99 at the last row.
    int32_t want = y <= 72 ? 255 : y < 200 ? 200 - y : y - 200;
    for (int32_t x = 0; x < width; ++x) ASSERT_EQ(vertical[static_cast<size_t>(y) * width + x], want) << x << "," << y;
  }
}

TEST_F(HeightFieldTest, FullAndEmptySelections) {
  for (int32_t shape = 0; shape < 3; ++shape) {
    // All selected, filter rectangle = work area: the plateau everywhere.
    MaskCase full{17, 9, {0, 0, 9, 17}, std::vector<uint8_t>(17 * 9, 255), 10, 0, shape};
    Grid g = Distances(full);
    for (int32_t v : g.v) ASSERT_EQ(v, 65532);
    // Bytes of 127 select nothing: the profile's last used entry everywhere.
    MaskCase none = Framed(20, 12, 10, 127, 10, shape == 1 ? 3 : 0, shape);
    std::vector<Fixed> table;
    // The length depends on the longer side of the work area as well as on w, so the last entry is
    // computed and not written out.
    int32_t L = ReferenceProfile(table, 10, std::max(none.workWidth, none.workRows), shape);
    g = Distances(none);
    for (int32_t v : g.v) ASSERT_EQ(v, table[L - 1]);
  }
}

TEST_F(HeightFieldTest, ExactDistanceMatchesTheBruteForceSearch) {
  std::mt19937 rng(20240611);
  for (int i = 0; i < 600; ++i) {
    MaskCase mc = RandomCase(rng);
    SCOPED_TRACE(testing::Message() << "case " << i << ": " << mc.workWidth << "x" << mc.workRows << " w " << mc.w
                                    << " shape " << mc.shape << " softness " << mc.softness);
    std::vector<uint8_t> wantVertical, gotVertical;
    Grid want = ReferenceHeights(mc, &wantVertical);
    Grid got = Distances(mc, &gotVertical);
    // The column bytes are compared first, so a fault in the column pass shows up as such and not
    // as wrong heights.
    ASSERT_EQ(gotVertical, wantVertical);
    ExpectSameGrid(got, want, "heights");
  }
}

TEST_F(HeightFieldTest, ExactDistanceOnLargerAreasAndEveryLength) {
  std::mt19937 rng(77);
  // Long profiles need room: a sparse selection in a wide frame, every gaussian length.
  for (int32_t w = 3; w <= 100; w += 97 / 8) {
    for (int32_t softness : {0, 5}) {
      MaskCase mc = Framed(140, 60, w, 0, w, softness, 0);
      for (auto& b : mc.mask) b = rng() % 700 == 0 ? 255 : 0;
      ExpectSameGrid(Distances(mc), ReferenceHeights(mc), "sparse");
    }
  }
  for (int32_t L : {1, 2, 3, 12, 45, 100, 122, 257, 300}) {  // linear: L = w, longer ones too
    // L % 2 as softness switches between interpolated and whole-pixel lookup from one length to
    // the next.
    MaskCase mc = Framed(60, 30, 20, 0, L, L % 2, 1);
    for (auto& b : mc.mask) b = rng() % 90 == 0 ? 255 : 0;
    ExpectSameGrid(Distances(mc), ReferenceHeights(mc), "linear");
  }
  // Beyond 255 the column beside the mask counts only nearer candidates: a profile longer
  // than the settings allow over an unselected mask shows the difference.
  for (int32_t softness : {0, 1}) {
    // In the mask's own rows a column inside it has distance 255 and reads entry 255. A column
    // beside it rejects 255 as not nearer, keeps L = 300 and reads the last entry, 299.
    MaskCase none = Framed(30, 20, 10, 0, 300, softness, 1);
    ExpectSameGrid(Distances(none), ReferenceHeights(none), "long profile");
  }
}

TEST_F(HeightFieldTest, TinyAreasAndOddShapes) {
  struct {
    MaskCase mc;
  } cases[] = {
      {{1, 1, {0, 0, 1, 1}, {255}, 10, 0, 0}},
      {{1, 1, {0, 0, 1, 1}, {0}, 10, 3, 1}},
      {{1, 40, {5, 0, 6, 1}, {255}, 30, 0, 0}},   // one filter row
      {{40, 1, {0, 7, 1, 8}, {255}, 30, 2, 2}},   // one filter column
      {{3, 3, {1, 1, 2, 2}, {200}, 100, 10, 1}},  // relief wider than the image
      {{5, 4, {0, 0, 4, 5}, std::vector<uint8_t>(20, 9), 3, 0, 0}},
  };
  for (auto& c : cases) ExpectSameGrid(Distances(c.mc), ReferenceHeights(c.mc), "tiny");
  // A shape outside 0..2 is the gaussian.
  MaskCase mc = Framed(9, 7, 5, 0, 5, 0, 0);
  // With a mask 9 wide, index 30 is column 3 of row 3.
  mc.mask[30] = 255;
  Grid gaussian = Distances(mc);
  for (int32_t shape : {-1, 3, 77}) {
    mc.shape = shape;
    ExpectSameGrid(Distances(mc), gaussian, "shape");
  }
}

TEST_F(HeightFieldTest, OverlappingDiscsMatchTheReference) {
  std::mt19937 rng(20250105);
  for (int32_t shape = 0; shape < 3; ++shape) {
    for (int32_t softness : {0, 4}) {
      const MaskCase mc = DiscCase(rng, 160, 120, 40, 6, 22, 20, softness, shape);
      SCOPED_TRACE(testing::Message() << "shape " << shape << " softness " << softness);
      // Softness 0 and 4 take the stage with and without the blur, and the two kinds with and
      // without the depth factor.
      for (int32_t kind : {FilterKindRefraction, FilterKindRelief})
        ExpectSameGrid(Finished(mc, kind, 50), ReferenceField(mc, kind, 50), "discs");
    }
  }
  // The bench's settings on a larger field: width 100, softness 3.
  const MaskCase large = DiscCase(rng, 420, 300, 60, 15, 55, 100, 3, 0);
  ExpectSameGrid(Finished(large, FilterKindRelief, 50), ReferenceField(large, FilterKindRelief, 50), "large discs");
}

// ---- The blur ----

TEST_F(HeightFieldTest, BlurMatchesTheScatteringReference) {
  std::mt19937 rng(5);
  for (int i = 0; i < 200; ++i) {
    Grid g{static_cast<int32_t>(1 + rng() % 150), static_cast<int32_t>(1 + rng() % 100), {}};
    g.v.resize(static_cast<size_t>(g.width) * g.rows);
    const uint32_t kind = rng() % 4;
    // run carries the current value over row ends, so a stretch of equal values can continue at
    // the start of the next row.
    Fixed run = 0;
    for (auto& v : g.v) {
      if (kind == 0) v = rng() % 3 ? 0 : static_cast<Fixed>(rng() % 65533);            // zeros between heights
      if (kind == 1) v = static_cast<Fixed>(rng());                                    // anything, wrapping sums
      if (kind == 2) v = rng() % 8 ? run : (run = static_cast<Fixed>(rng() % 70000));  // short runs
      if (kind == 3) v = rng() % 40 ? run : (run = rng() % 4 ? static_cast<Fixed>(rng()) : 0);  // long runs
    }
    const Fixed s = static_cast<Fixed>(1 + rng() % 10) << 16;
    Grid want = g;
    ReferenceBlur(want, s);
    WorkField* f = Write(g);
    // The blur adds to the counter it finds, and run_ is shared by all rounds of this test.
    run_.progressDone = 0;
    ASSERT_EQ(BlurHeightField(&record_, run_, f, s), ResultOk);
    EXPECT_EQ(run_.progressDone, g.width + g.rows);
    ExpectSameGrid(Read(f), want, "blur");
    ReleaseWorkField(f);
  }
}

// Runs around 2K - 1 equal values, along rows and down columns, between stretches where
// every value differs; values within 0 .. 65535 and beyond it, negative ones too.
TEST_F(HeightFieldTest, BlurMatchesTheReferenceAroundRunsOfEveryLength) {
  std::mt19937 rng(11);
  for (int32_t softness = 1; softness <= 10; ++softness) {
    const Fixed s = softness << 16;
    std::vector<Fixed> kernel(400);
    const int32_t k = BlurKernel(kernel.data(), s, 400);
    // At 2K - 1 equal values exactly one pixel has its whole kernel inside the run; the lengths
    // just below and above test both sides of that limit. The repeated 1 makes single values more
    // frequent.
    const int32_t lengths[] = {1, 1, 2, 2 * k - 3, 2 * k - 2, 2 * k - 1, 2 * k, 2 * k + 1, 3 * k};
    // Cut a line of count places into runs of those lengths; each place gets its run's index.
    auto runs = [&](int32_t count) {
      std::vector<int32_t> index(count);
      // The max guards against a length below 1, which 2K - 3 would give for a kernel of one tap;
      // such a run would not advance p.
      for (int32_t p = 0, run = 0; p < count; ++run)
        for (int32_t n = std::max(1, lengths[rng() % 9]); n > 0 && p < count; --n) index[p++] = run;
      return index;
    };
    for (const uint32_t range : {65536u, 0u}) {  // 0: any 32 bits
      for (int32_t i = 0; i < 6; ++i) {
        Grid g{static_cast<int32_t>(1 + rng() % 90), static_cast<int32_t>(1 + rng() % 90), {}};
        g.v.resize(static_cast<size_t>(g.width) * g.rows);
        const std::vector<int32_t> columnRun = runs(g.width), rowRun = runs(g.rows);
        // A line of count places has at most count runs, so the run indexes stay inside this
        // table.
        std::vector<Fixed> values(static_cast<size_t>(g.width + 1) * (g.rows + 1));
        for (auto& v : values) v = static_cast<Fixed>(range ? rng() % range : rng());
        const bool dense = i % 3 == 0;  // no runs at all
        // Each pair of row run and column run shares one value, giving rectangles of equal
        // heights. Rows of the same run are identical and stay so through the row blur, so the
        // column blur still meets runs.
        for (int32_t y = 0; y < g.rows; ++y)
          for (int32_t x = 0; x < g.width; ++x)
            g.at(x, y) = dense ? static_cast<Fixed>(range ? rng() % range : rng())
                               : values[static_cast<size_t>(rowRun[y]) * (g.width + 1) + columnRun[x]];
        Grid want = g;
        ReferenceBlur(want, s);
        WorkField* f = Write(g);
        ASSERT_EQ(BlurHeightField(&record_, run_, f, s), ResultOk);
        ExpectSameGrid(Read(f), want, "runs");
        ReleaseWorkField(f);
      }
    }
  }
}

TEST_F(HeightFieldTest, BlurLowersAFullPlateauOnlyAtTheBorders) {
  FilterParams params = Begin(50, 40, HostRect{0, 0, 40, 50}, 10, 3);
  MaskCase mc{50, 40, run_.filterInWork, std::vector<uint8_t>(50 * 40, 255), 10, 3, 0};
  run_.maskField = MaskField(mc);
  ASSERT_EQ(FinishMaskPass(&record_, run_, &params, FilterKindRefraction), ResultOk);
  Grid g = Read(run_.heightField);
  // Softness 3 gives four taps, so the kernel reaches 3 pixels to each side. At x = 46 it ends on
  // the last column, 49; at x = 47 part of it falls outside and the height drops.
  const int32_t K = 4;
  const Fixed inner = g.at(K, K);
  for (int32_t y = 0; y < 40; ++y) {
    for (int32_t x = 0; x < 50; ++x) {
      bool border = x < K - 1 || y < K - 1 || x > 50 - K || y > 40 - K;
      if (border)
        EXPECT_LT(g.at(x, y), inner) << x << "," << y;
      else
        EXPECT_EQ(g.at(x, y), inner) << x << "," << y;
    }
  }
  // The weights and products are rounded, so the plateau need not come back as exactly 65532.
  EXPECT_NEAR(inner, 65532, 40);
}

TEST_F(HeightFieldTest, ReliefScalesHeightsByTheDepth) {
  MaskCase mc = Framed(12, 8, 5, 0, 5, 0, 0);
  for (int32_t y = 2; y < 6; ++y)
    for (int32_t x = 3; x < 9; ++x) mc.mask[static_cast<size_t>(y) * 12 + x] = 255;
  FilterParams params = Begin(mc.workWidth, mc.workRows, mc.filterInWork, 5, 0, 37);
  Grid want = ReferenceHeights(mc);
  // Refraction has to come first: the relief round scales want in place, by about 3.7 for a depth
  // of 37.
  for (int32_t kind : {FilterKindRefraction, FilterKindRelief}) {
    ComputeWorkArea(&record_, run_, &params);
    run_.maskField = MaskField(mc);
    ASSERT_EQ(FinishMaskPass(&record_, run_, &params, kind), ResultOk);
    Grid got = Read(run_.heightField);
    ReleaseWorkField(run_.heightField);
    if (kind == FilterKindRelief)
      for (auto& v : want.v) v = FixMul(FixMul(6554, 37 << 16), v);
    ExpectSameGrid(got, want, kind == FilterKindRelief ? "relief" : "refraction");
    EXPECT_TRUE(HostRectIsEmpty(record_.inputRect));
    EXPECT_TRUE(HostRectIsEmpty(record_.maskRect));
  }
}

// Two runs at once (a preview beside a host's run): each stage works on the run it is given.
TEST_F(HeightFieldTest, TwoRunsAtOnceShareNothing) {
  MaskCase cases[2] = {Framed(12, 8, 5, 0, 5, 0, 0), Framed(9, 7, 3, 0, 3, 0, 1)};
  HostFilterRecord records[2] = {record_, record_};
  FilterParams params[2] = {};
  HeightFieldRun runs[2] = {};
  for (int i = 0; i < 2; ++i) {
    MaskCase& mc = cases[i];
    for (int32_t y = 2; y < 6; ++y)
      for (int32_t x = 3; x < 8; ++x) mc.mask[static_cast<size_t>(y) * HostRectWidth(mc.filterInWork) + x] = 255;
    records[i].imageWidth = static_cast<int16_t>(mc.workWidth);
    records[i].imageHeight = static_cast<int16_t>(mc.workRows);
    records[i].filterRect = mc.filterInWork;
    params[i].reliefWidth = static_cast<int16_t>(mc.w);
    params[i].profileShape = static_cast<int16_t>(mc.shape);
    ComputeWorkArea(&records[i], runs[i], &params[i]);
  }
  for (int i = 0; i < 2; ++i) runs[i].maskField = MaskField(cases[i]);
  // Both runs are fully set up before either is finished, and they finish in reverse order, so
  // state kept outside the run would show up as the other run's sizes or heights.
  for (int i : {1, 0}) ASSERT_EQ(FinishMaskPass(&records[i], runs[i], &params[i], FilterKindRefraction), ResultOk);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(runs[i].progressDone, cases[i].workRows) << i;  // one step per distance row
    // Softness is 0, so the total is twice the rows with no blur steps, and half of it is done.
    EXPECT_EQ(runs[i].progressTotal, 2 * cases[i].workRows) << i;
    ExpectSameGrid(Read(runs[i].heightField), ReferenceHeights(cases[i]), i == 0 ? "first run" : "second run");
    ReleaseWorkField(runs[i].heightField);
  }
}

TEST_F(HeightFieldTest, AWorkAreaOutsideTheImageHasNoHeights) {
  FilterParams params = Begin(50, 50, HostRect{200, 200, 205, 210}, 10, 2);
  // The mask still has the filter rectangle's size, 10 by 5, although none of it meets the image.
  ASSERT_EQ(NewByteField(10, 5, 1, &run_.maskField), 0);
  ASSERT_EQ(FinishMaskPass(&record_, run_, &params, FilterKindRelief), ResultOk);
  // An empty work area is a success with a real field of size 0 by 0, not a null pointer, and no
  // step is reported.
  ASSERT_NE(run_.heightField, nullptr);
  EXPECT_EQ(run_.heightField->width, 0);
  EXPECT_EQ(run_.heightField->rows, 0);
  EXPECT_TRUE(g_progress.empty());
}

TEST_F(HeightFieldTest, AHostWithoutCallbacksIsNeverStoppedNorTold) {
  // Calls the two steps directly with null callbacks, so both the distance rows and the blur have
  // to check before they call the host.
  record_.stopCheck = nullptr;
  record_.progressReport = nullptr;
  MaskCase mc = Framed(8, 6, 4, 255, 4, 3, 0);
  Grid want = ReferenceHeights(mc);
  ReferenceBlur(want, 3 << 16);
  run_.filterInWork = mc.filterInWork;
  WorkField* mask = MaskField(mc);
  WorkField* heights = Write(Grid{mc.workWidth, mc.workRows, std::vector<int32_t>(mc.workWidth * mc.workRows)});
  EXPECT_EQ(DistanceToHeight(&record_, run_, mask, heights, mc.w, mc.softness, mc.shape), ResultOk);
  EXPECT_EQ(BlurHeightField(&record_, run_, heights, 3 << 16), ResultOk);
  ExpectSameGrid(Read(heights), want, "no callbacks");
  ReleaseWorkField(mask);
  ReleaseWorkField(heights);
}
