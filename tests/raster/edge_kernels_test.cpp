/*
 * Checks the bit-row kernels against a slow model that decides one output pixel at a time. The
 * table gives each kernel its pixel rule, and whether it reads aligned or shifted rows and
 * overwrites or ORs its output. Random rows go through the kernel, then the model recomputes the
 * result from the same rows and a copy of the output made before the call. Small cases worked by
 * hand follow.
 */
#include "raster/edge_kernels.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/raster/raster_test_support.h"

namespace {

// Outline sets a clear pixel with a set pixel among its eight neighbours; Edge sets a pixel that
// differs from at least one of the eight. PairEdge looks only at the next pixel in its row and the
// two at the same places in the first row, so the third row plays no part.
enum class Kind { Outline, Edge, PairEdge };
struct Entry {
  const char* name;
  void (*kernel)(BitKernelRows*, int32_t);
  Kind kind;
  bool aligned, orInto;
};
const Entry kKernels[] = {
    {"OutlineShifted", OutlineShifted, Kind::Outline, false, false},
    {"OutlineShiftedOr", OutlineShiftedOr, Kind::Outline, false, true},
    {"OutlineAligned", OutlineAligned, Kind::Outline, true, false},
    {"OutlineAlignedOr", OutlineAlignedOr, Kind::Outline, true, true},
    {"OutlineShiftedB", OutlineShiftedB, Kind::Outline, false, false},
    {"OutlineShiftedOrB", OutlineShiftedOrB, Kind::Outline, false, true},
    {"OutlineAlignedB", OutlineAlignedB, Kind::Outline, true, false},
    {"OutlineAlignedOrB", OutlineAlignedOrB, Kind::Outline, true, true},
    {"EdgeShifted", EdgeShifted, Kind::Edge, false, false},
    {"EdgeShiftedOr", EdgeShiftedOr, Kind::Edge, false, true},
    {"EdgeAligned", EdgeAligned, Kind::Edge, true, false},
    {"EdgeAlignedOr", EdgeAlignedOr, Kind::Edge, true, true},
    {"PairEdgeShifted", PairEdgeShifted, Kind::PairEdge, false, false},
    {"PairEdgeShiftedOr", PairEdgeShiftedOr, Kind::PairEdge, false, true},
    {"PairEdgeAligned", PairEdgeAligned, Kind::PairEdge, true, false},
    {"PairEdgeAlignedOr", PairEdgeAlignedOr, Kind::PairEdge, true, true},
};

bool BitAt(const std::vector<uint8_t>& row, int64_t bit) { return bit >= 0 && (row[bit / 8] >> (7 - bit % 8)) & 1; }

// Pixel x of the current byte i (x counted from its most significant bit, -1 the pixel
// before it): an aligned row reads the byte before; a shifted row at offset o sees
// nothing before its current byte.
bool Pixel(const std::vector<uint8_t>& row, bool aligned, int32_t o, int32_t i, int32_t x) {
  if (aligned) return BitAt(row, 8 * (i + 1) + x);
  return x >= 0 && BitAt(row, 8 * i + x);
}

uint8_t ModelByte(const Entry& e, const std::vector<uint8_t> (&rows)[3], int32_t o, int32_t i) {
  uint8_t out = 0;
  for (int32_t k = 0; k < 8; ++k) {
    // Bit k counts from the low end, so k = 7 is the leftmost pixel. At o = 3 the byte covers x =
    // 3 to 10, its last three pixels coming from the next source byte.
    int32_t x = (e.aligned ? 0 : o) + 7 - k;
    auto p = [&](int32_t r, int32_t dx) { return Pixel(rows[r], e.aligned, o, i, x + dx); };
    bool c = p(1, 0), set;
    if (e.kind == Kind::PairEdge) {
      set = p(0, 0) != c || p(1, 1) != c || p(0, 1) != c;
    } else {
      bool n[8] = {p(0, -1), p(0, 0), p(0, 1), p(1, -1), p(1, 1), p(2, -1), p(2, 0), p(2, 1)};
      set = false;
      for (bool v : n) set = set || (e.kind == Kind::Outline ? v : v != c);
      if (e.kind == Kind::Outline) set = set && !c;
    }
    if (set) out |= static_cast<uint8_t>(1 << k);
  }
  return out;
}

TEST(EdgeKernels, AgreeWithThePixelRules) {
  TestRandom random(12);
  for (const Entry& e : kKernels) {
    for (int32_t trial = 0; trial < 400; ++trial) {
      const int32_t count = random.Range(1, 9), o = e.aligned ? 0 : random.Range(0, 7);
      std::vector<uint8_t> rows[3];
      for (auto& r : rows) {
        // An aligned row has one byte before and one after the current ones; a shifted row runs
        // one byte past them.
        r.resize(count + 2);
        // On solid rows at o = 0 a shifted Edge kernel gives 0x80 before masking, since the pixel
        // left of the current byte counts as clear.
        for (auto& b : r) b = trial % 5 == 0 ? 0xFF : random.Byte() & random.Byte();
      }
      std::vector<uint8_t> out(count), before;
      random.Fill(out.data(), out.size());
      before = out;
      BitKernelRows k{rows[0].data(),
                      rows[1].data(),
                      rows[2].data(),
                      out.data(),
                      static_cast<uint8_t>(o + 1),
                      static_cast<uint8_t>(7 - o),
                      random.Byte(),
                      random.Byte()};
      // Copied before the call, since the kernel gets k by pointer and could change it.
      const uint8_t first = k.firstMask, last = k.lastMask;
      e.kernel(&k, count);
      ASSERT_EQ(k.output, out.data() + count) << e.name;
      ASSERT_EQ(k.rowA, rows[0].data() + count) << e.name;
      for (int32_t i = 0; i < count; ++i) {
        // With a single byte the first mask alone applies.
        uint8_t mask = i == 0 ? first : i == count - 1 ? last : 0xFF;
        uint8_t r = ModelByte(e, rows, o, i) & mask;
        uint8_t expected = e.orInto ? (before[i] | r) : (r | (before[i] & ~mask));
        ASSERT_EQ(out[i], expected) << e.name << " trial " << trial << " byte " << i;
      }
    }
  }
}

TEST(EdgeKernels, NamedCases) {
  // One set pixel in the middle of row B: its outline is the two horizontal neighbours.
  std::vector<uint8_t> a = {0, 0, 0}, b = {0, 0x10, 0}, c = {0, 0, 0};
  uint8_t out = 0;
  BitKernelRows k{a.data(), b.data(), c.data(), &out, 0, 0, 0xFF, 0xFF};
  OutlineAligned(&k, 1);
  EXPECT_EQ(out, 0x28);
  // The same pixel in all three rows changes nothing: a set centre is not outlined, and pixels 2
  // and 4 (0x20 and 0x08) already had a set neighbour.
  a = b;
  c = b;
  out = 0;
  // Built anew because the call moved the pointers on.
  k = {a.data(), b.data(), c.data(), &out, 0, 0, 0xFF, 0xFF};
  OutlineAligned(&k, 1);
  EXPECT_EQ(out, 0x28);
  // Edges of uniform neighbourhoods are 0; a first mask of 0x0F keeps the high bits.
  std::vector<uint8_t> full = {0xFF, 0xFF, 0xFF};
  out = 0xA0;
  k = {full.data(), full.data(), full.data(), &out, 0, 0, 0x0F, 0xFF};
  EdgeAligned(&k, 1);
  EXPECT_EQ(out, 0xA0);
  std::vector<uint8_t> empty = {0, 0, 0};
  // The low nibble lies inside the mask and is overwritten with 0.
  out = 0xA5;
  k = {empty.data(), empty.data(), empty.data(), &out, 0, 0, 0x0F, 0xFF};
  EdgeAligned(&k, 1);
  EXPECT_EQ(out, 0xA0);
}

}  // namespace
