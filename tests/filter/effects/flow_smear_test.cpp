/*
 * Holds the band-by-band smear to a slow model that takes the same steps in plain vectors: grain,
 * noise, flow field, strokes. In a comparison the model filters the whole Image, while HostRun
 * sets the same pixels into a padded host picture, prepares the shared smearRun, feeds it the
 * rectangles of BandSchedule and releases it. Both sides must draw random numbers in one order
 * from the seed width xor height: the noise tables first, then one grain factor per delivered
 * pixel. Further tests drive single stages, or stop, starve or spoil a run and check which output
 * bytes were written.
 */
#include "filter/effects/flow_smear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "filter/effects/effects.h"
#include "filter/effects/fixed_point.h"
#include "filter/settings/filter_params.h"
#include "filter/settings/settings_table.h"
#include "platform/global_memory.h"
#include "platform/global_memory_testing.h"

namespace {

// The run that the band stages work on, and the generator of the reference models.
SmearRun smearRun = {};
RandomGenerator generator = {1};

// The tests fill this by position, so {50, 45, 5, 30, 0} means grain 50 percent, angle 45 degrees,
// scale 5, strokes of 30 steps, both directions.
struct SmearSettings {
  int32_t grain;
  int32_t angle;
  int32_t scale;
  int32_t length;
  int32_t oneSided;
};

// Naming each target field keeps the positional order of SmearSettings independent of how the
// module's own struct is read.
SmearBandSettings BandSettings(const SmearSettings& s) {
  return {.grain = s.grain, .angle = s.angle, .scale = s.scale, .length = s.length, .oneSided = s.oneSided};
}

// Rows of width x planes bytes, one after the other.
struct Image {
  int32_t width = 0;
  int32_t height = 0;
  int32_t planes = 0;
  std::vector<uint8_t> pixels;

  Image() = default;
  // Pixels start at 0, and the size is computed in size_t from the first factor on.
  Image(int32_t w, int32_t h, int32_t p) : width(w), height(h), planes(p), pixels(size_t(w) * h * p) {}
  uint8_t* Row(int32_t y) { return pixels.data() + size_t(y) * width * planes; }
  const uint8_t* Row(int32_t y) const { return pixels.data() + size_t(y) * width * planes; }
};

Image RandomImage(int32_t w, int32_t h, int32_t planes, uint32_t seed) {
  Image image(w, h, planes);
  std::mt19937 gen(seed);
  for (uint8_t& b : image.pixels) b = uint8_t(gen());
  return image;
}

// A photo-like picture in integers only (both trees make the same bytes): a sky graded to a
// jagged ridge, a textured slope with a hard-edged field, a darker lake with ripples, grain.
Image SceneImage(int32_t w, int32_t h, int32_t planes) {
  Image image(w, h, planes);
  uint32_t grain = 2024;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      // x * 5 mod 48 folded at 24 makes a triangle wave, which moves the ridge between two fifths
      // and about three fifths of the height: rows 41 to 61 for a height of 104.
      const int32_t saw = (x * 5) % 48;
      const int32_t ridge = h * 2 / 5 + (saw < 24 ? saw : 48 - saw) * h / 120;
      int32_t c[4];
      if (y < ridge) {
        c[0] = 230 - 70 * y / h, c[1] = 160 + 60 * y / h, c[2] = 100 + 110 * y / h;
      } else if (y < h * 7 / 10) {
        const int32_t t = ((x / 3) * 29 + (y / 2) * 53) % 37;
        // The field begins and ends without any transition, giving the strokes a hard edge to
        // cross.
        const bool field = x > w / 3 && x < w / 2 && y > h / 2;
        c[0] = field ? 30 : 50 + t, c[1] = field ? 200 : 80 + 2 * t, c[2] = field ? 180 : 55 + t;
      } else {
        const int32_t ripple = ((y + x / 9) % 6) * 4;
        c[0] = 140 - 50 * (y - h * 7 / 10) / h + ripple, c[1] = 90 + ripple, c[2] = 60;
      }
      c[3] = (c[1] + c[2]) / 3;
      for (int32_t p = 0; p < planes; ++p) {
        // The state wraps in 32 bits by design. Its top four bits become an offset from -8 to 7,
        // drawn separately for every plane, and the clamp keeps the sum within a byte.
        grain = grain * 1664525u + 1013904223u;
        const int32_t v = c[planes == 1 ? 1 : p] + int32_t(grain >> 28) - 8;
        image.Row(y)[x * planes + p] = uint8_t(std::clamp(v, 0, 255));
      }
    }
  return image;
}

Image UniformImage(int32_t w, int32_t h, int32_t planes, uint8_t level) {
  Image image(w, h, planes);
  std::fill(image.pixels.begin(), image.pixels.end(), level);
  return image;
}

// Stroke positions and scaled noise may leave the 32-bit range; going through unsigned makes the
// model wrap where signed arithmetic would be undefined.
Fixed Add(Fixed a, Fixed b) { return Fixed(uint32_t(a) + uint32_t(b)); }
Fixed Sub(Fixed a, Fixed b) { return Fixed(uint32_t(a) - uint32_t(b)); }
Fixed Times(Fixed a, uint32_t k) { return Fixed(uint32_t(a) * k); }

// ---- The effect as written, step by step, for comparison ----
//
// Bands of ten output rows whose input overlaps by length + 1 rows; three rings of
// min(2 (length + 1) + 10, H) rows, zero-filled, where row y lives in slot y mod ringRows;
// grain on a copy of each delivered row; noise times 64 in place for the differences;
// the last flow row of a band one-sided, recomputed by the next band. Strokes are held
// inside the image and then inside the delivered rows the ring still holds; the right
// and lower neighbours of a one-column or one-row field are the pixel itself.

struct RefTables {
  std::vector<int32_t> permutation;
  std::vector<Fixed> gradients;
};

// Draws from the generator as it stands.
RefTables RefNoiseTables() {
  RefTables t;
  t.permutation.resize(4096);
  for (int32_t i = 0; i < 4096; ++i) t.permutation[i] = i;
  // The partner is picked from all 4096 entries in every round, not from those still unshuffled.
  // Another shuffle would also give a permutation, but a different one, and would part from the
  // module's tables.
  for (int32_t i = 0; i < 4096; ++i) {
    int32_t j = NextRandom(generator) & 4095;
    std::swap(t.permutation[i], t.permutation[j]);
  }
  // A hash is at most 255 and a corner reads three entries from there, so the highest index used
  // is 257. All 264 draws still matter, because the grain continues from the state they leave.
  for (int32_t k = 0; k < 264; ++k) t.gradients.push_back(RandomRange(generator, -65536, 65536));
  return t;
}

