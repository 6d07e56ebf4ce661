/*
 * Feeds fixed rectangles, flags and byte buffers to the kit's layout and colour functions and
 * compares the results with exact numbers, without creating a window. Frames and glyphs come back
 * as lists of fills or rectangles whose order is part of what is checked. Small helpers build the
 * inputs: one packs a fill, one collects arrow lines, and one assembles a DIB that the recolouring
 * tests then damage one field at a time.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "controls/kit_geometry.h"
#include "controls/sys_color_map.h"
#include "platform/display_info.h"

namespace {

using R = FrameRole;
// A fill holds position and size, while a KitRect holds left, top, right and bottom. F(18, 1, 1,
// 8) therefore covers column 18, rows 1 to 8.
KitFill F(int x, int y, int cx, int cy, FrameRole role) { return {x, y, cx, cy, static_cast<uint8_t>(role)}; }

// The list order matters when fills are painted in turn. The inner face lines reach (18, 1) and
// (1, 8), which the dark lines then cover. The outer light lines stop one pixel short and leave
// (19, 0) and (0, 9) to the frame. Two bevel pixels per side turn 20 x 10 into the content {2, 2,
// 18, 8}.
TEST(ButtonFrame, RaisedBevelOfAPlainButton) {
  const FrameLayout l = LayoutButtonFrame({0, 0, 20, 10}, 0);
  const std::vector<KitFill> expected = {F(0, 0, 20, 10, R::Face), F(0, 0, 1, 9, R::Light), F(0, 0, 19, 1, R::Light),
                                         F(1, 1, 1, 8, R::Face),   F(1, 1, 18, 1, R::Face), F(19, 0, 1, 10, R::Frame),
                                         F(0, 9, 20, 1, R::Frame), F(18, 1, 1, 8, R::Dark), F(1, 8, 18, 1, R::Dark)};
  ASSERT_EQ(l.count, static_cast<int>(expected.size()));
  for (int i = 0; i < l.count; ++i) EXPECT_EQ(l.fills[i], expected[i]) << i;
  EXPECT_EQ(l.content, (KitRect{2, 2, 18, 8}));
}

TEST(ButtonFrame, SunkBevelMovesTheContent) {
  // Either flag alone gives the sunk look: the geometry of the fills stays and their roles change.
  // The content keeps its 16 x 6 size and moves one pixel right and down from the plain button's
  // {2, 2, 18, 8}.
  for (uint32_t flags : {0x1u, 0x2u}) {
    const FrameLayout l = LayoutButtonFrame({0, 0, 20, 10}, flags);
    EXPECT_EQ(l.content, (KitRect{3, 3, 19, 9}));
    EXPECT_EQ(l.fills[1], F(0, 0, 1, 9, R::Frame));
    EXPECT_EQ(l.fills[3], F(1, 1, 1, 8, R::Dark));
    EXPECT_EQ(l.fills[5], F(19, 0, 1, 10, R::Light));
    EXPECT_EQ(l.fills[7], F(18, 1, 1, 8, R::Face));
  }
}

TEST(ButtonFrame, BlackFrameWithRoundAndSquareCorners) {
  // 0x40 adds a one-pixel frame, so the content loses one more pixel per side than a plain
  // button's. With rounded corners the top line runs from x = 1 for 18 pixels and skips both
  // corner pixels; adding 0x20 makes it span the full 20.
  const FrameLayout round = LayoutButtonFrame({0, 0, 20, 10}, 0x40);
  EXPECT_EQ(round.fills[1], F(1, 0, 18, 1, R::Frame));
  EXPECT_EQ(round.fills[3], F(0, 1, 1, 8, R::Frame));
  EXPECT_EQ(round.content, (KitRect{3, 3, 17, 7}));
  const FrameLayout square = LayoutButtonFrame({0, 0, 20, 10}, 0x60);
  EXPECT_EQ(square.fills[1], F(0, 0, 20, 1, R::Frame));
  EXPECT_EQ(square.fills[4], F(19, 0, 1, 10, R::Frame));
}

TEST(ButtonFrame, DisabledAndPressedIsDrawnChecked) {
  // 0x5 is 0x1 with the disabled bit 0x4. Normalizing trades 0x1 for 0x2 and keeps 0x4, giving
  // 0x6, while 0x1 alone passes unchanged. The order of calls matters below: the dark face depends
  // on 0x1, so the normalized value no longer gets it. Bit 0x10 or a false second argument also
  // turns it off.
  EXPECT_EQ(NormalizeDrawFlags(0x5), 0x6u);
  EXPECT_EQ(NormalizeDrawFlags(0x1), 0x1u);
  EXPECT_FALSE(FrameUsesDarkFace(NormalizeDrawFlags(0x5), true));
  EXPECT_TRUE(FrameUsesDarkFace(0x1, true));
  EXPECT_FALSE(FrameUsesDarkFace(0x11, true));
  EXPECT_FALSE(FrameUsesDarkFace(0x1, false));
}

// Returns just the rectangles that the layout reports as written. A count of 0 becomes an empty
// vector, and the count must stay within the 64 slots.
std::vector<KitRect> Arrow(KitRect box, uint32_t flags, int base) {
  KitRect lines[64];
  const int n = LayoutArrowGlyph(box, flags, base, lines, 64);
  return {lines, lines + n};
}

TEST(ArrowGlyph, DownArrowOfANineByNineBox) {
  // Three one-row lines of widths 5, 3 and 1, centred on column 4 of the columns 0 to 8. Rows 3 to
  // 5 are likewise centred on row 4.
  const std::vector<KitRect> expected = {{2, 3, 7, 4}, {3, 4, 6, 5}, {4, 5, 5, 6}};
  EXPECT_EQ(Arrow({0, 0, 9, 9}, 0x200, 9), expected);
}

TEST(ArrowGlyph, EachDirectionPointsItsWay) {
  // Up: the one-pixel line first, at the top.
  const std::vector<KitRect> up = Arrow({0, 0, 9, 9}, 0x800, 9);
  ASSERT_EQ(up.size(), 3u);
  EXPECT_EQ(up.front().Width(), 1);
  EXPECT_LT(up.front().top, up.back().top);
  // Right: columns growing shorter to the right.
  const std::vector<KitRect> right = Arrow({0, 0, 9, 9}, 0x100, 9);
  ASSERT_EQ(right.size(), 3u);
  for (const KitRect& r : right) EXPECT_EQ(r.Width(), 1);
  EXPECT_GT(right.front().Height(), right.back().Height());
  EXPECT_LT(right.front().left, right.back().left);
  const std::vector<KitRect> left = Arrow({0, 0, 9, 9}, 0x400, 9);
  ASSERT_EQ(left.size(), 3u);
  EXPECT_LT(left.front().Height(), left.back().Height());
}

TEST(ArrowGlyph, NothingForOtherCodesOrTinyBoxes) {
  // The direction is matched as a whole code, not bit by bit: 0x300 combines the right and down
  // values, yet draws neither.
  EXPECT_TRUE(Arrow({0, 0, 9, 9}, 0x300, 9).empty());
  EXPECT_TRUE(Arrow({0, 0, 9, 9}, 0, 9).empty());
  EXPECT_TRUE(Arrow({0, 0, 1, 9}, 0x200, 20).empty());
}

TEST(TriangleGlyph, CodesFillTheirCorner) {
  KitFill fills[64];
  // Code 16: outer columns grow from the bottom-left; the inner ones follow.
  const int n = LayoutTriangleGlyph({0, 0, 6, 6}, 0x1000, fills, 64);
  // Six outer columns with role 0 come first, then four inner ones with role 1. Outer column i
  // starts at y = 6 - i and is i + 1 high, so each checked one ends at y = 7: 6 + 1 for the first,
  // 1 + 6 for the last.
  ASSERT_EQ(n, 6 + 4);
  EXPECT_EQ(fills[0], (KitFill{0, 6, 1, 1, 0}));
  EXPECT_EQ(fills[5], (KitFill{5, 1, 1, 6, 0}));
  // The first inner column has height 0 but still takes a slot, so callers must accept empty fills
  // within the count.
  EXPECT_EQ(fills[6], (KitFill{1, 6, 1, 0, 1}));
  // Code 1 with the disabled flag keeps the inner fills at the outer's top (e = 0).
  const int m = LayoutTriangleGlyph({0, 0, 6, 6}, 0x104, fills, 64);
  ASSERT_EQ(m, 3 + 2);
  EXPECT_EQ(fills[3], (KitFill{1, 0, 2, 4, 1}));
  EXPECT_EQ(LayoutTriangleGlyph({0, 0, 6, 6}, 0x300, fills, 64), 0);
}

TEST(CornerGlyph, BoxFollowsTheLineHeight) {
  // s = 2 x 13 / 3 = 8 (even); m = 28; 4s/3 = 10 < 28: d = min(8/3, 1) = 1.
  EXPECT_EQ(CornerGlyphBox({0, 0, 30, 30}, 13), (KitRect{21, 21, 29, 29}));
  // A small content takes m as the size and the corner one pixel in.
  EXPECT_EQ(CornerGlyphBox({0, 0, 10, 10}, 13), (KitRect{1, 1, 9, 9}));
}

TEST(ButtonBitmap, DoubledOnlyWhenTwiceTheSizeFits) {
  // Doubling needs both 2 x 16 = 32 and 2 x 12 = 24 to fit, and an exact fit counts. One pixel
  // less in either direction keeps the original size. The bitmap is then centred with the half
  // pixel dropped: (31 - 16) / 2 = 7 and (24 - 12) / 2 = 6.
  const BitmapPlacement exact = PlaceButtonBitmap({0, 0, 32, 24}, 16, 12);
  EXPECT_TRUE(exact.doubled);
  EXPECT_EQ(exact.cx, 32);
  EXPECT_EQ(exact.offsetX, 0);
  const BitmapPlacement narrow = PlaceButtonBitmap({0, 0, 31, 24}, 16, 12);
  EXPECT_FALSE(narrow.doubled);
  EXPECT_EQ(narrow.offsetX, 7);
  EXPECT_EQ(narrow.offsetY, 6);
  EXPECT_FALSE(PlaceButtonBitmap({0, 0, 32, 23}, 16, 12).doubled);
}

TEST(ArrowButtonFlags, MapArrowsAndStates) {
  struct Case {
    uint32_t button;
    bool pressed, disabled;
    uint32_t draw;
  } cases[] = {
      {1, false, false, 0x810},   {2, false, false, 0x210},   {3, false, false, 0x410},  {4, false, false, 0x110},
      {0x34, true, false, 0x112}, {0x34, false, true, 0x114}, {0x34, true, true, 0x112}, {7, false, false, 0x10},
  };
  for (const Case& c : cases) EXPECT_EQ(ArrowButtonDrawFlags(c.button, c.pressed, c.disabled), c.draw) << c.button;
}

TEST(DisplayColors, CountFromTheScreenDepth) {
  struct Case {
    int bits, planes;
    bool palette;
    int size;
    uint32_t count;
  } cases[] = {{1, 4, false, 0, 16},        {8, 1, true, 256, 256},   {8, 1, false, 0, 256},
               {15, 1, false, 0, 32768},    {16, 1, false, 0, 65536}, {24, 1, false, 0, 16777216},
               {32, 1, false, 0, 16777216}, {1, 1, false, 0, 2},      {16, 1, true, 256, 65536}};
  // The count is 2 to the power of bits x planes, so 1 bit on 4 planes gives 16. A depth of 32
  // stops at 2^24; 2^32 would not fit the uint32_t. The last case shows that a 256-entry palette
  // does not lower the count of a 16-bit screen.
  for (const Case& c : cases) {
    EXPECT_EQ(DisplayColorCountFrom(c.bits, c.planes, c.palette, c.size), c.count) << c.bits << "x" << c.planes;
  }
}

TEST(MulDiv, RoundsHalfAwayFromZero) {
  // 96 / 23 = 4.17 rounds to 4, while 11.5 and -11.5 round outwards to 12 and -12. A zero divisor
  // and a quotient beyond the int range both answer -1.
  EXPECT_EQ(KitMulDiv(24, 4, 23), 4);
  EXPECT_EQ(KitMulDiv(23, 1, 2), 12);
  EXPECT_EQ(KitMulDiv(-23, 1, 2), -12);
  EXPECT_EQ(KitMulDiv(5, 5, 0), -1);
  EXPECT_EQ(KitMulDiv(0x7FFFFFFF, 2, 1), -1);
}

std::vector<uint8_t> SixteenColorDib(int width, int height) {
  // DIB rows are padded to four bytes: width 5 needs 20 bits, and (20 + 31) / 32 = 1 gives a
  // stride of 4.
  const size_t stride = ((width * 4 + 31) / 32) * 4;
  std::vector<uint8_t> dib(40 + 64 + stride * height, 0);
  const int32_t header[3] = {40, width, height};
  std::memcpy(dib.data(), header, 12);
  // Offsets 12 and 14 hold the plane count and the bits per pixel. The remaining header bytes stay
  // zero, which means uncompressed and a full table of 16 colours, so the pixels start at 40 + 64
  // = 104.
  dib[12] = 1;
  dib[14] = 4;
  const uint32_t colors[4] = {0x000000, 0x808080, 0xC0C0C0, 0xFFFFFF};
  for (int i = 0; i < 4; ++i) std::memcpy(&dib[40 + 4 * i], &colors[i], 4);
  return dib;
}

TEST(SysColorDib, RecoloursTheFirstSixteenEntries) {
  std::vector<uint8_t> dib = SixteenColorDib(5, 3);
  const SysColorMapEntry map[2] = {{0xC0C0C0, 0x00112233, 15}, {0x000000, 0x00445566, 18}};
  DibLayout layout{};
  // Matching goes by colour, not by position: table entry 0 is black and takes the second mapping,
  // entry 2 takes the first. Entry 1 has no mapping and keeps its value.
  ASSERT_TRUE(RecolorSixteenColorDib(dib.data(), dib.size(), map, 2, &layout));
  EXPECT_EQ(layout.width, 5);
  EXPECT_EQ(layout.height, 3);
  EXPECT_EQ(layout.bitsOffset, 104u);
  uint32_t entry[4];
  std::memcpy(entry, &dib[40], 16);
  EXPECT_EQ(entry[0], 0x00445566u);
  EXPECT_EQ(entry[1], 0x808080u);
  EXPECT_EQ(entry[2], 0x00112233u);
}

TEST(SysColorDib, RefusesWhatItCannotRecolourSafely) {
  const SysColorMapEntry map[1] = {{0, 0, 0}};
  // Each call damages a fresh 8 x 8 bitmap in one way. A size of 0 stands for the full buffer;
  // another value reports a shorter length while the memory itself stays complete.
  auto refused = [&](auto change, size_t size = 0) {
    std::vector<uint8_t> dib = SixteenColorDib(8, 8);
    change(dib);
    const std::vector<uint8_t> before = dib;
    const bool ok = RecolorSixteenColorDib(dib.data(), size ? size : dib.size(), map, 1, nullptr);
    return !ok && dib == before;
  };
  EXPECT_TRUE(refused([](std::vector<uint8_t>& d) { d[0] = 108; }));                                // a V4 header
  EXPECT_TRUE(refused([](std::vector<uint8_t>& d) { d[14] = 8; }));                                 // 256 colours
  EXPECT_TRUE(refused([](std::vector<uint8_t>& d) { d[14] = 1; }));                                 // monochrome
  EXPECT_TRUE(refused([](std::vector<uint8_t>& d) { d[16] = 2; }));                                 // compressed
  EXPECT_TRUE(refused([](std::vector<uint8_t>& d) { d[32] = 4; }));                                 // a short table
  // These four bytes are the little-endian height -8, the mark of a bitmap stored from the top row
  // down.
  EXPECT_TRUE(refused([](std::vector<uint8_t>& d) { d[8] = 0xF8, d[9] = d[10] = d[11] = 0xFF; }));  // top-down
  EXPECT_TRUE(refused([](std::vector<uint8_t>&) {}, 40 + 64 + 4 * 8 - 1));                          // rows cut short
  EXPECT_FALSE(RecolorSixteenColorDib(nullptr, 0, map, 1, nullptr));
}

}  // namespace
