/*
 * Checks the refraction renderer in two ways: against a plain second renderer that works out every
 * pixel directly, and against hand-placed samples, constants and host conditions. In the second
 * renderer a height and its gradient give slopes, the slopes give a highlight and a displaced
 * sample position, and the sample is then tinted, lit and clamped to a byte. Both renderers read
 * the tint and advance the progress count in the shared testRun, so a test resets it before each
 * render it compares. The height field is not an argument of Render, and the fixture clears the
 * shared state around each test.
 */
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include "filter/effects/effects.h"
#include "filter/effects/shading.h"
#include "platform/global_memory.h"
#include "platform/global_memory_testing.h"
#include "tests/filter/effects/shade_fixture.h"

using namespace shade_test;

namespace {

// ---- The renderer as written, step by step. Border cuts: a direction of 4 raw units or
// less, or a parameter beyond 32 bits, gives no candidate; with none, the sample position
// is clamped into the work area. Work areas under two pixels are copied. ----

struct ReferenceCounts {
  // The counters are not exclusive. A position on the last column or row first passes through the
  // border cut, so it adds to lastLine and also to cut or clamped.
  int inside = 0, lastLine = 0, cut = 0, clamped = 0;
};
ReferenceCounts g_Counts;

struct Source {
  const uint8_t* data;
  int32_t planes, stride, width, rows;
  // A byte becomes a Fixed with eight fraction bits below it: 255 gives 0xFF00, just short of 1.0.
  // The final shift by 8 undoes this.
  Fixed at(int32_t x, int32_t y, int32_t c) const { return FetchSample(data, planes, stride, x, y, c) << 8; }
};

// Splits the position into a whole pixel and a fraction of 0 to 0xFFFF: px = 0x3C000 is pixel 3
// with fx = 0xC000, so pixel 4 gets three quarters of the weight. The caller must make sure that
// the right and lower neighbours exist wherever the fraction is not zero. Rows are mixed before
// columns, and this order counts because each FixMul drops low bits.
void ReferenceBilinear(const Source& in, Fixed px, Fixed py, Fixed* s) {
  const int32_t hx = px >> 16, hy = py >> 16;
  const Fixed fx = px - (hx << 16), fy = py - (hy << 16);
  for (int32_t c = 0; c < 3; ++c) {
    if (fx == 0 && fy == 0) {
      s[c] = in.at(hx, hy, c);
    } else if (fx == 0) {
      s[c] = FixMul(kFixedOne - fy, in.at(hx, hy, c)) + FixMul(fy, in.at(hx, hy + 1, c));
    } else if (fy == 0) {
      s[c] = FixMul(kFixedOne - fx, in.at(hx, hy, c)) + FixMul(fx, in.at(hx + 1, hy, c));
    } else {
      const Fixed top = FixMul(kFixedOne - fx, in.at(hx, hy, c)) + FixMul(fx, in.at(hx + 1, hy, c));
      const Fixed bottom = FixMul(kFixedOne - fx, in.at(hx, hy + 1, c)) + FixMul(fx, in.at(hx + 1, hy + 1, c));
      s[c] = FixMul(kFixedOne - fy, top) + FixMul(fy, bottom);
    }
  }
}

// Follows the ray (x, y) + t * (dx, dy) to the border it meets first and interpolates along that
// border. The arrays hold top, bottom, left, right in this order, and t is the distance to the
// border divided by the matching direction. A pixel already on a border gets t = 0 for it if the
// ray moves across that axis, so from column 0 a ray far to the right still samples column 0.
void ReferenceBorderCut(const Source& in, int32_t x, int32_t y, Fixed dx, Fixed dy, Fixed* s) {
  const int32_t w = in.width, r = in.rows;
  const Fixed a[4] = {-(y << 16), ((r - 1) << 16) - (y << 16), -(x << 16), ((w - 1) << 16) - (x << 16)};
  const Fixed dir[4] = {dy, dy, dx, dx};
  bool ok[4];
  Fixed t[4] = {};
  for (int b = 0; b < 4; ++b) {
    ok[b] = false;
    if (dir[b] >= -4 && dir[b] <= 4) continue;
    // The product is taken in 64 bits so that an oversized parameter can be recognised. From
    // column 8 with dx = 5 the left border lies at about -8 * 2^32 / 5 = -6.9e9 raw units, which a
    // 32-bit value would wrap.
    const int64_t exact = static_cast<int64_t>(a[b]) * FixRecip(dir[b]) >> 16;
    if (exact < INT32_MIN || exact > INT32_MAX) continue;
    t[b] = static_cast<Fixed>(exact);
    EXPECT_EQ(t[b], FixDivRecip(a[b], dir[b]));  // where it fits, the exact value is the usual one
    ok[b] = t[b] >= 0;
  }
  // The search starts from the last candidate and later moves only to a strictly smaller t. A tie
  // with that last candidate therefore stays with it, which a search from the first border would
  // decide the other way.
  int chosen = -1;
  for (int b = 0; b < 4; ++b)
    if (ok[b]) chosen = b;
  if (chosen < 0) {
    ++g_Counts.clamped;
    const Fixed px = std::clamp((x << 16) + dx, 0, (w - 1) << 16);
    const Fixed py = std::clamp((y << 16) + dy, 0, (r - 1) << 16);
    const int32_t hx = px >> 16, hy = py >> 16;
    // The last column has no right neighbour and the last row no lower one, so a position clamped
    // onto either reads its pixel directly.
    if (hx == w - 1 || hy == r - 1)
      for (int32_t c = 0; c < 3; ++c) s[c] = in.at(hx, hy, c);
    else
      ReferenceBilinear(in, px, py, s);
    return;
  }
  ++g_Counts.cut;
  for (int b = 0; b < 4; ++b)
    if (ok[b] && t[b] < t[chosen]) chosen = b;
  // The crossing's place along its border, kept where both interpolated pixels exist.
  auto along = [](Fixed v, int32_t count) { return v < 0 ? 0 : v >= (count - 1) << 16 ? ((count - 1) << 16) - 4 : v; };
  // Borders 2 and 3 are the left and right columns, where the ray's y picks the place; 0 and 1 are
  // rows, where x does. A crossing at or past the last pixel is pulled back by 4 raw units: with 8
  // rows, 7 << 16 becomes row 6 with fraction 65532, so row + 1 still exists and takes nearly all
  // the weight.
  if (chosen >= 2) {
    const Fixed yp = along((y << 16) + FixMul(t[chosen], dy), r);
    const int32_t column = chosen == 2 ? 0 : w - 1, row = yp >> 16;
    const Fixed f = yp - (row << 16);
    for (int32_t c = 0; c < 3; ++c)
      s[c] = FixMul(kFixedOne - f, in.at(column, row, c)) + FixMul(f, in.at(column, row + 1, c));
  } else {
    const Fixed xp = along((x << 16) + FixMul(t[chosen], dx), w);
    const int32_t row = chosen == 0 ? 0 : r - 1, column = xp >> 16;
    const Fixed f = xp - (column << 16);
    for (int32_t c = 0; c < 3; ++c)
      s[c] = FixMul(kFixedOne - f, in.at(column, row, c)) + FixMul(f, in.at(column + 1, row, c));
  }
}

// Chooses how a displaced position is read. Both shifts round down, so a position one raw unit
// left of the image has hx = -1 and counts as outside.
void ReferenceSample(const Source& in, int32_t x, int32_t y, Fixed dx, Fixed dy, Fixed* s) {
  const int32_t w = in.width, r = in.rows;
  const Fixed px = (x << 16) + dx, py = (y << 16) + dy;
  const int32_t hx = px >> 16, hy = py >> 16;
  // The last column and row are left out because the bilinear read needs a pixel to the right and
  // one below.
  if (0 <= hx && hx < w - 1 && 0 <= hy && hy < r - 1) {
    ++g_Counts.inside;
    ReferenceBilinear(in, px, py, s);
  } else {
    ReferenceBorderCut(in, x, y, dx, dy, s);
  }
  // This must come after the border cut, as it replaces that result. A position within the last
  // column or row reads the pixel itself and ignores the fraction: on ten columns, x from 9.0 to
  // just under 10.0 reads column 9.
  if ((hx == w - 1 && 0 <= hy && hy < r) || (hy == r - 1 && 0 <= hx && hx < w)) {
    ++g_Counts.lastLine;
    for (int32_t c = 0; c < 3; ++c) s[c] = in.at(hx, hy, c);
  }
}

// Renders row by row and returns 0, or 5 when the host asks to stop. The expressions keep their
// order and grouping because each fixed-point step rounds, and the tests compare bytes exactly.
int16_t ReferenceRender(const HostFilterRecord& record, const FilterParams& params, const HeightField& h,
                        const Fixed* tint) {
  const int32_t w = h.width(), r = h.rows(), planes = record.planeCount;
  // 655 stands for 0.01 and falls slightly short of it, so a strength of 100 gives 65500 and not
  // 65536.
  const Fixed c = FixMul(655, params.highlightStrength << 16);
  const Fixed d = FixMul(params.highlightSharpness << 16, FixDiv(60 << 16, 100 << 16)) + kFixedTwo;
  // 64225 is about 0.98, so refraction 0 to 100 takes e from 65500 (nearly 1) down to 1310 (about
  // 0.02). It never reaches 1.0, so even setting 0 bends a sloped ray a little.
  const Fixed e = FixMul(655, (100 << 16) - FixMul(64225, params.refraction << 16));
  const Fixed f = FixMul(params.reliefWidth << 16, 13107);
  const Fixed g = FixMul(655, params.absorption << 16);
  // This is -((1 + g)^2 - 1) / 2. At absorption 100, g is 65500, the square is 262000, and k =
  // -(262000 - 65536) / 2 = -98232. Absorption 0 gives k = 0, so nothing is absorbed.
  const Fixed k = FixMul(-32768, FixMul(g + kFixedOne, g + kFixedOne) - kFixedOne);
  FixedVector3 light;
  LightVector(params.lightElevation, params.lightAzimuth, light);
  const Source in = {record.inputData, planes, record.inputStride, w, r};
  uint8_t* out = record.outputData;
  const int32_t skip = record.outputStride - w * planes;
  for (int32_t y = 0; y < r; ++y) {
    // The stop check precedes the count and the report, so a refused row is neither reported nor
    // written.
    if (record.stopCheck()) return 5;
    testRun.progressDone += 1;
    record.progressReport(testRun.progressDone, testRun.progressTotal);
    // Plane counts other than 1 and 3 skip the pixels only; stop checks and progress still run for
    // each row.
    for (int32_t x = 0; x < w && (planes == 1 || planes == 3); ++x) {
      if (w < 2 || r < 2) {
        for (int32_t ch = 0; ch < planes; ++ch)
          out[x * planes + ch] = FetchSample(in.data, planes, in.stride, x, y, ch);
        continue;
      }
      const Fixed height = h.at(x, y);
      Fixed gx, gy;
      ReferenceGradient(h, x, y, gx, gy);
      const Fixed sx = FixMul(f, gx), sy = FixMul(f, gy);
      Fixed highlight = 0;
      // Light against the unnormalised surface normal (-sx, -sy, 1). A negative value means the
      // surface faces away from the light and the highlight stays 0.
      const Fixed dot = light.z - FixMul(light.x, sx) - FixMul(light.y, sy);
      if (dot >= 0) {
        // The vertical part of the reflected light, 2 * dot / |n|^2 - light.z. On flat ground dot
        // is light.z and |n|^2 is 1, which leaves light.z itself.
        const Fixed rr = FixDiv(FixMul(kFixedTwo, dot), FixMul(sx, sx) + FixMul(sy, sy) + kFixedOne) - light.z;
        highlight = rr <= 0 ? 0 : rr > kFixedOne ? kFixedOne : FixPow(rr, d);
      }
      const Fixed X = FixMul(10 << 16, sx), Y = FixMul(10 << 16, sy), Z = FixMul(10 << 16, height);
      // e is below 1.0, so K is zero or negative for heights from 0 up, and the sample moves along
      // the slope's own sign. Without a slope X and Y are zero and the ray stays on its pixel,
      // whatever the height.
      const Fixed K = FixDiv(FixMul(e - kFixedOne, Z), FixMul(e, FixMul(X, X) + FixMul(Y, Y)) + kFixedOne);
      const Fixed dx = -FixMul(K, X), dy = -FixMul(K, Y);
      Fixed s[3];
      ReferenceSample(in, x, y, dx, dy, s);
      // A ray of no length is left untinted. On a flat plateau the displacement is zero but Z is
      // not, so absorption still applies there.
      if (dx != 0 || dy != 0 || Z != 0) {
        const Fixed len = FixSqrt(FixMul(dy, dy) + FixMul(dx, dx) + FixMul(Z, Z));
        const Fixed Q = FixExp(FixMul(k, FixDiv(len, f)));
        // Q is the share of light that passes unchanged and the rest is multiplied by the tint.
        // With Q = 0.25 and a tint of 0 a channel keeps a quarter of its value.
        for (int32_t ch = 0; ch < 3; ++ch) s[ch] = FixMul(Q + FixMul(kFixedOne - Q, tint[ch]), s[ch]);
      }
      // m measures how close the height is to 0 or to 1.0: 300 stays 300, and 65532 gives 4. A
      // height above 1.0 makes m negative, so the highlight turns into a darkening, and the clamp
      // below keeps the sum at 0 or more.
      Fixed m = height;
      if (kFixedOne - height < 655) m = kFixedOne - height;
      if (m < 655) highlight = FixMul(highlight, FixDiv(m, 655));
      for (int32_t ch = 0; ch < planes; ++ch) {
        const Fixed v = s[ch] + FixMul(c, highlight);
        out[x * planes + ch] = static_cast<uint8_t>(std::min(std::max(v, 0), 0xFF00) >> 8);
      }
    }
    out += w * planes + skip;
  }
  return 0;
}

// The run state and host log are shared by all tests in the program, so they are reset on both
// sides of each test.
class Refraction : public ::testing::Test {
 protected:
  void SetUp() override { ResetRun(); }
  void TearDown() override { ResetRun(); }