Fixed RefGradientNoise(const RefTables& t, Fixed px, Fixed py, int32_t periodX, int32_t periodY) {
  int32_t ix = px >> 16;
  int32_t iy = py >> 16;
  Fixed fx = px - (ix << 16);
  Fixed fy = py - (iy << 16);
  // The right and lower lattice points wrap at the period: with periodX 4, cell 3 has point 0 as
  // its right neighbour. ix and iy themselves are used unwrapped.
  int32_t jx = (ix + 1) % periodX;
  int32_t jy = (iy + 1) % periodY;
  // The weight is 3t^2 - 2t^3, which is flat at both ends of a cell. For t = 0.5 the inner term is
  // 3 - 1 = 2, then 1, then 0.5. The nesting of the products fixes the rounding and has to stay.
  Fixed sx = FixMul(fx, FixMul(fx, 3 * 65536 - FixMul(2 * 65536, fx)));
  Fixed sy = FixMul(fy, FixMul(fy, 3 * 65536 - FixMul(2 * 65536, fy)));
  // Both coordinates are masked to 12 bits, so the xor stays within the 4096 entries; the last
  // mask reduces the result to a gradient index.
  auto hash = [&](int32_t a, int32_t b) { return t.permutation[t.permutation[a & 4095] ^ (b & 4095)] & 255; };
  // Each corner adds half of a constant gradient to the two directional products, so the noise
  // need not be 0 at lattice points.
  auto corner = [&](int32_t h, Fixed u, Fixed v) {
    return FixMul(t.gradients[h + 1], u) + FixMul(t.gradients[h + 2], v) + FixMul(t.gradients[h], 32768);
  };
  // Offsets are measured from the corner in question, hence the 65536 taken off for the right and
  // lower ones. Each product is floored on its own before the sum.
  return FixMul(FixMul(65536 - sx, 65536 - sy), corner(hash(ix, iy), fx, fy)) +
         FixMul(FixMul(sx, 65536 - sy), corner(hash(jx, iy), fx - 65536, fy)) +
         FixMul(FixMul(65536 - sx, sy), corner(hash(ix, jy), fx, fy - 65536)) +
         FixMul(FixMul(sx, sy), corner(hash(jx, jy), fx - 65536, fy - 65536));
}

// cells / size in 16.16, rounded to nearest, in integers.
Fixed RefNoiseStep(int32_t cells, int32_t size) { return Fixed((int64_t(cells) * 131072 + size) / (2 * size)); }

// Rows are addressed by their number in the filter and share slots: with 18 ring rows, row 25
// takes the place of row 7. Callers must therefore stay within the newest ringRows rows; the
// accessors do not check.
struct RefRings {
  int32_t width, height, planes, ringRows;
  std::vector<std::vector<uint8_t>> image;
  std::vector<std::vector<int32_t>> noise;
  std::vector<std::vector<int32_t>> flow;

  RefRings(int32_t w, int32_t h, int32_t p, int32_t ring)
      : width(w),
        height(h),
        planes(p),
        ringRows(ring),
        image(ring, std::vector<uint8_t>(size_t(w) * p)),
        noise(ring, std::vector<int32_t>(w)),
        flow(ring, std::vector<int32_t>(size_t(w) * 2)) {}
  uint8_t& Pixel(int32_t x, int32_t y, int32_t c) { return image[y % ringRows][x * planes + c]; }
  int32_t& Noise(int32_t x, int32_t y) { return noise[y % ringRows][x]; }
  int32_t& Flow(int32_t x, int32_t y, int32_t k) { return flow[y % ringRows][2 * x + k]; }
};

void RefFillNoise(RefRings& r, const RefTables& t, int32_t cellsX, int32_t cellsY, int32_t top, int32_t bottom) {
  Fixed stepX = RefNoiseStep(cellsX, r.width);
  Fixed stepY = RefNoiseStep(cellsY, r.height);
  // The whole-number factor makes this product exact, so starting at top gives the same y as
  // adding stepY top times. A band boundary leaves no seam in the noise.
  Fixed y = FixMul(top << 16, stepY);
  for (int32_t row = top; row < bottom; ++row) {
    Fixed x = 0;
    for (int32_t col = 0; col < r.width; ++col) {
      r.Noise(col, row) = RefGradientNoise(t, x, y, cellsX, cellsY);
      x += stepX;
    }
    y += stepY;
  }
}

// The rule: tiny vectors and those whose squares vanish become (0, 1.0), else v times
// FixRecip (VectorLength2 (v)).
FixedVector RefNormalize(FixedVector v) {
  // Both components have to be small; {31, -31} is replaced, {32, 0} goes on to the length, where
  // its square vanishes and it ends as (0, 1.0) all the same.
  if (v.x > -32 && v.x < 32 && v.y > -32 && v.y < 32) return {0, 65536};
  const Fixed length = VectorLength2(v);
  if (length == 0) return {0, 65536};
  const Fixed k = FixRecip(length);
  // Multiplying by the rounded reciprocal is part of the rule: 3.0 has the reciprocal 21845 and
  // comes out as 65535, not as 1.0.
  return {FixMul(v.x, k), FixMul(v.y, k)};
}

void RefFlow(RefRings& r, Fixed angle, int32_t top, int32_t bottom) {
  const int32_t left = 0, right = r.width;
  auto N = [&](int32_t x, int32_t y) { return r.Noise(x, y); };
  // The row above top is scaled too, since the central difference at top reads it. The loop at the
  // end of the function must cover the same rows, or the next band would find noise left 64 times
  // too large.
  for (int32_t y = std::max(top, 1) - 1; y < bottom; ++y)
    for (int32_t x = left; x < right; ++x) r.Noise(x, y) = Times(r.Noise(x, y), 64);
  for (int32_t y = top; y < bottom; ++y) {
    if (right - left == 1) {
      r.Flow(left, y, 0) = 0;
      continue;
    }
    // At the borders just one neighbour exists. Doubling that one-pixel difference matches the
    // two-pixel span of the central difference inside.
    r.Flow(left, y, 0) = Times(Sub(N(left + 1, y), N(left, y)), 2);
    r.Flow(right - 1, y, 0) = Times(Sub(N(right - 1, y), N(right - 2, y)), 2);
    for (int32_t k = left + 1; k <= right - 2; ++k) r.Flow(k, y, 0) = Sub(N(k + 1, y), N(k - 1, y));
  }
  for (int32_t x = left; x < right; ++x) {
    if (bottom - top == 1) {
      r.Flow(x, top, 1) = 0;
      continue;
    }
    r.Flow(x, top, 1) = Times(Sub(N(x, top + 1), N(x, top)), 2);
    r.Flow(x, bottom - 1, 1) = Times(Sub(N(x, bottom - 1), N(x, bottom - 2)), 2);
    // When top is above 0 the loop starts at top itself and replaces the one-sided value written
    // just before; at the first row of the field that value stays. The last row always keeps its
    // one-sided difference.
    for (int32_t k = std::max(top, 1); k <= bottom - 2; ++k) r.Flow(x, k, 1) = Sub(N(x, k + 1), N(x, k - 1));
  }
  Fixed s = FixSin(angle), c = FixCos(angle);
  for (int32_t y = top; y < bottom; ++y) {
    for (int32_t x = left; x < right; ++x) {
      const FixedVector v = RefNormalize({r.Flow(x, y, 0), r.Flow(x, y, 1)});
      r.Flow(x, y, 0) = FixMul(v.x, c) + FixMul(v.y, s);
      r.Flow(x, y, 1) = FixMul(v.y, c) - FixMul(v.x, s);
    }
  }
  for (int32_t y = std::max(top, 1) - 1; y < bottom; ++y)
    for (int32_t x = left; x < right; ++x) r.Noise(x, y) = r.Noise(x, y) >> 6;
}

struct RefKernel {
  std::vector<Fixed> raw;
  int32_t sum = 0;
  Fixed reciprocal = 0;
  std::vector<Fixed> weights;
};

