// Refraction: the height field bends the line of sight through tinted glass; each output
// pixel samples the work area at a displaced position.

#include <algorithm>
#include <cstring>

#include "filter/effects/effects.h"
#include "filter/effects/shading.h"
#include "platform/simd_sse2.h"

namespace {

// The highlight fades over the lowest and highest 0.01 of height.
constexpr Fixed kFadeBand = kFixedHundredth;
// A direction within this many raw units of a border's parallel never meets that border.
constexpr Fixed kParallel = 4;

enum Border { kTop, kBottom, kLeft, kRight, kBorderCount };

// ISqrt gives 0 .. 32768, so a ray's length takes one of these many values.
constexpr int32_t kRootCount = 32769;
// The exponential is never negative: a table entry holding this one is still to be taken.
constexpr Fixed kNotTaken = -1;

// What a pixel's slope and height give, whatever the image: where it samples, how much of
// each channel the glass lets through, and the highlight it adds.
struct Ray {
  Fixed dx;
  Fixed dy;
  Fixed q;  // the glass's transmission factor: channel c keeps q + (1.0 - q) x tint c
  Fixed highlight;
  bool passes;  // no displacement, no tint, no highlight: the pixel comes out as it went in
};

// How much of channel c the glass lets through along a ray of factor q.
inline Fixed Transmitted(const RefractionSetup& setup, Fixed q, int32_t c) {
  return q + FixMul(kFixedOne - q, setup.tint[c]);
}

// Once this many neighbours share one undisplaced ray, its bytes are taken from a table.
constexpr int32_t kTableRun = 32;

// An undisplaced ray maps each channel byte to one output byte: over a long run that map is
// tabled. A few tables are kept, since a row crosses the plateau and the flat outside by turns.
class ByteMaps {
 public:
  using Map = uint8_t[3][256];

  // The kept table of a ray's map, or null.
  const Map* Find(const Ray& ray) const {
    for (const Entry& e : entries_)
      if (e.ready && e.q == ray.q && e.highlight == ray.highlight) return &e.bytes;
    return nullptr;
  }

  // Tables the map of ray, whose channels let through transmit, in place of the oldest table.
  template <int32_t Planes>
  const Map* Build(const Ray& ray, const Fixed* transmit) {
    Entry& e = entries_[next_];
    next_ = (next_ + 1) % kCount;
    for (int32_t c = 0; c < Planes; ++c)
      for (int32_t v = 0; v < 256; ++v) e.bytes[c][v] = ChannelByte(FixMul(transmit[c], v << 8) + ray.highlight);
    e.ready = true;
    e.q = ray.q;
    e.highlight = ray.highlight;
    return &e.bytes;
  }

 private:
  static constexpr int32_t kCount = 4;
  struct Entry {
    bool ready = false;
    Fixed q = 0;
    Fixed highlight = 0;
    Map bytes = {};
  };
  Entry entries_[kCount];
  int32_t next_ = 0;
};

// Neighbouring pixels of a plateau or of the flat outside share one ray.
struct RayCache {
  bool valid = false;
  Fixed gx = 0;
  Fixed gy = 0;
  Fixed h = 0;
  const Ray* ray = nullptr;  // the memo's, until its next trace
  int32_t run = 0;           // pixels rendered on the ray
  ByteMaps maps;
};

// The glass's transmission factor Q depends on the ray only through the root of its
// squared length: one exponential per distinct root within a render. Without a block the
// factor is taken afresh every time, with the same result.
class AbsorptionTable {
 public:
  AbsorptionTable(Fixed absorption, Fixed perSlopeScale) : absorption_(absorption), perSlopeScale_(perSlopeScale) {
    void* block = nullptr;
    if (absorption == 0 || AllocWorkBlock(&block, kRootCount * static_cast<int32_t>(sizeof(Fixed))) != 0) return;
    byRoot_ = static_cast<Fixed*>(block);
    std::fill(byRoot_, byRoot_ + kRootCount, kNotTaken);
  }
  AbsorptionTable(const AbsorptionTable&) = delete;
  AbsorptionTable& operator=(const AbsorptionTable&) = delete;
  ~AbsorptionTable() {
    if (byRoot_) FreeWorkBlock(byRoot_);
  }

