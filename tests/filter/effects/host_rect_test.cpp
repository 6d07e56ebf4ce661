/*
 * Checks setting, shifting, emptying and intersecting host rectangles against hand-worked edges,
 * with all four edges compared through one helper. The intersection cases run from a table, then
 * one overlap is repeated with the output aliasing an operand.
 */
#include "filter/effects/host_rect.h"

#include <gtest/gtest.h>

namespace {
bool SameRect(const HostRect& a, const HostRect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}
}  // namespace

TEST(HostRects, SetOffsetEmpty) {
  HostRect r;
  SetHostRect(r, 1, 2, 3, 4);  // left, top, right, bottom
  // The fields stand as top, left, bottom, right, while SetHostRect takes left first, so 1, 2, 3,
  // 4 becomes {2, 1, 4, 3}.
  EXPECT_TRUE(SameRect(r, HostRect{2, 1, 4, 3}));
  OffsetHostRect(r, 10, -20);
  EXPECT_TRUE(SameRect(r, HostRect{-18, 11, -16, 13}));
  EmptyHostRect(r);
  EXPECT_TRUE(SameRect(r, HostRect{0, 0, 0, 0}));
  EXPECT_TRUE(HostRectIsEmpty(r));
}

TEST(HostRects, Intersections) {
  struct {
    HostRect a, b, want;
    int result;
  } cases[] = {
      {{0, 0, 10, 10}, {5, 5, 20, 20}, {5, 5, 10, 10}, 1},
      {{0, 0, 10, 10}, {10, 0, 20, 10}, {0, 0, 0, 0}, 0},  // touching along the bottom edge
      {{0, 0, 10, 10}, {0, 10, 10, 20}, {0, 0, 0, 0}, 0},  // touching along the right edge
      {{0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}, 1},
      {{-100, -100, 3, 3}, {0, 0, 32767, 32767}, {0, 0, 3, 3}, 1},
      {{5, 5, 5, 9}, {0, 0, 10, 10}, {0, 0, 0, 0}, 0},  // an empty operand
  };
  for (auto& c : cases) {
    // Starting from nines proves that an empty intersection writes zeros instead of leaving the
    // output alone.
    HostRect out{9, 9, 9, 9};
    EXPECT_EQ(IntersectHostRects(c.a, c.b, out), c.result);
    EXPECT_TRUE(SameRect(out, c.want)) << out.top << "," << out.left << "," << out.bottom << "," << out.right;
  }
  HostRect a{0, 0, 10, 10};
  EXPECT_EQ(IntersectHostRects(a, HostRect{5, 5, 20, 20}, a), 1);  // out may be an operand
  EXPECT_TRUE(SameRect(a, HostRect{5, 5, 10, 10}));
}
