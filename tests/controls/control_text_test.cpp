/*
 * Checks how decimal text turns into a 64-bit number, and how a number turns into text and a box
 * width, through plain function calls without a window.
 */
#include <gtest/gtest.h>

#include "controls/control_text.h"

namespace {

TEST(ControlText, ParsesLikeTheBoxes) {
  struct Case {
    const char* text;
    int64_t value;
  } cases[] = {{"42", 42},
               {"  +7", 7},
               {"-5", -5},
               {"-", 0},
               {"abc", 0},
               {"12ab3", 12},
               {"\t 9", 9},
               {"", 0},
               {"+-3", 0},
               {"007", 7},
               {"999999999999999", 999999999999999LL},
               {"-999999999999999", -999999999999999LL},
               {"4294967301", 4294967301LL}};
  for (const Case& c : cases) EXPECT_EQ(ParseControlInteger(c.text), c.value) << c.text;
  EXPECT_EQ(ParseControlInteger(nullptr), 0);
}

TEST(ControlText, SaturatesInsteadOfWrapping) {
  const std::string many(60, '9');
  // Sixty nines far exceed 64 bits. The bound asks for the right sign and a large size, about
  // 4.6e17 or more, not for INT64_MAX itself.
  EXPECT_GT(ParseControlInteger(many.c_str()), INT64_MAX / 20);
  EXPECT_LT(ParseControlInteger(("-" + many).c_str()), INT64_MIN / 20);
}

TEST(ControlText, FormatsAndMeasures) {
  char text[16];
  // Written as a subtraction because 2147483648 does not fit a 32-bit int.
  FormatControlInteger(-2147483647 - 1, text, sizeof text);
  EXPECT_STREQ(text, "-2147483648");
  EXPECT_EQ(NumberBoxWidth(10, 18, 3), 18 + 3);
  EXPECT_EQ(NumberBoxWidth(6, 6, 1), 12);
  EXPECT_EQ(NumberBoxWidth(30, 18, 3), 33);
}

}  // namespace