  // Q for the ray length root << 8, root in 0 .. 32768.
  Fixed FactorAt(int32_t root) {
    if (!byRoot_) return Factor(root);
    Fixed& q = byRoot_[root];
    if (q == kNotTaken) q = Factor(root);
    return q;
  }

 private:
  Fixed Factor(int32_t root) const { return FixExp(FixMul(absorption_, FixMul(root << 8, perSlopeScale_))); }

  Fixed absorption_;
  Fixed perSlopeScale_;
  Fixed* byRoot_ = nullptr;
};

// What a ray depends on beside its pixel's slope and height.
struct TraceContext {
  const RefractionSetup& setup;
  AbsorptionTable& absorption;
  Fixed perFadeBand;
  FixPower power;  // FixPow by the highlight exponent
};

// Fills ray in place, field by field: a whole Ray returned by value and copied on would be
// read back wider than it was written.
void TraceRay(const TraceContext& context, Fixed gx, Fixed gy, Fixed h, Ray& ray) {
  const RefractionSetup& setup = context.setup;
  const Fixed sx = FixMul(setup.slopeScale, gx);
  const Fixed sy = FixMul(setup.slopeScale, gy);

  Fixed highlight = 0;
  const Fixed dot = setup.light.z - FixMul(setup.light.x, sx) - FixMul(setup.light.y, sy);
  if (dot >= 0) {
    const Fixed r = FixDiv(FixMul(kFixedTwo, dot), FixMul(sx, sx) + FixMul(sy, sy) + kFixedOne) - setup.light.z;
    highlight = r <= 0 ? 0 : r > kFixedOne ? kFixedOne : context.power.OfFraction(r);
  }

  // The slope and the height, ten times over, give the bend of the line of sight.
  const Fixed slopeX = FixMul(10 << 16, sx);
  const Fixed slopeY = FixMul(10 << 16, sy);
  const Fixed depth = FixMul(10 << 16, h);
  const Fixed bend = FixDiv(FixMul(setup.ratio - kFixedOne, depth),
                            FixMul(setup.ratio, FixMul(slopeX, slopeX) + FixMul(slopeY, slopeY)) + kFixedOne);
  ray.dx = -FixMul(bend, slopeX);
  ray.dy = -FixMul(bend, slopeY);

  // Light that travels through more glass takes on more of the tint. With no absorption
  // the factor is 1.0 everywhere, so the exponential is skipped.
  ray.q = kFixedOne;
  if ((ray.dx != 0 || ray.dy != 0 || depth != 0) && setup.absorption != 0) {
    // The length is FixSqrt of the sum: ISqrt (sum) << 8.
    const int32_t root = ISqrt(FixMul(ray.dy, ray.dy) + FixMul(ray.dx, ray.dx) + FixMul(depth, depth));
    ray.q = context.absorption.FactorAt(root);
  }

  const Fixed m = kFixedOne - h < kFadeBand ? kFixedOne - h : h;
  if (m < kFadeBand) highlight = FixMul(highlight, FixMul(m, context.perFadeBand));
  ray.highlight = FixMul(setup.strength, highlight);
  ray.passes = ray.dx == 0 && ray.dy == 0 && ray.highlight == 0 && Transmitted(setup, ray.q, 0) == kFixedOne &&
               Transmitted(setup, ray.q, 1) == kFixedOne && Transmitted(setup, ray.q, 2) == kFixedOne;
}

// Rays already traced in this render, kept by slope and height: a sloped band meets the same
// values again some rows on wherever the selection edge runs straight. One slot per hash of
// the three values, taken over by the next ray that lands there; every slot holds the ray of
// its own key. Without a block every ray is traced afresh.
class RayMemo {
 public:
  // About one slot per four pixels of the work area, at most kMaxSlotBits bits of hash.
  RayMemo(const TraceContext& context, int32_t pixels) : context_(context) {
    while (slotBits_ < kMaxSlotBits && (4 << slotBits_) < pixels) ++slotBits_;
    const int32_t count = 1 << slotBits_;
    // One slot more, so that the slots can start on a boundary of their size and each sits
    // in one cache line.
    if (AllocWorkBlock(&block_, (count + 1) * static_cast<int32_t>(sizeof(Slot))) != 0) return;
    const uintptr_t start = reinterpret_cast<uintptr_t>(block_) + sizeof(Slot) - 1;
    slots_ = reinterpret_cast<Slot*>(start - start % sizeof(Slot));
    Slot flat = {};
    TraceRay(context_, 0, 0, 0, flat.ray);
    std::fill(slots_, slots_ + count, flat);
  }
  RayMemo(const RayMemo&) = delete;
  RayMemo& operator=(const RayMemo&) = delete;
  ~RayMemo() {
    if (block_) FreeWorkBlock(block_);
  }