RefKernel MakeRefKernel(int32_t m, int32_t oneSided) {
  RefKernel k;
  // Length 0 would lead to the reciprocal of 0; one weight of 1.0 stands for the pixel alone.
  if (m == 0) {
    k.weights = {65536};
    return k;
  }
  Fixed a = FixRecip(FixMul(m << 16, 32768));
  Fixed b = FixMul(FixRecip(FixMul(m << 16, 32768)), a);
  for (int32_t i = 0; i <= 2 * m; ++i) {
    Fixed c = (i - m) << 16;
    k.raw.push_back(FixExp(-FixMul(FixMul(c, c), b)));
  }
  // A one-sided stroke later uses the centre and the upper half, while the sum here takes the
  // lower half and the centre. The values depend on the square of c, so both halves add up to the
  // same. All 2m + 1 weights are kept in either case.
  for (int32_t i = 0; i <= (oneSided ? m : 2 * m); ++i) k.sum += k.raw[i];
  k.reciprocal = FixRecip(k.sum);
  for (Fixed e : k.raw) k.weights.push_back(FixMul(e, k.reciprocal));
  return k;
}

int32_t g_RingClamps = 0;  // strokes the ring held back, counted by the reference

// Smears rows [rowBegin, rowEnd) of the rings into out (filter coordinates).
void RefSmearRows(RefRings& r, const std::vector<Fixed>& kernel, int32_t B, int32_t oneSided, int32_t delivered,
                  int32_t rowBegin, int32_t rowEnd, Image& out) {
  const int32_t W = r.width, H = r.height, planes = r.planes;
  // The ring holds rows lo to hi: after 25 delivered rows with 18 slots these are 7 to 24.
  const int32_t lo = std::max(0, delivered - r.ringRows), hi = delivered - 1;
  std::vector<int32_t> acc(planes);
  for (int32_t i = rowBegin; i < rowEnd; ++i) {
    for (int32_t j = 0; j < W; ++j) {
      uint8_t* o = out.Row(i) + j * planes;
      if (B == 0) {
        for (int32_t c = 0; c < planes; ++c) o[c] = r.Pixel(j, i, c);
        continue;
      }
      // Sums are kept with 8 fraction bits: 255 at weight 1.0 is 65280, or 0xFF00. The centre is
      // weighted once here, so the walks start at step 1.
      for (int32_t c = 0; c < planes; ++c) acc[c] = (kernel[B] * r.Pixel(j, i, c)) >> 8;
      auto walk = [&](int32_t direction) {
        Fixed x = j << 16, y = i << 16;
        int32_t cx = j, cy = i;
        for (int32_t n = 1; n <= B; ++n) {
          int32_t t = B + direction * n;
          // The direction is read at the pixel the stroke has reached, so strokes bend with the
          // field. Positions keep their fractions from step to step, but the vector itself is not
          // interpolated.
          Fixed vx = r.Flow(cx, cy, 0), vy = r.Flow(cx, cy, 1);
          x = direction > 0 ? Add(x, vx) : Sub(x, vx);
          y = direction > 0 ? Add(y, vy) : Sub(y, vy);
          // Staying 4 units short of the last column puts cx at W - 2 with a real right neighbour.
          // The upper limit has to come before the lower one: with W = 1 it gives -4, which the
          // next test lifts to 0.
          if (x >= (W - 1) << 16) x = ((W - 1) << 16) - 4;
          if (y >= (H - 1) << 16) y = ((H - 1) << 16) - 4;
          if (x < 0) x = 0;
          if (y < 0) y = 0;
          Fixed held = y;
          // The same margin puts cy at hi - 1, so the row below it has been delivered. Rows beyond
          // hi or before lo would read a slot that holds another row of the image.
          if (hi > lo && y >= hi << 16) y = (hi << 16) - 4;
          if (y < lo << 16) y = lo << 16;
          g_RingClamps += held != y;
          cx = x >> 16;
          cy = y >> 16;
          Fixed fx = x & 0xFFFF, fy = y & 0xFFFF;
          // In a field of one column or one row there is no neighbour, and the pixel is blended
          // with itself.
          int32_t cx1 = std::min(cx + 1, W - 1), cy1 = std::min(cy + 1, H - 1);
          for (int32_t c = 0; c < planes; ++c) {
            // Columns are blended first, at 16 fraction bits cut to 8, then the two results
            // across. Since the two factors add up to 65536, the sum stays at or below 255 * 65536
            // and fits in 32 bits.
            int32_t a = (r.Pixel(cx, cy, c) * (65536 - fy) + r.Pixel(cx, cy1, c) * fy) >> 8;
            int32_t b = (r.Pixel(cx1, cy, c) * (65536 - fy) + r.Pixel(cx1, cy1, c) * fy) >> 8;
            acc[c] += FixMul(FixMul(a, 65536 - fx) + FixMul(b, fx), kernel[t]);
          }
        }
      };
      walk(1);
      if (!oneSided) walk(-1);
      for (int32_t c = 0; c < planes; ++c) o[c] = acc[c] < 0 ? 0 : acc[c] < 0xFF00 ? uint8_t(acc[c] >> 8) : 255;
    }
  }
}

Image ReferenceFlowSmear(const Image& in, const SmearSettings& s) {
  const int32_t W = in.width, H = in.height, planes = in.planes;
  // Strokes take length steps of about one row, and the blend needs one row more. The ring
  // therefore has r rows on either side of the ten being written: 18 for length 3.
  const int32_t r = s.length + 1;
  RefRings rings(W, H, planes, std::min(2 * r + 10, H));
  // The seed depends on the size alone, and the tables must be drawn before any grain, as both use
  // the same generator.
  SeedRandom(generator, W ^ H);
  const RefTables tables = RefNoiseTables();
  // Full grain is 65500, just under 1.0, so the smallest factor is 36 units and no pixel changes
  // sign.
  const Fixed amount = FixMul(655, s.grain << 16);
  const Fixed angle = FixMul(FixDiv(205887, 180 << 16), s.angle << 16);
  Image out(W, H, planes);
  int32_t outTop = 0, outBottom = std::min(10, H);
  int32_t inTop = 0, inBottom = std::min(outBottom + r, H);
  int32_t delivered = 0;
  for (;;) {
    // Near the bottom the input runs out before the output does. With H = 23 and length 3 the
    // inputs are rows 0 to 14, 14 to 23, then none, and the last band works on what the rings
    // hold.
    if (inBottom > inTop) {
      for (int32_t y = inTop; y < inBottom; ++y) {
        std::vector<uint8_t> row(in.Row(y), in.Row(y) + W * planes);
        for (int32_t x = 0; x < W; ++x) {
          // One factor is drawn per pixel and applied to all its planes, so the grain changes
          // brightness together and the draw count does not depend on planes.
          Fixed m = RandomRange(generator, -amount, amount) + 65536;
          for (int32_t c = 0; c < planes; ++c) {
            Fixed v = FixMul(row[x * planes + c] << 8, m);
            row[x * planes + c] = uint8_t(std::clamp(v, 0, 0xFF00) >> 8);
          }
        }
        for (int32_t x = 0; x < W * planes; ++x) rings.Pixel(x / planes, y, x % planes) = row[x];
      }
      delivered = inBottom;
      int32_t cellsX = std::max(2, W / (s.scale + 1)), cellsY = std::max(2, H / (s.scale + 1));
      RefFillNoise(rings, tables, cellsX, cellsY, inTop, inBottom);
      // Row inTop - 1 got a one-sided vertical difference last time, for want of the row below.
      // Starting two rows back replaces it now that this row has arrived.
      RefFlow(rings, angle, std::max(inTop - 2, 0), inBottom);
    }
    RefSmearRows(rings, MakeRefKernel(s.length, s.oneSided).weights, s.length, s.oneSided, delivered, outTop, outBottom,
                 out);
    if (H <= outBottom) break;
    outTop = outBottom;
    outBottom = std::min(outBottom + 10, H);
    inTop = inBottom;
    inBottom = std::min(outBottom + r, H);
  }
  return out;
}

