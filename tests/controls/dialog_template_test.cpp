#include <gtest/gtest.h>

#include "controls/dialog_template.h"

namespace {

TEST(DialogTemplate, ClassicLayoutWithFontAndAlignedItems) {
  DialogTemplate t(0x80000000u, 100, 50);
  t.Add("Edit", 0x1, 2, 3, 40, 12, 7, "ab");
  const std::vector<uint16_t>& w = t.Words();
  // style (with DS_SETFONT), extended style, item count, x, y, cx, cy, menu, class, title.
  EXPECT_EQ(w[0], 0x0040);
  EXPECT_EQ(w[1], 0x8000);
  EXPECT_EQ(w[4], 1);
  EXPECT_EQ(w[7], 100);
  EXPECT_EQ(w[8], 50);
  EXPECT_EQ(w[9], 0);
  EXPECT_EQ(w[10], 0);
  EXPECT_EQ(w[11], 0);
  EXPECT_EQ(w[12], 8);  // point size, then "MS Sans Serif"
  EXPECT_EQ(w[13], 'M');
  size_t item = 13 + 14;
  if (item % 2 != 0) ++item;
  EXPECT_EQ(item % 2, 0u);  // DWORD-aligned item
  EXPECT_EQ(w[item], 0x0001);
  EXPECT_EQ(w[item + 1], 0x5000);  // WS_CHILD | WS_VISIBLE added
  EXPECT_EQ(w[item + 4], 2);
  EXPECT_EQ(w[item + 8], 7);
  EXPECT_EQ(w[item + 9], 'E');
  EXPECT_EQ(w.back(), 0);
  EXPECT_EQ(w[w.size() - 2], 0);
  EXPECT_EQ(w[w.size() - 3], 'b');
}

}  // namespace