  static void SetTint(Fixed a, Fixed b, Fixed c) {
    testRun.tint[0] = a;
    testRun.tint[1] = b;
    testRun.tint[2] = c;
  }
};

// The default strength of 0 removes the highlight from the sum, which leaves refraction and
// absorption to be seen alone. The light stands at elevation 50 and azimuth 120.
FilterParams Glass(int16_t refraction, int16_t absorption, int16_t width = 10, int16_t strength = 0) {
  FilterParams p = Lighting(50, 120, strength, 30);
  p.refraction = refraction;
  p.absorption = absorption;
  p.reliefWidth = width;
  return p;
}

int16_t Render(PixelBuffer& in, PixelBuffer& out, const FilterParams& p) {
  HostFilterRecord record = MakeRecord(in, out);
  return RenderRefraction(&record, testRun, &p);
}

// The tint entries all differ, so a channel copied to the wrong place would show.
RefractionSetup Derive(const FilterParams& p) {
  const Fixed tint[3] = {1, 2, 3};
  return DeriveRefraction(&p, tint);
}

// Clears the log and counters but keeps the tint the test chose.
void ResetRunKeepingTint() {
  const std::array<Fixed, 3> tint = {testRun.tint[0], testRun.tint[1], testRun.tint[2]};
  ResetRun();
  std::copy(tint.begin(), tint.end(), testRun.tint);
}

// A small image whose pixels all differ: channel c of (x, y) = 7x + 31y + 50c (mod 256).
PixelBuffer NumberedImage(int32_t w, int32_t r, int32_t planes) {
  PixelBuffer image(w, r, planes, 3);
  for (int32_t y = 0; y < r; ++y)
    for (int32_t x = 0; x < w; ++x)
      for (int32_t c = 0; c < planes; ++c) image.at(x, y, c) = static_cast<uint8_t>(7 * x + 31 * y + 50 * c);
  return image;
}

std::array<Fixed, 3> Sample(PixelBuffer& image, int32_t x, int32_t y, Fixed dx, Fixed dy) {
  // Sampled values come from bytes and are not negative, so a channel still at -1 was never
  // written.
  std::array<Fixed, 3> s = {-1, -1, -1};
  SampleRefracted(image.data(), image.planes(), image.stride(), image.width(), image.rows(), x, y, dx, dy, s.data());
  return s;
}

std::array<Fixed, 3> Pixel(const PixelBuffer& image, int32_t x, int32_t y) {
  return {image.at(x, y, 0) << 8, image.at(x, y, 1) << 8, image.at(x, y, 2) << 8};
}

// Between two pixels of the image by the fraction f, per channel.
std::array<Fixed, 3> Mix(const PixelBuffer& image, int32_t x0, int32_t y0, int32_t x1, int32_t y1, Fixed f) {
  std::array<Fixed, 3> s;
  for (int32_t c = 0; c < 3; ++c)
    s[c] = FixMul(kFixedOne - f, image.at(x0, y0, c) << 8) + FixMul(f, image.at(x1, y1, c) << 8);
  return s;
}

TEST(RefractionSettings, DerivedConstants) {
  struct Case {
    int16_t setting;
    Fixed ratio, absorption;
  };
  // The middle ratio by hand: 64225 * 50 = 3211250, 6553600 - 3211250 = 3342350, and 655 * 3342350
  // >> 16 = 33405.
  for (const Case& c : {Case{0, 65500, 0}, Case{50, 33405, -40933}, Case{100, 1310, -98232}}) {
    const RefractionSetup s = Derive(Glass(c.setting, c.setting));
    EXPECT_EQ(s.ratio, c.ratio) << c.setting;
    EXPECT_EQ(s.absorption, c.absorption) << c.setting;
  }
  EXPECT_EQ(Derive(Glass(0, 0)).ratio - kFixedOne, -36);
  // The scale is the width times 13107, about a fifth: 3 * 13107 = 39321.
  for (const auto& [width, scale] : {std::pair<int16_t, Fixed>{3, 39321}, {10, 131070}, {100, 1310700}})
    EXPECT_EQ(Derive(Glass(0, 0, width)).slopeScale, scale) << width;
  const FilterParams bright = Glass(0, 0, 10, 100);
  const RefractionSetup full = Derive(bright);
  EXPECT_EQ(full.strength, 65500);
  EXPECT_EQ(full.exponent, HighlightExponent(&bright));
  EXPECT_EQ(full.tint[2], 3);
  FixedVector3 light;
  LightVector(50, 120, light);
  EXPECT_EQ(full.light.x, light.x);
  EXPECT_EQ(full.light.z, light.z);
  // The highlight's fade near the plateau's foot and top.
  EXPECT_EQ(FixRecip(655), 6587373);
  // Just under the limit the fade slightly exceeds one. 652 * 6587373 >> 16 is 65535, but 654
  // gives 65737, so these roundings must be kept for the pixels to match.
  EXPECT_EQ(FixDiv(652, 655), 65535);
  EXPECT_EQ(FixDiv(654, 655), 65737);
}

TEST(RefractionSample, InsideIsBilinearAndZeroFractionsReadDirectly) {
  PixelBuffer image = NumberedImage(10, 8, 3);
  EXPECT_EQ(Sample(image, 3, 4, 0, 0), Pixel(image, 3, 4));
  EXPECT_EQ(Sample(image, 3, 4, 0x4000, 0), Mix(image, 3, 4, 4, 4, 0x4000));
  // Moving up a quarter pixel from row 4 lands on 3.75, which is row 3 with fraction 0xC000.
  EXPECT_EQ(Sample(image, 3, 4, 0, -0x4000), Mix(image, 3, 3, 3, 4, 0xC000));
  const std::array<Fixed, 3> top = Mix(image, 5, 2, 6, 2, 0x3000), bottom = Mix(image, 5, 3, 6, 3, 0x3000);
  std::array<Fixed, 3> both;
  for (int c = 0; c < 3; ++c) both[c] = FixMul(kFixedOne - 0x9000, top[c]) + FixMul(0x9000, bottom[c]);
  // 4 + 1.1875 and 1 + 1.5625 give column 5 with fraction 0x3000 and row 2 with fraction 0x9000.
  EXPECT_EQ(Sample(image, 4, 1, 0x13000, 0x19000), both);
}

// The extreme fractions over the extreme bytes: nothing wraps, on one plane and on three.
TEST(RefractionSample, ExtremeFractionsOverExtremeBytes) {
  const Fixed fractions[] = {1, 2, 0x7FFF, 0x8000, 0xFFFE, 0xFFFF};
  const uint8_t corners[][4] = {{255, 255, 255, 255}, {0, 255, 255, 0}, {255, 0, 0, 255}, {254, 255, 1, 0}};
  for (int32_t planes : {1, 3})
    for (const auto& corner : corners) {
      // In a 3 by 3 image, (1, 1) is the last pixel whose right and lower neighbours both exist,
      // so these positions stay on the bilinear path.
      PixelBuffer image(3, 3, planes, 2);
      for (int32_t c = 0; c < planes; ++c) {
        image.at(1, 1, c) = corner[c % 4];
        image.at(2, 1, c) = corner[(c + 1) % 4];
        image.at(1, 2, c) = corner[(c + 2) % 4];
        image.at(2, 2, c) = corner[(c + 3) % 4];
      }
      for (Fixed fx : fractions)
        for (Fixed fy : fractions) {
          // The products need more than 31 bits: 0xFFFF * 0xFF00 is 4278124800, which a signed
          // 32-bit product could not hold.
          const std::array<Fixed, 3> s = Sample(image, 1, 1, fx, fy);
          for (int32_t c = 0; c < planes; ++c) {
            const Fixed top = FixMul(kFixedOne - fx, image.at(1, 1, c) << 8) + FixMul(fx, image.at(2, 1, c) << 8);
            const Fixed bottom = FixMul(kFixedOne - fx, image.at(1, 2, c) << 8) + FixMul(fx, image.at(2, 2, c) << 8);
            EXPECT_EQ(s[c], FixMul(kFixedOne - fy, top) + FixMul(fy, bottom)) << planes << " " << fx << " " << fy;
          }
        }
    }
}

TEST(RefractionSample, LastColumnAndRowReadThePixelItself) {
  PixelBuffer image = NumberedImage(10, 8, 3);
  // Lands exactly on column 9 with a fraction down the rows: no interpolation.
  EXPECT_EQ(Sample(image, 8, 2, kFixedOne, 0x4CCC), Pixel(image, 9, 2));
  // The position 9.5 lies past the last pixel's start but still within that pixel, so it is no
  // border cut. The next two lines do the same for the last row and the corner.
  EXPECT_EQ(Sample(image, 9, 5, 0x8000, 0), Pixel(image, 9, 5));
  EXPECT_EQ(Sample(image, 3, 7, 0x7000, 0x2000), Pixel(image, 3, 7));
  EXPECT_EQ(Sample(image, 9, 7, 0x1000, 0x1000), Pixel(image, 9, 7));
}

TEST(RefractionSample, RayCrossingTheTopSamplesRowZeroAtTheCrossing) {
  PixelBuffer image = NumberedImage(10, 8, 3);
  // From (5, 2) by (+1, -3.5): the top is met at t = 2 / 3.5, column 5 + 0.571.
  const Fixed t = FixDivRecip(-(2 << 16), -229376);
  // Exact division would give 37449.1; the route through the reciprocal gives 37448. As dx is 1.0,
  // t is also the fraction between columns 5 and 6.
  EXPECT_EQ(t, 37448);
  EXPECT_EQ(Sample(image, 5, 2, kFixedOne, -229376), Mix(image, 5, 0, 6, 0, t));
  // Crossing the bottom, left and right borders likewise.
  const Fixed tb = FixDivRecip(5 << 16, 6 << 16);
  EXPECT_EQ(Sample(image, 3, 2, 0x8000, 6 << 16), Mix(image, 3, 7, 4, 7, FixMul(tb, 0x8000)));
  EXPECT_EQ(Sample(image, 1, 4, -(3 << 16), 0), Pixel(image, 0, 4));
  const Fixed tr = FixDivRecip(2 << 16, 5 << 16);
  // The right border is met at t = 2 / 5, so the row is 3 + 0.4 and the mix lies between rows 3
  // and 4 of column 9.
  const Fixed yr = (3 << 16) + FixMul(tr, 0x10000);
  EXPECT_EQ(Sample(image, 7, 3, 5 << 16, 0x10000), Mix(image, 9, yr >> 16, 9, (yr >> 16) + 1, yr & 0xFFFF));
}

TEST(RefractionSample, RaysAlongAnAxisMeetTheBorderTheyHeadFor) {
  PixelBuffer image = NumberedImage(20, 10, 3);
  // Straight up from (4, 3): row 0 at column 4 (a wrapped left parameter of 0 would give (0, 3)).
  EXPECT_EQ(Sample(image, 4, 3, 0, -(10 << 16)), Pixel(image, 4, 0));
  // Straight left and right.
  EXPECT_EQ(Sample(image, 8, 6, -(12 << 16), 0), Pixel(image, 0, 6));
  EXPECT_EQ(Sample(image, 8, 6, 15 << 16, 0), Pixel(image, 19, 6));
  // Nearly straight up: the side borders' parameters need more than 32 bits and are no
  // candidates (the left one would wrap to 0 and win).
  const Fixed t = FixDivRecip(-(3 << 16), -(10 << 16));
  // The top is met at t = 0.3, so a dx of 5 raw units moves the crossing only a unit or so off
  // column 8.
  EXPECT_EQ(Sample(image, 8, 3, 5, -(10 << 16)), Mix(image, 8, 0, 9, 0, FixMul(t, 5)));
  // Within 4 units of still and leaving at the top: the nearest point of the work area.
  EXPECT_EQ(Sample(image, 6, 0, 0, -3), Pixel(image, 6, 0));
  // At a corner both axes are clamped. The row is -1 here and the column is -1 in the next case,
  // so neither position counts as lying on the last line.
  EXPECT_EQ(Sample(image, 19, 0, 3, -3), Pixel(image, 19, 0));
  EXPECT_EQ(Sample(image, 0, 9, -4, 4), Pixel(image, 0, 9));
}

TEST(RefractionSample, TiesGoToTheLastCandidateBorder) {
  PixelBuffer image = NumberedImage(10, 8, 3);
  for (int32_t c = 0; c < 3; ++c) {
    // The black and white pair tells the two borders apart. The top would pull column 9 back to
    // column 8 with fraction 65532 and give 65276, while the right border reads (9, 0) itself and
    // gives 65280.
    image.at(8, 0, c) = 0;
    image.at(9, 0, c) = 255;
  }
  // Toward the top right corner: top and right both at t = 0.5; right, the last, keeps it.
  EXPECT_EQ(Sample(image, 7, 2, 4 << 16, -(4 << 16)), Pixel(image, 9, 0));
}

// At setting 0 the ratio is 36 raw units short of 1.0, so slopes still shift the sample slightly.
// That is why the bytes are held to a tolerance of one and not to equality.
TEST_F(Refraction, RefractionZeroBarelyDisplaces) {
  std::mt19937 rng(4);
  HeightField h(30, 24);
  FillBox(h, 15, 12, 5, 4, 10, 1.0);
  PixelBuffer in(30, 24, 3), out(30, 24, 3);
  in.FillRandom(rng);
  ASSERT_EQ(Render(in, out, Glass(0, 0, 10)), 0);
  // On the last row and column a sample reads the whole pixel its position falls in, so a
  // displacement just below a pixel's start reads the neighbour; elsewhere it interpolates.
  for (int32_t y = 0; y < 23; ++y)
    for (int32_t x = 0; x < 29; ++x)
      for (int32_t c = 0; c < 3; ++c) ASSERT_NEAR(out.at(x, y, c), in.at(x, y, c), 1) << x << "," << y;
  for (int32_t x = 0; x < 30; ++x)
    for (int32_t c = 0; c < 3; ++c) {
      const int v = out.at(x, 23, c);
      ASSERT_TRUE(std::abs(v - in.at(x, 23, c)) <= 1 || (x > 0 && v == in.at(x - 1, 23, c))) << x;
    }
}

TEST_F(Refraction, AbsorptionTintsEvenAFlatPlateau) {
  std::mt19937 rng(6);
  HeightField h(12, 9);
  // Equal heights everywhere mean no slope and no displacement, so each output pixel depends on
  // its own input pixel alone.
  for (int32_t y = 0; y < 9; ++y)
    for (int32_t x = 0; x < 12; ++x) h.at(x, y) = 65532;
  PixelBuffer in(12, 9, 3), dark(12, 9, 3), light(12, 9, 3), clear(12, 9, 3), clearOther(12, 9, 3);
  in.FillRandom(rng);
  SetTint(0, 0, 0);
  Render(in, dark, Glass(40, 60));
  Render(in, clear, Glass(40, 0));
  SetTint(0xFF00, 0xFF00, 0xFF00);
  Render(in, light, Glass(40, 60));
  Render(in, clearOther, Glass(40, 0));
  // No absorption: the tint plays no part.
  EXPECT_TRUE(clear.SamePixels(clearOther));
  EXPECT_TRUE(clear.SamePixels(in));
  // With absorption the ray length is the height alone: Q = exp(k len / f).
  const Fixed z = FixMul(10 << 16, 65532);
  const FilterParams absorbing = Glass(40, 60);
  const RefractionSetup setup = DeriveRefraction(&absorbing, testRun.tint);
  // The length is about 10 and the slope scale about 2, with an absorption constant near -0.78, so
  // Q is roughly exp(-3.9) = 0.02. This leaves the tint in clear control of the result.
  const Fixed q = FixExp(FixMul(setup.absorption, FixDiv(FixSqrt(FixMul(z, z)), setup.slopeScale)));
  EXPECT_LT(q, kFixedOne);
  for (int32_t y = 0; y < 9; ++y)
    for (int32_t x = 0; x < 12; ++x)
      for (int32_t c = 0; c < 3; ++c) {
        const Fixed s = in.at(x, y, c) << 8;
        ASSERT_EQ(dark.at(x, y, c), ChannelByte(FixMul(q, s)));
        ASSERT_EQ(light.at(x, y, c), ChannelByte(FixMul(q + FixMul(kFixedOne - q, 0xFF00), s)));
        ASSERT_LE(dark.at(x, y, c), in.at(x, y, c));
      }
}

TEST_F(Refraction, HighlightFadesAtThePlateausFootAndTop) {
  // A flat field bends nothing; without absorption the output is the pixel plus the
  // highlight, scaled by m / 0.01 where m, the height or its distance below 1.0, is under 0.01.
  FilterParams p = Glass(30, 0, 10, 50);
  p.lightElevation = 30;
  p.highlightSharpness = 0;  // with these the fade at 654 shows in the bytes
  const RefractionSetup setup = Derive(p);
  const Fixed r = FixDiv(FixMul(kFixedTwo, setup.light.z), kFixedOne) - setup.light.z;
  // Strictly between 0 and 1 the highlight is neither cut to zero nor held at full, so the fade's
  // effect stays visible.
  ASSERT_GT(r, 0);
  ASSERT_LT(r, kFixedOne);
  const Fixed flat = FixPow(r, setup.exponent);
  struct Case {
    Fixed h, m;  // m: the fade's measure, or kFixedOne for none
  };
  // The limits are strict: 65536 - 64881 = 655 does not fade, while 64882 leaves 654 and does.
  // 65636 lies 100 above 1.0 and turns the highlight negative.
  const Case cases[] = {{0, 0},       {300, 300}, {654, 654}, {655, kFixedOne}, {32768, kFixedOne}, {64881, kFixedOne},
                        {64882, 654}, {65532, 4}, {65536, 0}, {65636, -100}};
  for (const Case& c : cases) {
    ResetRun();
    HeightField h(5, 4);
    for (int32_t y = 0; y < 4; ++y)
      for (int32_t x = 0; x < 5; ++x) h.at(x, y) = c.h;
    PixelBuffer in = NumberedImage(5, 4, 3), out(5, 4, 3);
    ASSERT_EQ(Render(in, out, p), 0);
    const Fixed highlight = c.m == kFixedOne ? flat : FixMul(flat, FixDiv(c.m, 655));
    for (int32_t y = 0; y < 4; ++y)
      for (int32_t x = 0; x < 5; ++x)
        for (int32_t k = 0; k < 3; ++k)
          ASSERT_EQ(out.at(x, y, k), ChannelByte((in.at(x, y, k) << 8) + FixMul(setup.strength, highlight)))
              << "height " << c.h;
  }
}

TEST_F(Refraction, OtherPlaneCountsWriteNothing) {
  for (const int32_t planes : {4, 2}) {
    ResetRun();
    HeightField h(9, 7);
    std::mt19937 rng(planes);
    FillLens(h, rng, 1.0);
    PixelBuffer in(9, 7, planes), out(9, 7, planes, 2);
    in.FillRandom(rng);
    EXPECT_EQ(Render(in, out, Glass(50, 50, 10, 50)), 0);
    // The output keeps its fill bytes, yet all seven rows are still reported to the host.
    EXPECT_TRUE(out.AllGuard()) << planes;
    EXPECT_EQ(g_HostLog.progress.size(), 7u);
  }
}

TEST_F(Refraction, StopKeepsTheRowsDone) {
  std::mt19937 rng(12);
  HeightField h(16, 10);
  FillLens(h, rng, 1.0);
  PixelBuffer in(16, 10, 3), full(16, 10, 3), stopped(16, 10, 3, 1);
  in.FillRandom(rng);
  const FilterParams p = Glass(80, 30, 6, 40);
  ASSERT_EQ(Render(in, full, p), 0);
  ResetRun();
  // Four rows pass and the fifth check stops the run, so rows 0 to 3 match the full render and the
  // later ones keep the guard value.
  g_HostLog.stopAfter = 4;
  EXPECT_EQ(Render(in, stopped, p), 5);
  EXPECT_EQ(g_HostLog.progress.size(), 4u);
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 16; ++x)
      for (int32_t c = 0; c < 3; ++c)
        ASSERT_EQ(stopped.at(x, y, c), y < 4 ? full.at(x, y, c) : kGuard) << x << "," << y;
  EXPECT_TRUE(stopped.GuardsIntact());
}