// ---- The module driven as a host drives it ----

int32_t g_StopAfter = -1;  // stop requests start after this many checks; -1: never
int32_t g_StopChecks = 0;

// With g_StopAfter at 4 the first four checks return 0 and the fifth asks to stop. While it is -1
// the short circuit leaves the counter alone.
unsigned char RELIEVO_HOSTCALL StopCheck() { return g_StopAfter >= 0 && ++g_StopChecks > g_StopAfter; }

// The protocol's band schedule, as the selector handlers set the record's rectangles.
struct BandSchedule {
  HostRect filter;
  int32_t length;
  HostRect input;
  HostRect output;

  BandSchedule(const HostRect& f, int32_t len) : filter(f), length(len) {
    int32_t r = length + 1;
    output = filter;
    output.bottom = int16_t(std::min(filter.top + 10, int32_t(filter.bottom)));
    input = output;
    // The first input starts at the top of the filter, because there are no rows above the output
    // to ask for; the margin goes below it.
    input.top = int16_t(std::max(output.top - r, int32_t(filter.top)));
    input.bottom = int16_t(std::min(output.bottom + r, int32_t(filter.bottom)));
  }
  int32_t RingRows() const { return std::min(2 * (length + 1) + 10, filter.bottom - filter.top); }
  // Output moves first, as the new input bottom is derived from it. Input continues where it
  // ended, so no row is delivered twice, and it becomes empty once the filter's last row has been
  // passed on.
  bool Advance() {
    if (filter.bottom <= output.bottom) return false;
    output.top = output.bottom;
    output.bottom = int16_t(std::min(output.bottom + 10, int32_t(filter.bottom)));
    input.top = input.bottom;
    input.bottom = int16_t(std::min(output.bottom + length + 1, int32_t(filter.bottom)));
    return true;
  }
};

bool Empty(const HostRect& r) { return r.top >= r.bottom || r.left >= r.right; }

constexpr uint8_t kUntouched = 0xA5;

// A host image larger than the filter rectangle, rows padded, output guarded on both sides.
struct HostRun {
  static constexpr int32_t kLeft = 2, kTop = 3, kGuard = 64;
  // Input and output rows have different padding, 7 and 3 bytes, so mixing up the two strides
  // cannot go unnoticed.
  int32_t planes, hostWidth, hostHeight, inStride, outStride;
  HostRect filter;
  std::vector<uint8_t> input;
  std::vector<uint8_t> output;
  HostFilterRecord record;
  // Band works on this run, but Run prepares and releases smearRun. A test that points it
  // elsewhere has to prepare, step and release the run itself.
  SmearRun* run = &smearRun;

  explicit HostRun(const Image& image) : planes(image.planes) {
    hostWidth = image.width + 5;
    hostHeight = image.height + 4;
    inStride = hostWidth * planes + 7;
    outStride = hostWidth * planes + 3;
    // HostRect is filled as top, left, bottom, right. The offset of 3 rows and 2 columns exposes
    // code that takes image and filter coordinates for the same.
    filter = HostRect{int16_t(kTop), int16_t(kLeft), int16_t(kTop + image.height), int16_t(kLeft + image.width)};
    input.resize(size_t(hostHeight) * inStride);
    std::mt19937 gen(99);
    // Everything around the image is random, so a read outside the filter rectangle would show up
    // as a difference in the result.
    for (uint8_t& b : input) b = uint8_t(gen());
    for (int32_t y = 0; y < image.height; ++y)
      std::memcpy(InputAt(kTop + y, kLeft), image.Row(y), size_t(image.width) * planes);
    output.assign(size_t(kGuard) * 2 + size_t(hostHeight) * outStride, kUntouched);
    std::memset(&record, 0, sizeof record);
    record.imageWidth = int16_t(hostWidth);
    record.imageHeight = int16_t(hostHeight);
    record.planeCount = int16_t(planes);
    record.filterRect = filter;
    record.stopCheck = StopCheck;
  }
  uint8_t* InputAt(int32_t y, int32_t x) { return input.data() + size_t(y) * inStride + size_t(x) * planes; }
  uint8_t* OutputAt(int32_t y, int32_t x) {
    return output.data() + kGuard + size_t(y) * outStride + size_t(x) * planes;
  }
  int32_t Width() const { return filter.right - filter.left; }

  // Points the record at its rectangles and runs one band.
  int16_t Band(const HostRect& in, const HostRect& out, const SmearSettings& s) {
    record.inputRect = in;
    record.outputRect = out;
    // A band without new rows gets a null input pointer, and the module must then not need one.
    record.inputData = Empty(in) ? nullptr : InputAt(in.top, in.left);
    record.outputData = OutputAt(out.top, out.left);
    record.inputStride = inStride;
    record.outputStride = outStride;
    return SmearBand(&record, *run, BandSettings(s));
  }

  // Start, then continue until the schedule ends or a band fails; the rings are released.
  int16_t Run(const SmearSettings& s) {
    BandSchedule bands(filter, s.length);
    if (PrepareSmear(smearRun, Width(), filter.bottom - filter.top, bands.RingRows(), planes) != 1) return -1;
    int16_t result;
    // Advance is reached after a successful band only, so a failure code is kept and ends the
    // loop. The release comes after the loop on either outcome.
    do result = Band(bands.input, bands.output, s);
    while (result == 0 && bands.Advance());
    ReleaseSmear(smearRun);
    return result;
  }

  Image FilterOutput() {
    Image image(filter.right - filter.left, filter.bottom - filter.top, planes);
    for (int32_t y = 0; y < image.height; ++y)
      std::memcpy(image.Row(y), OutputAt(filter.top + y, filter.left), size_t(image.width) * planes);
    return image;
  }

  // Every output byte outside the filter rectangle's pixels, guards and padding included.
  bool OutsideUntouched() {
    std::vector<uint8_t> copy = output;
    // Paints the filter's own pixels in the copy with the guard value, so that one test over the
    // whole buffer is enough.
    for (int32_t y = filter.top; y < filter.bottom; ++y)
      std::memset(copy.data() + (OutputAt(y, filter.left) - output.data()), kUntouched, size_t(Width()) * planes);
    return std::all_of(copy.begin(), copy.end(), [](uint8_t b) { return b == kUntouched; });
  }
};

// Runs the module over image as a host would and checks what a host can see besides the result.
Image RunModule(const Image& image, const SmearSettings& s) {
  HostRun host(image);
  // Kept for comparison, because grain must be applied to a copy and not to the host's rows.
  const std::vector<uint8_t> inputBefore = host.input;
  EXPECT_EQ(host.Run(s), 0);
  EXPECT_TRUE(host.input == inputBefore) << "the host's input was written";
  EXPECT_TRUE(host.OutsideUntouched()) << "bytes outside the filter rectangle were written";
  return host.FilterOutput();
}

std::string Describe(const Image& image, const SmearSettings& s) {
  return "W " + std::to_string(image.width) + " H " + std::to_string(image.height) + " planes " +
         std::to_string(image.planes) + " grain " + std::to_string(s.grain) + " angle " + std::to_string(s.angle) +
         " scale " + std::to_string(s.scale) + " length " + std::to_string(s.length) + " one-sided " +
         std::to_string(s.oneSided);
}

