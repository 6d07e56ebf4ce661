#include <gtest/gtest.h>

#include <algorithm>

#include "controls/tab_strip_logic.h"

namespace {

TEST(TabLogic, MeasuredSizesAndRow) {
  EXPECT_EQ(TabRowHeightFor(13, 0), 13 + 6 + 6);
  EXPECT_EQ(TabRowHeightFor(13, 20), 20 + 6 + 6);
  EXPECT_EQ(TabWidthFor(40, 5), 56);
  EXPECT_EQ(ComputeTabRowRect({0, 0, 300, 200}, 3, 56, 25), (KitRect{0, 0, 169, 26}));
  EXPECT_EQ(ComputeTabRowRect({0, 0, 300, 200}, 0, 56, 25), (KitRect{0, 0, 1, 26}));
}

TEST(TabLogic, ClicksAndKeysWithGuards) {
  struct Click {
    int32_t x, width, count, index;
  } clicks[] = {{0, 56, 3, 0},  {55, 56, 3, 0}, {56, 56, 3, 1},  {168, 56, 3, 2}, {500, 56, 3, 2},
                {-1, 56, 3, 2}, {10, 0, 3, -1}, {10, 56, 0, -1}, {10, -5, 3, -1}};
  for (const Click& c : clicks) EXPECT_EQ(TabIndexAtX(c.x, c.width, c.count), c.index) << c.x << " " << c.width;
  EXPECT_EQ(TabIndexForKey(true, 0, 3), 0);
  EXPECT_EQ(TabIndexForKey(false, 2, 3), 2);
  EXPECT_EQ(TabIndexForKey(false, 0, 3), 1);
  EXPECT_EQ(TabIndexForKey(true, 2, 3), 1);
  EXPECT_EQ(TabIndexForKey(false, -1, 0), -1);  // no tabs: nothing to select, never tabs[-1]
  EXPECT_EQ(TabIndexForKey(true, -1, 0), -1);
}

TEST(TabLogic, FocusAndLabelRectangles) {
  EXPECT_EQ(TabFocusRect(1, 56, 25, false, 0, 0), (KitRect{57, 1, 112, 24}));
  // Text 30 x 13 centred in (57, 3, 112, 24).
  EXPECT_EQ(TabFocusRect(1, 56, 25, true, 30, 13), (KitRect{67, 5, 101, 22}));
  EXPECT_EQ(TabLabelRect(0, 56, 25, 0), (KitRect{0, 0, 56, 24}));
  EXPECT_EQ(TabLabelRect(1, 56, 25, 0), (KitRect{56, 2, 112, 24}));
}

TEST(TabLogic, TheSelectedTabIsTallerWithNoBaselineUnderIt) {
  const auto lines = LayoutTabStripLines({0, 0, 300, 200}, 56, 25, 0, 3);
  const int32_t y0 = 23;
  const TabLine baselineRight{TabPen::Black, 57, y0, 299, y0};
  EXPECT_NE(std::find(lines.begin(), lines.end(), baselineRight), lines.end());
  const TabLine baselineLeft{TabPen::Black, 1, y0, 0, y0};  // empty: the gap starts at the left edge
  EXPECT_NE(std::find(lines.begin(), lines.end(), baselineLeft), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), (TabLine{TabPen::Black, 1, 0, 56, 0})), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), (TabLine{TabPen::Black, 57, 2, 112, 2})), lines.end());
  // Black lines first, then white, then shadow.
  EXPECT_TRUE(
      std::is_sorted(lines.begin(), lines.end(), [](const TabLine& a, const TabLine& b) { return a.pen < b.pen; }));
  EXPECT_EQ(lines.size(), 14u + 9 + 5);
}

TEST(TabLogic, NoTabsDrawsOnlyTheFrame) {
  const auto lines = LayoutTabStripLines({0, 0, 300, 200}, 0, 0, -1, 0);
  EXPECT_EQ(lines.size(), 4u + 2 + 2);
  for (const TabLine& l : lines) EXPECT_GE(l.y0, -2);
}

}  // namespace