TEST_F(Refraction, ProgressCountsEveryRow) {
  HeightField h(5, 6);
  PixelBuffer in(5, 6, 1), out(5, 6, 1);
  // Starting at 20 shows that the renderer continues a count begun earlier: its six rows report 21
  // to 26.
  testRun.progressDone = 20;
  testRun.progressTotal = 26;
  Render(in, out, Glass(10, 10));
  ASSERT_EQ(g_HostLog.progress.size(), 6u);
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(g_HostLog.progress[i], std::make_pair(21 + i, 26));
}

TEST_F(Refraction, SingleRowOrColumnPassesUnchanged) {
  struct Case {
    int32_t width, rows, planes;
  };
  std::mt19937 rng(13);
  for (const Case& c : {Case{1, 8, 3}, Case{8, 1, 1}, Case{1, 1, 3}, Case{1, 6, 4}}) {
    ResetRun();
    HeightField h(c.width, c.rows);
    FillTerrain(h, rng, Terrain::Noise);
    PixelBuffer in(c.width, c.rows, c.planes, 1), out(c.width, c.rows, c.planes, 2, true);
    in.FillRandom(rng);
    // All settings are strong, so any filtering of these narrow areas would change the pixels.
    // Four planes write nothing even here.
    EXPECT_EQ(Render(in, out, Glass(100, 100, 3, 100)), 0);
    if (c.planes == 4)
      EXPECT_TRUE(out.AllGuard());
    else
      EXPECT_TRUE(out.SamePixels(in)) << c.width << "x" << c.rows;
    EXPECT_TRUE(out.GuardsIntact());
    EXPECT_EQ(g_HostLog.progress.size(), static_cast<size_t>(c.rows));
  }
}