// First differing byte, for a readable failure.
std::string FirstDifference(const Image& got, const Image& want) {
  for (size_t k = 0; k < got.pixels.size(); ++k) {
    if (got.pixels[k] != want.pixels[k]) {
      // k counts bytes: with width 5 and 3 planes, byte 20 is plane 2 of pixel 6, at x 1, y 1.
      // Both images must have the same size.
      size_t pixel = k / got.planes;
      return "first difference at x " + std::to_string(pixel % got.width) + " y " + std::to_string(pixel / got.width) +
             " plane " + std::to_string(k % got.planes) + ": " + std::to_string(got.pixels[k]) + " instead of " +
             std::to_string(want.pixels[k]);
    }
  }
  return "";
}

// The model and the module each seed their own generator, so the order of the two calls has no
// effect on the bytes compared.
void ExpectMatchesReference(const Image& image, const SmearSettings& s) {
  const Image want = ReferenceFlowSmear(image, s);
  const Image got = RunModule(image, s);
  EXPECT_TRUE(got.pixels == want.pixels) << Describe(image, s) << ": " << FirstDifference(got, want);
}

struct Size {
  int32_t width, height;
};

}  // namespace

TEST(FlowSmear, MatchesTheReferenceOnRandomImages) {
  const Size sizes[] = {
      {13, 7},   // one band
      {37, 23},  // height not a multiple of the band
      {1, 25},   // one column
      {25, 1},   // one row
      {64, 90},  // ring smaller than the image for every length
      {1, 1},   {2, 3},
  };
  // The rows pair both stroke modes with short and long strokes, with and without grain; length 0
  // leaves grain as the sole change.
  const SmearSettings settings[] = {
      {0, 0, 5, 3, 0},     {100, 90, 200, 30, 1}, {50, 45, 5, 30, 0},
      {100, 0, 200, 3, 1}, {37, 17, 12, 10, 0},   {20, 60, 50, 0, 0},
  };
  const int32_t planeCounts[] = {1, 3, 4, 2};
  uint32_t seed = 1;
  for (const Size& size : sizes)
    for (int32_t planes : planeCounts)
      for (const SmearSettings& s : settings)
        ExpectMatchesReference(RandomImage(size.width, size.height, planes, seed++), s);
}

TEST(FlowSmear, MatchesTheReferenceOnLargerImages) {
  const SmearSettings settings[] = {{10, 30, 8, 10, 0}, {0, 75, 20, 30, 1}, {60, 5, 5, 30, 0}};
  uint32_t seed = 500;
  // 131 rows against a ring of at most 72 make each slot serve several rows in turn.
  for (const SmearSettings& s : settings) ExpectMatchesReference(RandomImage(97, 131, 3, seed++), s);
}

// A picture rather than noise: smooth areas, hard edges and the bench's settings, grey and RGB.
TEST(FlowSmear, MatchesTheReferenceOnAScene) {
  const SmearSettings settings[] = {{20, 30, 50, 10, 0}, {0, 75, 8, 30, 1}, {60, 140, 12, 5, 0}};
  for (int32_t planes : {1, 3})
    for (const SmearSettings& s : settings) ExpectMatchesReference(SceneImage(150, 104, planes), s);
}

TEST(FlowSmear, FlowVectorsAreNormalisedByTheRule) {
  // Each square is floored before the sum: 255 and 250 both give 0, although together they would
  // exceed one unit. For 150.0 the length stops at 128.0 with reciprocal 512, so the result is
  // 76800, longer than 1.0.
  struct {
    FixedVector in, want;
  } cases[] = {
      {{31, -31}, {0, 65536}},  // too small to have a direction
      {{100, 0}, {0, 65536}},   // squares vanish in 16.16: no direction either
      {{255, 250}, {0, 65536}},       {{65536, 0}, {65536, 0}},
      {{0, -(3 << 16)}, {0, -65535}},  // the 16.16 reciprocal of 3.0 is 21845
      {{200 << 16, 0}, {0, 65536}},    // the squares wrap below 0
      {{150 << 16, 0}, {76800, 0}},    // squares beyond 2^30: the root stops at 32768
  };
  for (auto& c : cases) {
    FixedVector v = c.in;
    NormalizeFlowVector(v);
    EXPECT_EQ(v.x, c.want.x) << c.in.x << "," << c.in.y;
    EXPECT_EQ(v.y, c.want.y) << c.in.x << "," << c.in.y;
  }
  // Every root r and its neighbours r^2 - 1, r^2 (both exact quotients and the steps of the
  // root), extremes, and a strided sweep of both components against the rule.
  std::vector<FixedVector> inputs;
  for (int32_t r = 1; r <= 32768; ++r)
    for (int32_t d : {-1, 0, 1}) {
      const int64_t want = int64_t(r) * r + d;  // squares FixMul (x, x) + FixMul (y, y) near r^2
      // x is chosen so that x * x / 65536 lands near the wanted sum of squares, which steers the
      // length to the places where the integer root changes.
      const Fixed x = Fixed(std::min<int64_t>(int64_t(std::sqrt(double(want) * 65536.0)), INT32_MAX));
      inputs.push_back({x, 0});
      // A y of 300 adds 90000 >> 16 = 1 to the squares, so the second component takes part and the
      // first is tried with a negative sign.
      inputs.push_back({-x, 300});
    }
  const Fixed extremes[] = {INT_MIN, INT_MIN + 1, -65536, -32, -31, 0, 31, 32, 65536, INT_MAX};
  for (Fixed a : extremes)
    for (Fixed b : extremes) inputs.push_back({a, b});
  // 64-bit counters let the loops step over INT32_MAX and stop there.
  for (int64_t a = INT32_MIN; a <= INT32_MAX; a += 9999991)
    for (int64_t b = -(int64_t(1) << 24); b <= int64_t(1) << 24; b += 999983) inputs.push_back({Fixed(a), Fixed(b)});
  for (const FixedVector& in : inputs) {
    FixedVector v = in;
    NormalizeFlowVector(v);
    const FixedVector want = RefNormalize(in);
    ASSERT_TRUE(v.x == want.x && v.y == want.y) << in.x << "," << in.y;
  }
}

TEST(FlowSmear, BandScheduleFollowsTheProtocol) {
  const int32_t heights[] = {1, 7, 10, 11, 23, 90, 200};
  const int32_t lengths[] = {0, 3, 10, 30};
  for (int32_t h : heights) {
    for (int32_t length : lengths) {
      // The filter starts at row 5 and column 3, so a schedule that counts from 0 would fail. The
      // whole rectangles are compared, left and right included.
      const HostRect filter{5, 3, int16_t(5 + h), 40};
      BandSchedule want(filter, length);
      HostRect input, output;
      FirstSmearBand(filter, length, input, output);
      EXPECT_EQ(SmearRingRows(length, h), want.RingRows());
      for (;;) {
        EXPECT_EQ(std::memcmp(&input, &want.input, sizeof input), 0) << "h " << h << " length " << length;
        EXPECT_EQ(std::memcmp(&output, &want.output, sizeof output), 0) << "h " << h << " length " << length;
        // The model moves first, and NextSmearBand must give the same answer and turn the previous
        // pair of rectangles into the next one.
        bool more = want.Advance();
        ASSERT_EQ(NextSmearBand(filter, length, input, output), more);
        if (!more) break;
      }
    }
  }
}