  // The slot of a key, for Trace and Prefetch.
  uint32_t SlotOf(Fixed gx, Fixed gy, Fixed h) const {
    uint32_t k = static_cast<uint32_t>(gx) * 0x9E3779B1u ^ static_cast<uint32_t>(gy) * 0x85EBCA77u ^
                 static_cast<uint32_t>(h) * 0xC2B2AE3Du;
    k ^= k >> 15;
    return k * 0x2C1B3C6Du >> (32 - slotBits_);
  }

  // The ray of (gx, gy, h), whose slot is index; it stays until the next call.
  const Ray& Trace(Fixed gx, Fixed gy, Fixed h, uint32_t index) {
    if (!slots_) {
      TraceRay(context_, gx, gy, h, traced_);
      return traced_;
    }
    Slot& slot = slots_[index];
    if (slot.gx != gx || slot.gy != gy || slot.h != h) {
      slot.gx = gx;
      slot.gy = gy;
      slot.h = h;
      TraceRay(context_, gx, gy, h, slot.ray);
    }
    return slot.ray;
  }

  // Asks for a slot that is soon to be traced.
  void Prefetch(uint32_t index) const {
    if (slots_) __builtin_prefetch(slots_ + index);
  }

 private:
  static constexpr int32_t kMaxSlotBits = 14;
  struct Slot {
    Fixed gx;
    Fixed gy;
    Fixed h;
    Ray ray;
  };
  static_assert(sizeof(Slot) == 32);

  const TraceContext& context_;
  int32_t slotBits_ = 4;
  void* block_ = nullptr;
  Slot* slots_ = nullptr;
  Ray traced_ = {};
};

struct RenderContext {
  const RefractionSetup& setup;
  RayMemo& rays;
  const uint8_t* input;
  int32_t inputStride;
  int32_t width;
  int32_t rows;
};

// The work-area pixels as the renderer reads them; Planes is 1 or 3, and a single plane
// stands for all three channel values.
template <int32_t Planes>
struct WorkImage {
  const uint8_t* data;
  int32_t stride;
  int32_t width;
  int32_t rows;