TEST_F(Refraction, MatchesReferenceOnRandomFields) {
  std::mt19937 rng(99);
  std::uniform_int_distribution<int> side(2, 33), pad(0, 4), coin(0, 1), terrainOf(0, 5), tintOf(0, 0xFF00);
  // The counters are global and other tests may have raised them, so they start from zero for the
  // totals checked at the end.
  g_Counts = ReferenceCounts{};
  for (int i = 0; i < 500; ++i) {
    const int32_t w = side(rng), r = side(rng), planes = coin(rng) ? 3 : 1;
    HeightField h(w, r);
    FilterParams p = RandomParams(rng, i % 5 != 0);
    const int terrain = terrainOf(rng);
    if (terrain == 5) {
      // A thin bar under strong refraction sends rays out of the work area.
      FillBox(h, w * 0.5, r * 0.5, w * 0.3, 0.5, 3.0 + coin(rng) * 6.0, 1.0);
      p.refraction = 100;
    } else {
      FillTerrain(h, rng, static_cast<Terrain>(terrain));
    }
    SetTint(tintOf(rng), tintOf(rng), tintOf(rng));
    PixelBuffer in(w, r, planes, pad(rng), coin(rng)), out(w, r, planes, pad(rng), coin(rng));
    PixelBuffer expected(w, r, planes);
    in.FillRandom(rng);
    ResetRunKeepingTint();
    ASSERT_EQ(Render(in, out, p), 0);
    // The log is copied before the next reset clears it. That reset also puts the count back, so
    // that both renderers report the same numbers.
    const std::vector<std::pair<int32_t, int32_t>> progress = g_HostLog.progress;
    ResetRunKeepingTint();
    HostFilterRecord reference = MakeRecord(in, expected);
    ASSERT_EQ(ReferenceRender(reference, p, h, testRun.tint), 0);
    ASSERT_TRUE(out.SamePixels(expected)) << "case " << i << " planes " << planes << " " << w << "x" << r;
    ASSERT_TRUE(out.GuardsIntact()) << "case " << i;
    ASSERT_TRUE(in.GuardsIntact()) << "case " << i;
    ASSERT_EQ(progress, g_HostLog.progress);
  }
  // Every sampling road was taken.
  EXPECT_GT(g_Counts.inside, 10000);
  EXPECT_GT(g_Counts.lastLine, 100);
  EXPECT_GT(g_Counts.cut, 1000);
  EXPECT_GT(g_Counts.clamped, 10);
}