TEST(FlowSmear, KernelSumsAndReciprocals) {
  struct Case {
    int32_t length, oneSided, sum;
    Fixed reciprocal;
  };
  const Case cases[] = {{3, 0, 174132, 24665}, {10, 0, 579186, 7415}, {30, 0, 1736190, 2473}, {30, 1, 900863, 4767}};
  for (const Case& c : cases) {
    RefKernel want = MakeRefKernel(c.length, c.oneSided);
    EXPECT_EQ(want.sum, c.sum) << "length " << c.length;
    EXPECT_EQ(want.reciprocal, c.reciprocal) << "length " << c.length;
    // The kernel belongs to the caller and goes back through FreeWorkBlock. One-sided kernels also
    // have all 2 * length + 1 entries, symmetric about the centre.
    Fixed* kernel = NewSmearKernel(c.length, c.oneSided);
    ASSERT_NE(kernel, nullptr);
    for (int32_t i = 0; i <= 2 * c.length; ++i) {
      EXPECT_EQ(kernel[i], want.weights[i]) << "length " << c.length << " entry " << i;
      EXPECT_EQ(kernel[i], kernel[2 * c.length - i]) << "length " << c.length << " entry " << i;
    }
    FreeWorkBlock(kernel);
  }
  Fixed* single = NewSmearKernel(0, 0);
  ASSERT_NE(single, nullptr);
  EXPECT_EQ(single[0], 65536);
  FreeWorkBlock(single);
}

TEST(FlowSmear, KernelWeightsStayBelowOne) {
  // The line integral computes its products in 32 and 16 bits on these bounds.
  for (int32_t length = 1; length <= kMaxSmearLength; ++length) {
    for (int32_t oneSided : {0, 1}) {
      Fixed* kernel = NewSmearKernel(length, oneSided);
      ASSERT_NE(kernel, nullptr);
      int64_t beside = 0;
      for (int32_t i = 0; i <= 2 * length; ++i) {
        EXPECT_GT(kernel[i], 0) << "length " << length << " entry " << i;
        EXPECT_LT(kernel[i], 65536) << "length " << length << " entry " << i;
        // Adds up the weights a stroke uses apart from the centre: both sides, or the upper one
        // alone.
        if (i != length && (!oneSided || i > length)) beside += kernel[i];
      }
      // 0xFF00 is the largest pixel value with 8 fraction bits. The product fits in unsigned 32
      // bits as long as beside is at most 65793, a little over 1.0; the test multiplies in 64 bits
      // so that it cannot wrap itself.
      EXPECT_LT(beside * 0xFF00, int64_t{1} << 32) << "length " << length << " one-sided " << oneSided;
      FreeWorkBlock(kernel);
    }
  }
}

// The settings end where the band code does: the longest stroke they offer, stored or
// clamped, is smeared rather than cancelled.
TEST(FlowSmear, TheLongestStrokeTheSettingsOfferIsSmeared) {
  FilterParams p;
  std::memset(&p, 0, sizeof p);
  // Far above any length offered, so the clamp has to bring it down to the high end of the
  // settings table.
  p.smearLength = 32767;
  ClampFilterParams(&p);
  EXPECT_EQ(p.smearLength, RangeOfField(&FilterParams::smearLength).high);
  const Image image = RandomImage(13, 25, 3, 61);
  const SmearSettings s{10, 20, 5, p.smearLength, 0};
  const Image out = RunModule(image, s);
  EXPECT_TRUE(out.pixels == ReferenceFlowSmear(image, s).pixels) << Describe(image, s);
}

TEST(FlowSmear, NoiseStepIsRoundedToNearest) {
  // Every cell count the settings can give, at every size.
  for (int32_t size = 1; size <= 32767; ++size) {
    int32_t last = -1;
    for (int32_t scale = 5; scale <= 200; ++scale) {
      int32_t cells = std::max(2, size / (scale + 1));
      // Neighbouring scales often give the same count: size 100 yields 2 for every scale from 33
      // on. Repeats are skipped to keep the sweep short.
      if (cells == last) continue;
      last = cells;
      ASSERT_EQ(NoiseStep(cells, size), RefNoiseStep(cells, size)) << cells << " / " << size;
    }
  }
  for (int32_t size = 1; size <= 300; ++size)
    for (int32_t cells = 1; cells <= 2 * size; ++cells)
      ASSERT_EQ(NoiseStep(cells, size), RefNoiseStep(cells, size)) << cells << " / " << size;
}

TEST(FlowSmear, NoiseTablesAndGradientNoise) {
  SmearRun run = {};
  SeedRandom(run.random, 64 ^ 40);
  ASSERT_EQ(NewNoiseTables(run), 0);
  // The next draw is compared as well as the tables, since equal tables do not prove that the
  // generator was left in the same state for the grain.
  const int32_t after = NextRandom(run.random);
  SeedRandom(generator, 64 ^ 40);
  const RefTables tables = RefNoiseTables();
  EXPECT_EQ(NextRandom(generator), after) << "the tables take 4096 + 264 draws";
  std::mt19937 gen(7);
  for (int32_t k = 0; k < 20000; ++k) {
    int32_t periodX = 2 + int32_t(gen() % 40), periodY = 2 + int32_t(gen() % 40);
    // Points reach one cell past the period, so the cell that starts at the period itself is tried
    // along with those before it.
    FixedVector p{int32_t(gen() % (uint32_t(periodX + 1) << 16)), int32_t(gen() % (uint32_t(periodY + 1) << 16))};
    ASSERT_EQ(GradientNoise(run, p, periodX, periodY), RefGradientNoise(tables, p.x, p.y, periodX, periodY))
        << p.x << ", " << p.y;
  }
  DisposeNoiseTables(run);
}

TEST(FlowSmear, GrainDrawsOncePerPixel) {
  const int32_t width = 5, rows = 3, planes = 3, skip = 4;
  std::vector<uint8_t> data(size_t(rows) * (width * planes + skip));
  std::mt19937 gen(3);
  for (uint8_t& b : data) b = uint8_t(gen());

  // Grain 0: a factor of exactly 1.0, still one draw per pixel.
  std::vector<uint8_t> copy = data;
  SeedRandom(generator, 12345);
  AddGrain(generator, copy.data(), skip, width, rows, planes, 0);
  EXPECT_TRUE(copy == data);
  const int32_t next = NextRandom(generator);
  SeedRandom(generator, 12345);
  // 15 draws for 15 pixels. A draw for each of the 45 bytes, or none at grain 0, would leave the
  // generator elsewhere.
  for (int32_t k = 0; k < width * rows; ++k) NextRandom(generator);
  EXPECT_EQ(NextRandom(generator), next);

  // Full grain, against the rule written out; the row skips stay untouched.
  const Fixed amount = FixMul(655, 100 << 16);
  std::vector<uint8_t> want = data;
  SeedRandom(generator, 777);
  for (int32_t y = 0; y < rows; ++y)
    for (int32_t x = 0; x < width; ++x) {
      Fixed m = RandomRange(generator, -amount, amount) + 65536;
      for (int32_t c = 0; c < planes; ++c) {
        uint8_t& b = want[size_t(y) * (width * planes + skip) + x * planes + c];
        // With 8 fraction bits the clamp works on the exact product: 200 times 1.5 is 76800, held
        // to 0xFF00, which is 255.
        b = uint8_t(std::clamp(FixMul(b << 8, m), 0, 0xFF00) >> 8);
      }
    }
  copy = data;
  SeedRandom(generator, 777);
  AddGrain(generator, copy.data(), skip, width, rows, planes, amount);
  EXPECT_TRUE(copy == want);
  // Guards against an AddGrain and a rule that both leave the bytes alone.
  EXPECT_FALSE(copy == data);
}