  const uint8_t* At(int32_t x, int32_t y) const {
    return data + static_cast<ptrdiff_t>(y) * stride + static_cast<ptrdiff_t>(x) * Planes;
  }
};

// FixMul of a weight 0 .. 1.0 and a channel value 0 .. 0xFF00: the product fits 32 bits
// unsigned, so the floor is a plain shift.
inline Fixed WeighChannel(Fixed weight, Fixed value) {
  return static_cast<Fixed>(static_cast<uint32_t>(weight) * static_cast<uint32_t>(value) >> 16);
}

// Channel c at p, moved toward the pixel step bytes on by the fraction f; a zero fraction
// reads p alone. The result stays within 0 .. 0xFF00.
inline Fixed Between(const uint8_t* p, ptrdiff_t step, Fixed f, int32_t c) {
  const Fixed a = p[c] << 8;
  return f == 0 ? a : WeighChannel(kFixedOne - f, a) + WeighChannel(f, p[step + c] << 8);
}

template <int32_t Planes>
void ReadPixel(const WorkImage<Planes>& image, int32_t x, int32_t y, Fixed* s) {
  const uint8_t* p = image.At(x, y);
  for (int32_t c = 0; c < Planes; ++c) s[c] = p[c] << 8;
}

// The two neighbouring three-byte pixels at p as eight 16-bit lanes, each byte b as b << 8:
// the first pixel's channels in lanes 0 .. 2, the second's in 3 .. 5.
inline __m128i PixelPairLanes(const uint8_t* p) {
  uint32_t first;
  uint16_t rest;
  std::memcpy(&first, p, 4);
  std::memcpy(&rest, p + 4, 2);
  const __m128i bytes = _mm_insert_epi16(_mm_cvtsi32_si128(static_cast<int32_t>(first)), rest, 2);
  return _mm_unpacklo_epi8(_mm_setzero_si128(), bytes);
}

// Three channels between the four pixels at p with both fractions non-zero. Every weight
// then lies in 1 .. 65535 and every value in 0 .. 0xFF00, so each FixMul of a weight and a
// value is the high half of a 16-bit product, and each weighted sum stays within 0 .. 0xFF00.
inline void ReadBilinearThree(const uint8_t* p, int32_t stride, Fixed fx, Fixed fy, Fixed* s) {
  const __m128i across = _mm_setr_epi16(static_cast<int16_t>(kFixedOne - fx), static_cast<int16_t>(kFixedOne - fx),
                                        static_cast<int16_t>(kFixedOne - fx), static_cast<int16_t>(fx),
                                        static_cast<int16_t>(fx), static_cast<int16_t>(fx), 0, 0);
  const __m128i upper = MulHigh16(PixelPairLanes(p), across);
  const __m128i lower = MulHigh16(PixelPairLanes(p + stride), across);
  const __m128i top = _mm_add_epi16(upper, _mm_srli_si128(upper, 6));
  const __m128i bottom = _mm_add_epi16(lower, _mm_srli_si128(lower, 6));
  const __m128i v = _mm_add_epi16(MulHigh16(top, Splat16(kFixedOne - fy)), MulHigh16(bottom, Splat16(fy)));
  s[0] = _mm_extract_epi16(v, 0);
  s[1] = _mm_extract_epi16(v, 1);
  s[2] = _mm_extract_epi16(v, 2);
}

// (px, py) with 0 <= px >> 16 < width - 1 and 0 <= py >> 16 < rows - 1: along the rows first,
// then between them.
template <int32_t Planes>
void ReadBilinear(const WorkImage<Planes>& image, Fixed px, Fixed py, Fixed* s) {
  const Fixed fx = px & 0xFFFF;
  const Fixed fy = py & 0xFFFF;
  const uint8_t* p = image.At(px >> 16, py >> 16);
  if constexpr (Planes == 3) {
    if (fx != 0 && fy != 0) {
      ReadBilinearThree(p, image.stride, fx, fy, s);
      return;
    }
  }
  for (int32_t c = 0; c < Planes; ++c) {
    const Fixed top = Between(p, Planes, fx, c);
    s[c] =
        fy == 0 ? top : WeighChannel(kFixedOne - fy, top) + WeighChannel(fy, Between(p + image.stride, Planes, fx, c));
  }
}

// The ray parameter a / d (by FixDivRecip) at which the ray meets a border, taken without
// wrapping; true when it is a candidate: not near parallel, within 32 bits, not behind.
bool Crossing(Fixed a, Fixed d, Fixed& t) {
  if (d >= -kParallel && d <= kParallel) return false;
  const int64_t exact = static_cast<int64_t>(a) * FixRecip(d) >> 16;
  if (exact < INT32_MIN || exact > INT32_MAX) return false;
  t = static_cast<Fixed>(exact);
  return t >= 0;
}

// A crossing on a border, kept inside it so that both interpolated pixels exist.
inline Fixed KeepOnBorder(Fixed v, Fixed last) { return v < 0 ? 0 : v >= last ? last - 4 : v; }

// A sample outside the work area: the ray from (x, y) is cut where it first leaves.
template <int32_t Planes>
void ReadAtBorder(const WorkImage<Planes>& image, int32_t x, int32_t y, Fixed dx, Fixed dy, Fixed* s) {
  const Fixed ox = x << 16;
  const Fixed oy = y << 16;
  const Fixed lastX = (image.width - 1) << 16;
  const Fixed lastY = (image.rows - 1) << 16;
  Fixed t[kBorderCount] = {};
  bool crosses[kBorderCount];
  crosses[kTop] = Crossing(-oy, dy, t[kTop]);
  crosses[kBottom] = Crossing(lastY - oy, dy, t[kBottom]);
  crosses[kLeft] = Crossing(-ox, dx, t[kLeft]);
  crosses[kRight] = Crossing(lastX - ox, dx, t[kRight]);
  // Start at the last candidate, move to any strictly nearer one in border order.
  int32_t chosen = kBorderCount - 1;
  while (chosen >= 0 && !crosses[chosen]) --chosen;
  if (chosen < 0) {
    // No border qualifies: the nearest point of the work area.
    const Fixed px = std::clamp(ox + dx, 0, lastX);
    const Fixed py = std::clamp(oy + dy, 0, lastY);
    if (px == lastX || py == lastY)
      ReadPixel(image, px >> 16, py >> 16, s);
    else
      ReadBilinear(image, px, py, s);
    return;
  }
  for (int32_t b = 0; b < kBorderCount; ++b)
    if (crosses[b] && t[b] < t[chosen]) chosen = b;

  if (chosen == kTop || chosen == kBottom) {
    const Fixed cx = KeepOnBorder(ox + FixMul(t[chosen], dx), lastX);
    const uint8_t* p = image.At(cx >> 16, chosen == kTop ? 0 : image.rows - 1);
    for (int32_t c = 0; c < Planes; ++c) s[c] = Between(p, Planes, cx & 0xFFFF, c);
  } else {
    const Fixed cy = KeepOnBorder(oy + FixMul(t[chosen], dy), lastY);
    const uint8_t* p = image.At(chosen == kLeft ? 0 : image.width - 1, cy >> 16);
    for (int32_t c = 0; c < Planes; ++c) s[c] = Between(p, image.stride, cy & 0xFFFF, c);
  }
}

template <int32_t Planes>
void ReadSample(const WorkImage<Planes>& image, int32_t x, int32_t y, Fixed dx, Fixed dy, Fixed* s) {
  const Fixed px = (x << 16) + dx;
  const Fixed py = (y << 16) + dy;
  const int32_t hx = px >> 16;
  const int32_t hy = py >> 16;
  const bool columnInside = hx >= 0 && hx < image.width;
  const bool rowInside = hy >= 0 && hy < image.rows;
  if (columnInside && rowInside && hx < image.width - 1 && hy < image.rows - 1)
    ReadBilinear(image, px, py, s);
  else if ((hx == image.width - 1 && rowInside) || (hy == image.rows - 1 && columnInside))
    ReadPixel(image, hx, hy, s);  // on the last column or row: the pixel itself
  else
    ReadAtBorder(image, x, y, dx, dy, s);
}

// Pixels x0 .. x1 - 1 of row y, all on the cache's ray.
template <int32_t Planes>
void RenderSpan(const RenderContext& context, const WorkImage<Planes>& image, RayCache& cache, int32_t x0, int32_t x1,
                int32_t y, uint8_t* output) {
  const Ray& ray = *cache.ray;
  const int32_t count = x1 - x0;
  const uint8_t* in = image.At(x0, y);
  uint8_t* out = output + x0 * Planes;
  const int32_t before = cache.run;
  cache.run += count;
  if (ray.passes) {
    std::copy_n(in, count * Planes, out);
    return;
  }
  Fixed transmit[Planes];
  for (int32_t c = 0; c < Planes; ++c) transmit[c] = Transmitted(context.setup, ray.q, c);
  Fixed s[Planes];
  if (ray.dx == 0 && ray.dy == 0) {
    // Undisplaced: the pixel itself, on the last row and column too.
    const ByteMaps::Map* map = cache.maps.Find(ray);
    if (!map && before + count > kTableRun) map = cache.maps.Build<Planes>(ray, transmit);
    if (map) {
      for (int32_t i = 0; i < count * Planes; i += Planes)
        for (int32_t c = 0; c < Planes; ++c) out[i + c] = (*map)[c][in[i + c]];
      return;
    }
    for (int32_t x = x0; x < x1; ++x, out += Planes) {
      ReadPixel(image, x, y, s);
      for (int32_t c = 0; c < Planes; ++c) out[c] = ChannelByte(FixMul(transmit[c], s[c]) + ray.highlight);
    }
    return;
  }
  for (int32_t x = x0; x < x1; ++x, out += Planes) {
    ReadSample(image, x, y, ray.dx, ray.dy, s);
    for (int32_t c = 0; c < Planes; ++c) out[c] = ChannelByte(FixMul(transmit[c], s[c]) + ray.highlight);
  }
}

// True when inner column c has slope (gx, gy) and height h; the slopes are ForEachGradient's.
inline bool SameRayAt(const int32_t* row, const int32_t* above, const int32_t* below, int32_t rowScale, int32_t c,
                      Fixed gx, Fixed gy, Fixed h) {
  return row[c] == h && row[c + 1] - row[c - 1] == gx && rowScale * (below[c] - above[c]) == gy;
}

// The first inner column after x (1 <= x < last, x matching) whose slope or height is not
// (gx, gy, h), or last; four columns at a time while they all match.
int32_t SpanEnd(const int32_t* row, const int32_t* above, const int32_t* below, int32_t rowScale, int32_t x,
                int32_t last, Fixed gx, Fixed gy, Fixed h) {
  ++x;
  const __m128i wantH = _mm_set1_epi32(h);
  const __m128i wantGx = _mm_set1_epi32(gx);
  const __m128i wantGy = _mm_set1_epi32(gy);
  for (; x + 4 <= last; x += 4) {
    __m128i dy = _mm_sub_epi32(Load4x32(below + x), Load4x32(above + x));
    if (rowScale == 2) dy = _mm_add_epi32(dy, dy);
    const __m128i dx = _mm_sub_epi32(Load4x32(row + x + 1), Load4x32(row + x - 1));
    const __m128i sameSlope = _mm_and_si128(_mm_cmpeq_epi32(dx, wantGx), _mm_cmpeq_epi32(dy, wantGy));
    const __m128i same = _mm_and_si128(sameSlope, _mm_cmpeq_epi32(Load4x32(row + x), wantH));
    const int32_t mask = _mm_movemask_epi8(same);
    if (mask != 0xFFFF) return x + (__builtin_ctz(static_cast<uint32_t>(~mask)) >> 2);
  }
  while (x < last && SameRayAt(row, above, below, rowScale, x, gx, gy, h)) ++x;
  return x;
}

// The gradient is ForEachGradient's: central differences inside, one-sided and doubled at
// the field's first and last row and column. A pixel starts a span of the inner columns
// after it that share its slope and height, and so its ray.
template <int32_t Planes>
void RenderRow(const RenderContext& context, const WorkField& heights, int32_t y, uint8_t* output, RayCache& cache) {
  const WorkImage<Planes> image = {context.input, context.inputStride, context.width, context.rows};
  const int32_t rows = heights.rows;
  const int32_t* row = heights.WordRow(y);
  const int32_t* above = heights.WordRow(y > 0 ? y - 1 : y);
  const int32_t* below = heights.WordRow(y < rows - 1 ? y + 1 : y);
  const int32_t rowScale = (y == 0 || y == rows - 1) ? 2 : 1;
  const int32_t last = heights.width - 1;
  // The slot of column slotX's ray, taken when it was prefetched.
  int32_t slotX = -1;
  uint32_t slot = 0;
  for (int32_t x = 0; x <= last;) {
    const int32_t left = x > 0 ? x - 1 : 0;
    const int32_t right = x < last ? x + 1 : last;
    const int32_t columnScale = (x == 0 || x == last) ? 2 : 1;
    const Fixed gx = columnScale * (row[right] - row[left]);
    const Fixed gy = rowScale * (below[x] - above[x]);
    const Fixed h = row[x];
    if (!cache.valid || cache.gx != gx || cache.gy != gy || cache.h != h) {
      cache.valid = true;
      cache.gx = gx;
      cache.gy = gy;
      cache.h = h;
      cache.ray = &context.rays.Trace(gx, gy, h, x == slotX ? slot : context.rays.SlotOf(gx, gy, h));
      cache.run = 0;
    }
    // Within a sloped band the next column is already another ray.
    const int32_t next = x + 1;
    const int32_t end = x > 0 && next < last && SameRayAt(row, above, below, rowScale, next, gx, gy, h)
                            ? SpanEnd(row, above, below, rowScale, next, last, gx, gy, h)
                            : next;
    if (end < last) {
      // Column end is inner: its key is the one the next pass of the loop takes.
      slotX = end;
      slot = context.rays.SlotOf(row[end + 1] - row[end - 1], rowScale * (below[end] - above[end]), row[end]);
      context.rays.Prefetch(slot);
    }
    RenderSpan(context, image, cache, x, end, y, output);
    x = end;
  }
}

// A work area one pixel wide or high bends nothing: the row passes unchanged.
template <int32_t Planes>
void CopyRow(const RenderContext& context, const WorkField&, int32_t y, uint8_t* output, RayCache&) {
  const uint8_t* input = context.input + static_cast<ptrdiff_t>(y) * context.inputStride;
  std::copy(input, input + context.width * Planes, output);
}

using RowRenderer = void (*)(const RenderContext&, const WorkField&, int32_t, uint8_t*, RayCache&);

// Only one- and three-plane images are written.
RowRenderer RendererFor(int32_t planes, bool tiny) {
  switch (planes) {
    case 1: return tiny ? CopyRow<1> : RenderRow<1>;
    case 3: return tiny ? CopyRow<3> : RenderRow<3>;
    default: return nullptr;
  }
}

// Result 0, or 5 when the user stops; the rows done so far stay in the output.
int16_t RefractRows(HostFilterRecord* record, HeightFieldRun& run, const RefractionSetup& setup,
                    const WorkField& heights, const uint8_t* input, int32_t planes, int32_t inputStride,
                    uint8_t* output, int32_t outputSkip) {
  AbsorptionTable absorption(setup.absorption, FixRecip(setup.slopeScale));
  const TraceContext trace = {
      .setup = setup, .absorption = absorption, .perFadeBand = FixRecip(kFadeBand), .power = FixPower(setup.exponent)};
  RayMemo rays(trace, heights.width * heights.rows);
  const RenderContext context = {.setup = setup,
                                 .rays = rays,
                                 .input = input,
                                 .inputStride = inputStride,
                                 .width = heights.width,
                                 .rows = heights.rows};
  const RowRenderer render = RendererFor(planes, heights.width < 2 || heights.rows < 2);
  const ptrdiff_t rowStep = static_cast<ptrdiff_t>(heights.width) * planes + outputSkip;
  RayCache cache;
  for (int32_t y = 0; y < heights.rows; ++y, output += rowStep) {
    if (HostStopRequested(record)) return ResultStopped;
    run.progressDone += 1;
    HostReportProgress(record, run.progressDone, run.progressTotal);
    if (render) render(context, heights, y, output, cache);
  }
  return ResultOk;
}

}  // namespace