// Work areas of selection size: straight edges repeat their slopes and heights rows apart and
// along whole rows, and a few height levels repeat them everywhere. Overlapping discs, one and
// three planes, put nearly every pixel near an edge, so that most rays are new.
TEST_F(Refraction, LargeWorkAreasMatchTheReference) {
  std::mt19937 rng(2718);
  std::uniform_int_distribution<int> side(120, 260), coin(0, 1), tintOf(0, 0xFF00);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  for (int i = 0; i < 12; ++i) {
    const int32_t w = side(rng), r = side(rng), drawn = coin(rng) ? 3 : 1;
    // The last four cases alternate one and three planes, so the disc fields meet both whatever
    // the coin gave: 8 and 10 use one, 9 and 11 use three.
    const int32_t planes = i < 8 ? drawn : 1 + 2 * (i % 2);
    HeightField h(w, r);
    if (i >= 8)
      FillDiscs(h, rng, 40, 6.0, 24.0, 10.0, 1.0);
    else if (i % 4 == 3)
      FillTerrain(h, rng, Terrain::Steps);
    else
      FillBox(h, w * (0.3 + 0.4 * u(rng)), r * (0.3 + 0.4 * u(rng)), w * 0.3 * u(rng), r * 0.3 * u(rng),
              4.0 + 40.0 * u(rng), 1.0);
    FilterParams p = RandomParams(rng, true);
    // The widths run from 4 to 136 in steps of 12, which spreads the slope scale over a wide
    // range.
    p.reliefWidth = static_cast<int16_t>(4 + i * 12);
    SetTint(tintOf(rng), tintOf(rng), tintOf(rng));
    PixelBuffer in(w, r, planes, 3), out(w, r, planes, 1), expected(w, r, planes);
    in.FillRandom(rng);
    ResetRunKeepingTint();
    ASSERT_EQ(Render(in, out, p), 0);
    ResetRunKeepingTint();
    HostFilterRecord reference = MakeRecord(in, expected);
    ASSERT_EQ(ReferenceRender(reference, p, h, testRun.tint), 0);
    ASSERT_TRUE(out.SamePixels(expected)) << "case " << i << " planes " << planes << " " << w << "x" << r;
    ASSERT_TRUE(out.GuardsIntact()) << "case " << i;
  }
}