TEST(FlowSmear, FirstBandDrawsTablesThenOneFactorPerDeliveredPixel) {
  const Image image = RandomImage(9, 40, 1, 4);
  HostRun host(image);
  const SmearSettings s{0, 0, 5, 3, 0};
  BandSchedule bands(host.filter, s.length);
  ASSERT_EQ(PrepareSmear(smearRun, 9, 40, bands.RingRows(), 1), 1);
  ASSERT_EQ(host.Band(bands.input, bands.output, s), 0);
  const int32_t next = NextRandom(smearRun.random);
  ReleaseSmear(smearRun);
  SeedRandom(generator, 9 ^ 40);
  // The first input has 10 + 4 = 14 rows of 9 pixels, so 4096 + 264 + 126 = 4486 draws are skipped
  // before the comparison.
  for (int32_t k = 0; k < 4096 + 264 + 9 * (bands.input.bottom - bands.input.top); ++k) NextRandom(generator);
  EXPECT_EQ(NextRandom(generator), next);
}

TEST(FlowSmear, TwoRunsAreIdentical) {
  const Image image = RandomImage(31, 27, 3, 11);
  const SmearSettings s{50, 30, 10, 10, 0};
  const Image first = RunModule(image, s);
  const Image second = RunModule(image, s);
  EXPECT_TRUE(first.pixels == second.pixels);
}

// Two runs at once, a band of each in turn (a preview beside a host's run): each draws its
// grain from its own generator and comes out as it does alone.
TEST(FlowSmear, TwoRunsAtOnceComeOutAsAlone) {
  const Image images[2] = {RandomImage(31, 27, 3, 11), RandomImage(20, 33, 3, 5)};
  const SmearSettings s{50, 30, 10, 10, 0};
  HostRun hosts[2] = {HostRun(images[0]), HostRun(images[1])};
  SmearRun runs[2] = {};
  BandSchedule bands[2] = {BandSchedule(hosts[0].filter, s.length), BandSchedule(hosts[1].filter, s.length)};
  for (int i = 0; i < 2; ++i) {
    hosts[i].run = &runs[i];
    ASSERT_EQ(PrepareSmear(runs[i], hosts[i].Width(), images[i].height, bands[i].RingRows(), 3), 1);
  }
  bool more[2] = {true, true};
  // Heights 27 and 33 need three and four bands, so the second run also goes on after the first
  // has finished.
  while (more[0] || more[1])
    for (int i = 0; i < 2; ++i)
      if (more[i]) {
        ASSERT_EQ(hosts[i].Band(bands[i].input, bands[i].output, s), 0) << i;
        more[i] = bands[i].Advance();
      }
  for (int i = 0; i < 2; ++i) {
    ReleaseSmear(runs[i]);
    // RunModule repeats each image alone on the shared smearRun, once both interleaved runs have
    // been released.
    EXPECT_TRUE(hosts[i].FilterOutput().pixels == RunModule(images[i], s).pixels) << i;
  }
}

TEST(FlowSmear, UniformImageComesOutOneLevelLower) {
  // The normalised weights sum to a little under 1.0, on one side as on both.
  const uint8_t levels[] = {1, 128, 255};
  const int32_t lengths[] = {3, 10, 30};
  for (uint8_t level : levels)
    for (int32_t length : lengths)
      for (int32_t oneSided : {0, 1}) {
        const Image out = RunModule(UniformImage(23, 34, 3, level), SmearSettings{0, 40, 7, length, oneSided});
        // The shift by 8 drops the fraction, so a sum just under the level shows as the level
        // below: 255 becomes 254 and 1 becomes 0. Black has no level below and is checked
        // separately.
        EXPECT_TRUE(std::all_of(out.pixels.begin(), out.pixels.end(), [&](uint8_t b) { return b == level - 1; }))
            << "level " << int(level) << " length " << length << " one-sided " << oneSided;
      }
  const Image black = RunModule(UniformImage(12, 15, 1, 0), SmearSettings{0, 0, 5, 10, 0});
  EXPECT_TRUE(std::all_of(black.pixels.begin(), black.pixels.end(), [](uint8_t b) { return b == 0; }));
}

TEST(FlowSmear, LengthZeroCopiesThePixels) {
  const Image image = RandomImage(17, 26, 4, 21);
  const Image out = RunModule(image, SmearSettings{0, 45, 5, 0, 0});
  EXPECT_TRUE(out.pixels == image.pixels);
}

TEST(FlowSmear, OneColumnFlowIsVertical) {
  ASSERT_EQ(PrepareSmear(smearRun, 1, 20, 20, 1), 1);
  const HostRect rect{0, 0, 20, 1};
  FillNoiseField(smearRun, 2, 2, rect);
  // Angle 0 leaves the vectors unturned. With a single column the x difference is 0, so every
  // vector must point up or down.
  ComputeFlowField(smearRun.noise, smearRun.flow, 0, rect);
  for (int32_t y = 0; y < 20; ++y) {
    const int32_t* v = smearRun.flow->WordRow(y);
    EXPECT_EQ(v[0], 0) << "row " << y;
    EXPECT_NE(v[1], 0) << "row " << y;
  }
  ReleaseSmear(smearRun);
}

TEST(FlowSmear, StrokesStayInsideTheRowsTheRingHolds) {
  // Long vectors carry the strokes past the newest delivered row and the oldest kept one.
  const int32_t W = 8, H = 60, ring = 18, delivered = 25, length = 5;
  for (int32_t planes : {1, 3}) {
    ASSERT_EQ(PrepareSmear(smearRun, W, H, ring, planes), 1);
    RefRings rings(W, H, planes, ring);
    std::mt19937 gen(planes);
    for (int32_t slot = 0; slot < ring; ++slot) {
      uint8_t* pixels = smearRun.image->ByteRow(slot);
      int32_t* flow = smearRun.flow->WordRow(slot);
      // Module and model get the same bytes slot by slot; noise and flow computation are bypassed,
      // because normalised vectors are too short for this.
      for (int32_t k = 0; k < W * planes; ++k) rings.image[slot][k] = pixels[k] = uint8_t(gen());
      for (int32_t x = 0; x < W; ++x) {
        rings.flow[slot][2 * x] = flow[2 * x] = int32_t(gen() % 40000) - 20000;
        rings.flow[slot][2 * x + 1] = flow[2 * x + 1] = (6 << 16) + int32_t(gen() % 30000);
      }
    }
    const HostRect band{10, 0, 20, int16_t(W)};
    for (int32_t oneSided : {0, 1}) {
      std::vector<uint8_t> got(size_t(10) * W * planes + 16, kUntouched);
      // SmearRows derives the held rows from this count, which the band code would otherwise have
      // set while loading.
      smearRun.rowsLoaded = delivered;
      ASSERT_EQ(SmearRows(nullptr, smearRun, got.data(), W * planes, band, length, oneSided), 0);
      Image want(W, H, planes);
      g_RingClamps = 0;
      RefSmearRows(rings, MakeRefKernel(length, oneSided).weights, length, oneSided, delivered, 10, 20, want);
      // Shows that the limits took effect; without it the comparison could pass on strokes that
      // never left the held rows.
      EXPECT_GT(g_RingClamps, 0);
      // got holds the ten band rows alone, want the whole image, hence row 10 on that side.
      EXPECT_EQ(std::memcmp(got.data(), want.Row(10), size_t(10) * W * planes), 0) << "planes " << planes;
      EXPECT_TRUE(std::all_of(got.end() - 16, got.end(), [](uint8_t b) { return b == kUntouched; }));
    }
    ReleaseSmear(smearRun);
  }
}

