/*
 * Checks the number and layout rules of the spin field without a window: splitting its rectangle,
 * filtering typed characters, stepping, and turning values into text and back. The minimum and
 * maximum bound both stepping and parsing, while the unit decides which characters and text forms
 * are used. Inputs at the edges, such as NaN, null and reversed ranges, have defined results here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "controls/spin_field_logic.h"

namespace {

TEST(SpinLogic, FieldAndArrowLayout) {
  // The arrows take twice the base width, 2 * 6 = 12, off the right side. With the last argument
  // true they also reach one row beyond the field above and below.
  SpinFieldLayout l = SplitSpinFieldRect({0, 0, 60, 20}, 6, false);
  EXPECT_EQ(l.edit, (KitRect{0, 0, 48, 20}));
  EXPECT_EQ(l.arrows, (KitRect{48, 0, 60, 20}));
  l = SplitSpinFieldRect({0, 0, 60, 20}, 6, true);
  EXPECT_EQ(l.arrows, (KitRect{48, -1, 60, 21}));

  SpinArrows s = SplitSpinArrows({0, 0, 16, 20});
  EXPECT_EQ(s.upper, (KitRect{0, 0, 16, 9}));
  EXPECT_EQ(s.strip, (KitRect{0, 8, 16, 12}));
  EXPECT_EQ(s.lower, (KitRect{0, 11, 16, 20}));
  s = SplitSpinArrows({0, 0, 8, 23});  // taller than wide: the arrows give a row each to the strip
  EXPECT_EQ(s.upper, (KitRect{0, 0, 8, 10}));
  EXPECT_EQ(s.strip, (KitRect{0, 9, 8, 14}));
  EXPECT_EQ(s.lower, (KitRect{0, 13, 8, 23}));
  for (int height = 10; height <= 25; ++height) {
    for (int width : {6, 12, 30}) {
      // An origin away from 0 exposes layout code that mixes up sizes and coordinates.
      const KitRect a{100, 7, 100 + width, 7 + height};
      s = SplitSpinArrows(a);
      EXPECT_EQ(s.strip.top, s.upper.bottom - 1) << height;  // the strip shares a row with each arrow
      EXPECT_EQ(s.strip.bottom, s.lower.top + 1) << height;
      EXPECT_EQ(s.lower.bottom, a.bottom) << height;
      EXPECT_EQ(s.upper.top, a.top) << height;
      // The two arrows differ by one row at most, and a spare row goes to the lower one.
      EXPECT_GE(s.upper.Height(), s.lower.Height() - 1) << height;
      EXPECT_LE(s.upper.Height(), s.lower.Height()) << height;
    }
  }
}

// Code 8 is backspace and must pass, or typing could not be corrected. A minus needs a minimum
// below 0. 0x100 + '5' would turn into '5' if it were cut to a byte, so the full code is compared.
TEST(SpinLogic, CharacterFilter) {
  struct Case {
    uint32_t ch;
    UnitCode unit;
    double min;
    bool allowed;
  } cases[] = {{'5', 0, 0, true},  {8, 0, 0, true},     {'a', 0, 0, false},    {'.', 0, 0, false},
               {'.', 1, 0, true},  {',', 1, 0, false},  {',', 3, 0, true},     {'-', 0, 0, false},
               {'-', 0, -1, true}, {' ', 3, -1, false}, {'9', 11, -360, true}, {0x100 + '5', 0, 0, false}};
  for (const Case& c : cases) EXPECT_EQ(SpinCharAllowed(c.ch, c.unit, c.min), c.allowed) << c.ch << " " << c.unit;
}

// Screen y grows downwards, so a drag up gives positive steps. The unit of distance h is half the
// strip's height: from 20 to 28 with height 8 is -8 / 4 = -2.
TEST(SpinLogic, DragStepsAndUnitZeroSteps) {
  EXPECT_EQ(SpinDragSteps(20, 16, 8), 1);  // up by h = 4
  EXPECT_EQ(SpinDragSteps(20, 8, 8), 3);   // up by 3h
  EXPECT_EQ(SpinDragSteps(20, 21, 8), 0);
  EXPECT_EQ(SpinDragSteps(20, 28, 8), -2);
  EXPECT_EQ(SpinDragSteps(5, 3, 1), 2);  // h at least 1
  EXPECT_EQ(SpinDragSteps(5, 3, 0), 2);

  EXPECT_EQ(StepSpinValue(0, 1, 0, true, 1.0, 0, 100), 1.0);
  EXPECT_EQ(StepSpinValue(0, 1, 2, true, 1.0, 0, 100), 3.0);
  // 99 + 5 passes the maximum and stops at 100; 3 - 5 below stops at 0.
  EXPECT_EQ(StepSpinValue(99, 5, 0, true, 1.0, 0, 100), 100.0);
  EXPECT_EQ(StepSpinValue(3, 5, 0, false, 1.0, 0, 100), 0.0);
  // Ordered comparisons with NaN are false, so a plain clamp could let it through. It becomes the
  // minimum.
  EXPECT_EQ(ClampSpinValue(std::nan(""), -1, 1), -1.0);
}

TEST(SpinLogic, TextOfAValue) {
  char text[32];
  struct Case {
    double v;
    const char* text;
  } cases[] = {{-2.7, "-2"},       {42, "42"}, {0.99, "0"}, {2147483647.0, "2147483647"}, {-1e300, "-2147483648"},
               {std::nan(""), "0"}};
  // Unit 0 cuts towards zero, so -2.7 shows as -2. Values outside the int range are limited before
  // conversion, which C++ would otherwise leave undefined.
  for (const Case& c : cases) {
    FormatSpinText(c.v, 0, 0, 0, text, sizeof text);
    EXPECT_STREQ(text, c.text) << c.v;
  }
  EXPECT_EQ(FormatSpinText(1, 0, 0, 0, text, 0), 0);
  EXPECT_GT(FormatSpinText(90.0, 11, 0.0, 0, text, sizeof text), 0);
  EXPECT_EQ(std::string(text).rfind("90", 0), 0u) << text;
}

// The result is 1 only for a number within range. A 0 still comes with a usable value: the nearer
// limit for 142 or -5, the maximum for text that is no number.
TEST(SpinLogic, ReadingTypedText) {
  double out = -1;
  EXPECT_EQ(ParseSpinNumber("42", 0, 0, 0, 100, 1.0, &out), 1);
  EXPECT_EQ(out, 42.0);
  EXPECT_EQ(ParseSpinNumber("142", 0, 0, 0, 100, 1.0, &out), 0);
  EXPECT_EQ(out, 100.0);
  EXPECT_EQ(ParseSpinNumber("-5", 0, 0, 0, 100, 1.0, &out), 0);
  EXPECT_EQ(out, 0.0);
  EXPECT_EQ(ParseSpinNumber("-", 0, 0, -10, 100, 1.0, &out), 0);  // a lone minus sign: the maximum
  EXPECT_EQ(out, 100.0);
  EXPECT_EQ(ParseSpinNumber("abc", 0, 0, 0, 100, 1.0, &out), 0);
  EXPECT_EQ(out, 100.0);
  EXPECT_EQ(ParseSpinNumber(nullptr, 0, 0, 0, 100, 1.0, &out), 0);
  const std::string digits(200, '9');
  ParseSpinNumber(digits.c_str(), 0, 0, 0, 100, 1.0, &out);  // read to 31 characters, never beyond
  EXPECT_EQ(out, 100.0);
  EXPECT_EQ(ParseSpinNumber("90", 11, 0, -360, 360, 1.0, &out), 1);
  EXPECT_EQ(out, 90.0);
}

TEST(SpinLogic, OwnerSettings) {
  SpinRange r = NormalizeSpinRange(-1e12, 1e12, 0);
  EXPECT_EQ(r.minimum, -2147483648.0);
  EXPECT_EQ(r.maximum, 2147483647.0);
  r = NormalizeSpinRange(-1e12, 1e12, 1);
  EXPECT_EQ(r.minimum, -1e12);
  // Reversed limits are swapped, so later clamping can rely on minimum <= maximum.
  r = NormalizeSpinRange(10, 0, 0);
  EXPECT_EQ(r.minimum, 0.0);
  EXPECT_EQ(r.maximum, 10.0);
  r = NormalizeSpinRange(std::nan(""), std::nan(""), 0);
  EXPECT_EQ(r.minimum, 0.0);
  EXPECT_EQ(r.maximum, 0.0);
  EXPECT_TRUE(SpinScaleAccepted(1.0));
  EXPECT_FALSE(SpinScaleAccepted(0.0));
  EXPECT_FALSE(SpinScaleAccepted(10.0));
}

}  // namespace