// The absorption factors are kept per ray length in a work block; without the block they
// are taken afresh, with the same pixels.
TEST_F(Refraction, AbsorptionWithoutItsTableGivesTheSamePixels) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> side(2, 40), coin(0, 1), terrainOf(0, 4), tintOf(0, 0xFF00);
  for (int i = 0; i < 60; ++i) {
    const int32_t w = side(rng), r = side(rng), planes = coin(rng) ? 3 : 1;
    HeightField h(w, r);
    FilterParams p = RandomParams(rng, i % 3 != 0);
    // With absorption 0 the factor would not depend on the ray length, and the case would say
    // nothing about the table.
    if (p.absorption == 0) p.absorption = 40;
    FillTerrain(h, rng, static_cast<Terrain>(terrainOf(rng)));
    SetTint(tintOf(rng), tintOf(rng), tintOf(rng));
    PixelBuffer in(w, r, planes), out(w, r, planes), expected(w, r, planes);
    in.FillRandom(rng);
    ResetRunKeepingTint();
    const int32_t live = LiveMovableCount();
    // Allocation fails only during Render: the fields and buffers already exist, and the setting
    // is restored before the assertions, so that an early exit cannot leave it on. The unchanged
    // live count shows that no block was left behind.
    SetMovableFailAfter(0);
    const int16_t result = Render(in, out, p);
    SetMovableFailAfter(-1);
    ASSERT_EQ(result, 0) << "case " << i;
    EXPECT_EQ(LiveMovableCount(), live) << "case " << i;
    ResetRunKeepingTint();
    HostFilterRecord reference = MakeRecord(in, expected);
    ASSERT_EQ(ReferenceRender(reference, p, h, testRun.tint), 0);
    ASSERT_TRUE(out.SamePixels(expected)) << "case " << i << " planes " << planes << " " << w << "x" << r;
    ASSERT_TRUE(out.GuardsIntact()) << "case " << i;
  }
}

}  // namespace