RefractionSetup DeriveRefraction(const FilterParams* params, const Fixed* tint) {
  RefractionSetup setup;
  setup.strength = HighlightStrength(params);
  setup.exponent = HighlightExponent(params);
  setup.ratio = FixMul(kFixedHundredth, (100 << 16) - FixMul(kFixedNinetyEightHundredths, params->refraction << 16));
  setup.slopeScale = FixMul(params->reliefWidth << 16, kFixedFifth);
  const Fixed g = FixMul(kFixedHundredth, params->absorption << 16);
  setup.absorption = FixMul(kFixedMinusHalf, FixMul(g + kFixedOne, g + kFixedOne) - kFixedOne);
  LightVector(params->lightElevation, params->lightAzimuth, setup.light);
  std::copy(tint, tint + 3, setup.tint);
  return setup;
}

void SampleRefracted(const uint8_t* input, int32_t planes, int32_t stride, int32_t width, int32_t rows, int32_t x,
                     int32_t y, Fixed dx, Fixed dy, Fixed* s) {
  if (planes == 3)
    ReadSample(WorkImage<3>{input, stride, width, rows}, x, y, dx, dy, s);
  else if (planes == 1)
    ReadSample(WorkImage<1>{input, stride, width, rows}, x, y, dx, dy, s);
}

int16_t RenderRefraction(HostFilterRecord* record, HeightFieldRun& run, const FilterParams* params) {
  const WorkField* heights = run.heightField;
  if (!heights) return ResultOk;
  const RefractionSetup setup = DeriveRefraction(params, run.tint);
  const int32_t planes = record->planeCount;
  return RefractRows(record, run, setup, *heights, record->inputData, planes, record->inputStride, record->outputData,
                     record->outputStride - heights->width * planes);
}