TEST(FlowSmear, StopEndsTheBandBeforeTheNextRow) {
  const Image image = RandomImage(19, 30, 3, 31);
  const SmearSettings s{25, 20, 6, 8, 0};
  const Image want = ReferenceFlowSmear(image, s);
  HostRun host(image);
  // One check per row: rows 0 to 3 are written, the fifth check ends the band, and Run returns 1.
  g_StopAfter = 4;
  g_StopChecks = 0;
  EXPECT_EQ(host.Run(s), 1);
  // Reset at once, since StopCheck serves the later tests too.
  g_StopAfter = -1;
  const Image got = host.FilterOutput();
  EXPECT_EQ(std::memcmp(got.pixels.data(), want.pixels.data(), size_t(4) * 19 * 3), 0);
  for (size_t k = size_t(4) * 19 * 3; k < got.pixels.size(); ++k) ASSERT_EQ(got.pixels[k], kUntouched);
}

TEST(FlowSmear, NoMemoryForTheKernelGivesMinus108) {
  const Image image = RandomImage(12, 14, 1, 41);
  HostRun host(image);
  const SmearSettings s{0, 0, 5, 3, 0};
  BandSchedule bands(host.filter, s.length);
  ASSERT_EQ(PrepareSmear(smearRun, 12, 14, bands.RingRows(), 1), 1);
  // Set after PrepareSmear, so the buffers exist and the next allocation is the one that fails.
  // The -1 afterwards turns the failures off for the following tests.
  SetMovableFailAfter(0);
  const int16_t result = host.Band(bands.input, bands.output, s);
  SetMovableFailAfter(-1);
  EXPECT_EQ(result, -108);
  ReleaseSmear(smearRun);
  EXPECT_TRUE(std::all_of(host.output.begin(), host.output.end(), [](uint8_t b) { return b == kUntouched; }));
}

TEST(FlowSmear, PrepareFailureReleasesWhatItMade) {
  const int32_t live = LiveMovableCount();
  // Lets n allocations succeed and the next fail, with n growing until the preparation goes
  // through. Every allocation is thus the failing one once, and each time the pointers must be
  // null and the count of live blocks unchanged.
  for (int32_t n = 0;; ++n) {
    SetMovableFailAfter(n);
    const int ok = PrepareSmear(smearRun, 40, 100, 30, 3);
    SetMovableFailAfter(-1);
    if (ok) {
      EXPECT_NE(smearRun.image, nullptr);
      ReleaseSmear(smearRun);
      EXPECT_EQ(LiveMovableCount(), live);
      break;
    }
    EXPECT_EQ(smearRun.image, nullptr);
    EXPECT_EQ(smearRun.noise, nullptr);
    EXPECT_EQ(smearRun.flow, nullptr);
    EXPECT_EQ(LiveMovableCount(), live) << "after " << n << " allocations";
    ASSERT_LT(n, 100);
  }
  // A second start without a release frees the first run's buffers.
  ASSERT_EQ(PrepareSmear(smearRun, 40, 100, 30, 3), 1);
  ASSERT_EQ(PrepareSmear(smearRun, 40, 100, 30, 3), 1);
  ReleaseSmear(smearRun);
  EXPECT_EQ(LiveMovableCount(), live);
  EXPECT_EQ(PrepareSmear(smearRun, 0, 10, 10, 3), 0);
  EXPECT_EQ(PrepareSmear(smearRun, 10, 0, 10, 3), 0);
  EXPECT_EQ(PrepareSmear(smearRun, 10, 10, 10, 0), 0);
  EXPECT_EQ(LiveMovableCount(), live);
}

// One band call as the protocol makes it, to be spoiled by a case.
struct BandCall {
  HostRun& host;
  HostRect in;
  HostRect out;
  SmearSettings s;
  int32_t width;
  int32_t planes;
};

TEST(FlowSmear, RefusesBandsThatDoNotFitTheRing) {
  const Image image = RandomImage(16, 24, 3, 51);
  struct Case {
    const char* what;
    void (*spoil)(BandCall& call);
  };
  const Case cases[] = {
      {"no ring", [](BandCall&) { ReleaseSmear(smearRun); }},
      {"other plane count", [](BandCall& c) { c.planes = 4; }},
      {"other width", [](BandCall& c) { c.width = 15; }},
      {"narrower input", [](BandCall& c) { c.in.right--; }},
      {"input below the filter", [](BandCall& c) { c.in.bottom = int16_t(c.host.filter.bottom + 1); }},
      {"output left of the filter", [](BandCall& c) { c.out.left--; }},
      {"output below the filter", [](BandCall& c) { c.out.bottom = int16_t(c.host.filter.bottom + 2); }},
      {"filter changed", [](BandCall& c) { c.host.record.filterRect.bottom++; }},
      {"length beyond 30", [](BandCall& c) { c.s.length = 31; }},
      {"negative length", [](BandCall& c) { c.s.length = -1; }},
      {"negative scale", [](BandCall& c) { c.s.scale = -1; }},
  };
  // Each case gets a fresh host and ring, so what one spoils cannot reach the next. Refusal means
  // a result of 1 with neither output nor input touched.
  for (const Case& c : cases) {
    HostRun host(image);
    const std::vector<uint8_t> inputBefore = host.input;
    const SmearSettings good{10, 10, 5, 3, 0};
    BandSchedule bands(host.filter, good.length);
    ASSERT_EQ(PrepareSmear(smearRun, 16, 24, bands.RingRows(), 3), 1);
    BandCall call{host, bands.input, bands.output, good, 16, 3};
    c.spoil(call);
    host.record.inputRect = call.in;
    host.record.outputRect = call.out;
    host.record.inputData = host.InputAt(call.in.top, host.filter.left);
    host.record.outputData = host.OutputAt(call.out.top, call.out.left);
    host.record.inputStride = host.inStride;
    host.record.outputStride = host.outStride;
    host.record.planeCount = int16_t(call.planes);
    host.record.filterRect.right = int16_t(host.record.filterRect.right + call.width - 16);
    EXPECT_EQ(SmearBand(&host.record, smearRun, BandSettings(call.s)), 1) << c.what;
    // Runs after the case that has already released the ring too, so a second release must do no
    // harm.
    ReleaseSmear(smearRun);
    EXPECT_TRUE(std::all_of(host.output.begin(), host.output.end(), [](uint8_t b) { return b == kUntouched; }))
        << c.what;
    EXPECT_TRUE(host.input == inputBefore) << c.what;
  }
  HostRun host(image);
  BandSchedule bands(host.filter, 3);
  ASSERT_EQ(PrepareSmear(smearRun, 16, 24, bands.RingRows(), 3), 1);
  host.record.inputRect = bands.input;
  host.record.outputRect = bands.output;
  // The rectangles are valid here; a band that has rows to deliver but no input pointer is refused
  // all the same.
  host.record.inputData = nullptr;
  host.record.outputData = host.OutputAt(bands.output.top, bands.output.left);
  host.record.inputStride = host.inStride;
  host.record.outputStride = host.outStride;
  EXPECT_EQ(SmearBand(&host.record, smearRun, BandSettings({0, 0, 5, 3, 0})), 1)
      << "no input for a band with input rows";
  ReleaseSmear(smearRun);
}
