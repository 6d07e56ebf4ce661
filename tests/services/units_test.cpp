/*
 * Checks how measurements are converted, stepped, formatted, parsed and named. Values are held in
 * points and turned into a unit only for display, while parsing gives a number in the unit itself,
 * so the round-trip tests convert between the two. Formatting and parsing share a number format
 * that is read from the locale and then kept; a test that pins other separators must therefore
 * reset it before the next call. FormatUnitValue hands back a pointer to storage it keeps, and the
 * fixture records the boxes that bad unit codes raise.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "platform/locale_info_testing.h"
#include "services/units.h"
#include "services/units_testing.h"
#include "services_bed.h"

namespace {
// Fixes the locale for each test and collects diagnostic boxes, so a test can also prove that
// nothing was reported.
class UnitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseServiceTexts();
    // The vectors below are written for the en-US number format, whatever the machine's.
    PinLocaleItem(kLocaleListSeparator, ",");
    PinLocaleItem(kLocaleDecimalSeparator, ".");
    PinLocaleItem(kLocaleNegativeSign, "-");
    PinLocaleItem(kLocaleLeadingZero, "1");
    // The reset must follow the pins: a number format read earlier would otherwise stay in use and
    // the pinned items would have no effect.
    ResetUnitLocaleForTest();
    // Reads the pinned items now, so a failure shows here and not as wrong texts in the tests.
    ASSERT_EQ(EnsureLocaleNumberFormat(), 1);
    const LocaleNumberFormat* f = GetLocaleNumberFormat();
    ASSERT_STREQ(f->decimalSeparator, ".");
    ASSERT_STREQ(f->listSeparator, ",");
    ASSERT_STREQ(f->negativeSign, "-");
  }
  void TearDown() override {
    // Unpinning comes before the reset, so the next read of the number format sees the machine's
    // own items.
    UnpinLocaleItems();
    ResetUnitLocaleForTest();
  }
  BoxRecorder boxes;
};

TEST_F(UnitsTest, ConversionClasses) {
  // The second argument is a resolution, which matters for pixels, unit 6. Units 0 and 11 pass the
  // value through unchanged, and unit 20 gives 0 in both directions.
  EXPECT_EQ(ConvertToBaseUnit(0, 0, 3.25), 3.25);
  EXPECT_EQ(ConvertFromBaseUnit(11, 0, -7.5), -7.5);
  EXPECT_EQ(ConvertToBaseUnit(20, 0, 5.0), 0.0);
  EXPECT_EQ(ConvertFromBaseUnit(20, 0, 5.0), 0.0);
  EXPECT_EQ(ConvertToBaseUnit(2, 0, 1.0), 72.0);  // the base unit is the point
  EXPECT_EQ(ConvertToBaseUnit(4, 0, 9.0), 9.0);
  EXPECT_NEAR(ConvertToBaseUnit(1, 0, 2.54), 72.0, 1e-12);
  EXPECT_NEAR(ConvertToBaseUnit(15, 0, 25.4), 72.0, 1e-12);
  // Compared exactly, not within a tolerance: units 15 and 17 must convert alike to the last bit.
  for (double v : {0.0, 1.0, -3.5, 1234.5678}) {
    EXPECT_EQ(ConvertToBaseUnit(15, 0, v), ConvertToBaseUnit(17, 0, v));
    EXPECT_EQ(ConvertFromBaseUnit(15, 0, v), ConvertFromBaseUnit(17, 0, v));
  }
  // Codes outside 0 to 22 give 0, including the most negative one, which cannot be negated in 32
  // bits.
  for (UnitCode u : {-1, 23, 1000, INT32_MIN}) {
    EXPECT_EQ(ConvertToBaseUnit(u, 0, 1.0), 0.0) << u;
    EXPECT_EQ(ConvertFromBaseUnit(u, 0, 1.0), 0.0) << u;
  }
  for (UnitCode u = 0; u < kUnitCount; ++u) {
    // Unit 20 turns everything into 0, so no value could come back from it.
    if (u == 20) continue;
    for (double v : {0.5, 17.0, -250.125})
      EXPECT_NEAR(ConvertFromBaseUnit(u, 300.0, ConvertToBaseUnit(u, 300.0, v)), v, 1e-9 * std::fabs(v)) << u;
  }
}

TEST_F(UnitsTest, PixelsUseTheDefaultResolutionAtOrBelowTheThreshold) {
  double reference = ConvertFromBaseUnit(6, kDefaultUnitResolution, 72.0);
  EXPECT_NEAR(reference, 300.0, 1e-4);  // 300 pixels per inch
  // The threshold itself still counts as too low, so these four must give exactly what the default
  // resolution gives.
  for (double r : {0.0, -5.0, 0.5, kUnitResolutionThreshold}) {
    EXPECT_EQ(ConvertFromBaseUnit(6, r, 72.0), reference) << r;
    EXPECT_EQ(ConvertToBaseUnit(6, r, 300.0), ConvertToBaseUnit(6, kDefaultUnitResolution, 300.0)) << r;
  }
  // Pixels grow in proportion to the resolution: the default gives 300 for 72 points, so 72/300 of
  // it gives 72.
  double perKm72 = kDefaultUnitResolution * 72.0 / 300.0;
  EXPECT_NEAR(ConvertFromBaseUnit(6, perKm72, 72.0), 72.0, 1e-4);
}

TEST_F(UnitsTest, Steps) {
  // Arguments are unit, size index 0 to 2, and direction, where 0 makes the step negative. A bad
  // index or unit gives a step of 0, which leaves a value where it is.
  EXPECT_EQ(GetUnitStepSize(0, 2, 1), 1.0);
  EXPECT_EQ(GetUnitStepSize(0, 0, 0), -1.0);
  EXPECT_EQ(GetUnitStepSize(1, 0, 1), 0.1);
  EXPECT_EQ(GetUnitStepSize(1, 2, 0), -10.0);
  for (int bad : {-1, 3, 100}) EXPECT_EQ(GetUnitStepSize(1, bad, 1), 0.0);
  EXPECT_EQ(GetUnitStepSize(-1, 0, 1), 0.0);
  EXPECT_EQ(GetUnitStepSize(23, 0, 1), 0.0);
  // v stays in points throughout: 72 at first, 180 after adding 1.5 inches, 108 after taking one
  // inch away.
  double v = ConvertToBaseUnit(2, 0, 1.0);  // one inch
  StepUnitValue(2, &v, 1, 3, 1, 0, 0.5);    // + 1 inch x 3 x 0.5
  EXPECT_DOUBLE_EQ(ConvertFromBaseUnit(2, 0, v), 2.5);
  StepUnitValue(2, &v, 1, 1, 0, 0, 1.0);
  EXPECT_DOUBLE_EQ(ConvertFromBaseUnit(2, 0, v), 1.5);
}

TEST_F(UnitsTest, DecimalFormatting) {
  struct Case {
    double value;
    // 0 gives unit 0 two places, 10000 cuts the fraction off, and 12 is held to nine places. A
    // negative value smaller than one step of the last place becomes a zero without sign: -0.05
    // with 1 gives 0.0, and with -3 the step is 1000, so -150 gives 0, while with -2 it stays.
    int decimals;
    // 1.005 and 2.675 have no exact double and lie just below the half, so they go down; 0.125 is
    // exact and goes up.
    const char* text;
  } cases[] = {
      {1.005, 2, "1.00"},
      {2.675, 2, "2.67"},
      {0.125, 2, "0.13"},
      {9.9995, 3, "10.000"},
      {-0.0009, 3, "0.000"},
      {0.0009, 3, "0.001"},
      {-0.0004, 3, "0.000"},
      {2.7, 10000, "2"},
      {-2.7, 10000, "-2"},
      {-0.5, 10000, "0"},
      {3.14159, 0, "3.14"},
      {-12.5, 1, "-12.5"},
      {-0.05, 1, "0.0"},
      {-0.15, 1, "-0.2"},
      {1234567.891, 2, "1234567.89"},
      {0.5, 12, "0.500000000"},
      {1e20, 2, "100000000000000000000.00"},
      {-1e15, 10000, "-1000000000000000"},
      {5.0, -2, "5"},
      {-150.0, -2, "-150"},
      {-150.0, -3, "0"},
  };
  for (const Case& c : cases) {
    const char* text = FormatUnitValue(c.value, 0, 0, c.decimals);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, c.text) << c.value << " " << c.decimals;
  }
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(UnitsTest, WholeAndCompoundUnits) {
  // Halves go towards the larger number, so 2.5 becomes 3 but -2.5 becomes -2. Small negative
  // values must not leave a "-0".
  EXPECT_STREQ(FormatUnitValue(2.5, 16, 0, 0), "3");
  EXPECT_STREQ(FormatUnitValue(-2.5, 16, 0, 0), "-2");
  EXPECT_STREQ(FormatUnitValue(-0.4, 22, 0, 0), "0");
  EXPECT_STREQ(FormatUnitValue(-0.0000001, 22, 0, 0), "0");
  EXPECT_STREQ(FormatUnitValue(72.0, 6, 0, 0), "300");
  // Compound units show whole larger units, the list separator and the rest. Once the rest rounds
  // up to a full larger unit it has to be carried, or 35.6 points would read 2,12.
  EXPECT_STREQ(FormatUnitValue(14.0, 3, 0, 0), "1,2");  // 1 pica 2 points
  EXPECT_STREQ(FormatUnitValue(35.6, 3, 0, 0), "3,0");  // 2 picas 11.6 points: carried
  EXPECT_STREQ(FormatUnitValue(-35.6, 3, 0, 0), "-3,0");
  EXPECT_STREQ(FormatUnitValue(0.1, 3, 0, 0), "0,0");
  EXPECT_STREQ(FormatUnitValue(-0.1, 3, 0, 0), "0,0");
  // 864 points are 12 inches, one foot; the 360 left over are 5 inches.
  EXPECT_STREQ(FormatUnitValue(864.0 + 72.0 * 5, 12, 0, 0), "1,5");  // 1 foot 5 inches
}

TEST_F(UnitsTest, UnitsOutOfRangeAreReportedNotRead) {
  const char* before = FormatUnitValue(1.0, 0, 0, 2);
  // A copy of the characters, because before only points at storage that later calls may rewrite.
  std::string kept = before;
  for (UnitCode u : {-1, 23, 1000, INT32_MIN, INT32_MAX}) {
    const char* text = FormatUnitValue(1.0, u, 0, 0);
    // Compares pointers: a bad unit hands back the earlier text itself, and the next check shows
    // that its characters are untouched.
    EXPECT_EQ(text, before);
    EXPECT_EQ(std::string(text), kept);
  }
  ASSERT_EQ(boxes.boxes.size(), 5u);
  EXPECT_NE(boxes.boxes[0].caption.find("5002"), std::string::npos) << boxes.boxes[0].caption;
  EXPECT_NE(boxes.boxes[0].caption.find("units"), std::string::npos);
  // A bad unit leaves the output alone, unlike a malformed number in a valid unit, where the part
  // read so far is stored.
  double v = 7;
  EXPECT_EQ(ParseUnitNumber("5", 23, &v), 0);
  EXPECT_EQ(ParseUnitNumber("5", -1, &v), 0);
  EXPECT_EQ(v, 7);
}

TEST_F(UnitsTest, Parsing) {
  struct Case {
    const char* text;
    UnitCode unit;
    int result;
    // The value stored even when the result is 0: "12a" fails but leaves 12, and "05" stops after
    // its first zero. A leading sign covers both parts of a compound number, so "-3,-4" is -(3 -
    // 4/12).
    double value;
  } cases[] = {
      {"5", 0, 1, 5},
      {"5 ", 0, 1, 5},
      {"5  ", 0, 0, 5},
      {"-5 ", 0, 0, -5},
      {"5 -", 0, 1, -5},
      {"5 - ", 0, 1, -5},
      {"-5 -", 0, 0, -5},
      {"-5", 0, 1, -5},
      {"+5", 0, 1, 5},
      {"- 5", 0, 1, -5},
      {"1.5", 0, 1, 1.5},
      {"1.5 -", 0, 1, -1.5},
      {"-1.5 ", 0, 0, -1.5},
      {"-1.5", 0, 1, -1.5},
      {".25", 0, 1, 0.25},
      {"0.123", 1, 1, 0.12300000000000001},
      {"", 0, 1, 0},
      {"abc", 0, 0, 0},
      {"12a", 0, 0, 12},
      {"1.2.3", 0, 0, 1.2},
      {"12", 6, 1, 12},
      {"12 -", 6, 1, -12},
      {"1.5", 6, 0, 1},
      {"-12 -", 6, 0, -12},
      {"0", 6, 1, 0},
      {"05", 0, 0, 0},
      {"3,4", 3, 1, 3 + 4 / 12.0},
      {"-3,-4", 3, 1, -3 + 4 / 12.0},
      {"3,-4", 3, 1, 3 - 4 / 12.0},
      {"0,5", 3, 1, 5 / 12.0},
      {"3", 3, 1, 3},
      {"3;4", 3, 0, 3},
      {"3,4x", 3, 0, 3 + 4 / 12.0},
      {"\xff\x83", 0, 0, 0},
      {"\x83\x5c", 0, 0, 0},
      {"1\t", 0, 1, 1},
  };
  for (const Case& c : cases) {
    // A start value that no case expects, so a parser that stored nothing would be noticed.
    double v = -999;
    EXPECT_EQ(ParseUnitNumber(c.text, c.unit, &v), c.result) << "'" << c.text << "' unit " << c.unit;
    // Compared exactly, which is why the case for 0.123 spells out a neighbouring double.
    EXPECT_EQ(v, c.value) << "'" << c.text << "' unit " << c.unit;
    // The output pointer may be null; the text is then only checked.
    EXPECT_EQ(ParseUnitNumber(c.text, c.unit, nullptr), c.result) << c.text;
  }
  double v;
  std::string digits(40, '9');
  EXPECT_EQ(ParseUnitNumber(digits.c_str(), 0, &v), 1);
  EXPECT_NEAR(v, 1e40, 1e26);
  // Digits far beyond the precision of a double must neither overflow nor be refused: 0.111...
  // approaches 1/9.
  std::string fraction = "0." + std::string(400, '1');
  EXPECT_EQ(ParseUnitNumber(fraction.c_str(), 0, &v), 1);
  EXPECT_NEAR(v, 1.0 / 9.0, 1e-12);
}

TEST_F(UnitsTest, FormatAndParseRoundTrip) {
  // A fixed seed, so a failing value turns up again on the next run.
  std::mt19937 random(5);
  std::uniform_real_distribution<double> value(-5000.0, 5000.0);
  for (UnitCode u = 0; u < kUnitCount; ++u) {
    if (u == 20) continue;
    for (int i = 0; i < 200; ++i) {
      double base = value(random);
      const char* text = FormatUnitValue(base, u, 0, 0);
      ASSERT_NE(text, nullptr);
      double parsed;
      ASSERT_EQ(ParseUnitNumber(text, u, &parsed), 1) << text << " unit " << u;
      double shown = ConvertFromBaseUnit(u, 0, base);
      // Units without decimals that are not whole-number units cut the fraction off.
      EXPECT_NEAR(parsed, shown, 1.0) << text << " unit " << u;
      // A formatted text formats to itself again.
      std::string again = FormatUnitValue(ConvertToBaseUnit(u, 0, parsed), u, 0, 0);
      EXPECT_EQ(again, text) << "unit " << u;
    }
  }
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(UnitsTest, LargeValuesAreShownInFullAndReadBack) {
  const double values[] = {1e15, -1e15, 123456789012345678.0, 1e20, -3e25, 4.5e200, -1e300};
  for (UnitCode u = 0; u < kUnitCount; ++u) {
    if (u == 20) continue;
    for (double x : values) {
      const double base = ConvertToBaseUnit(u, 0, x);
      // Converted there and back first, so that rounding in the conversion is not blamed on the
      // text.
      const double shown = ConvertFromBaseUnit(u, 0, base);
      const char* text = FormatUnitValue(base, u, 0, 0);
      ASSERT_NE(text, nullptr);
      // The parser does not get exponents to read; even 1e300 is written out digit by digit.
      EXPECT_EQ(std::strpbrk(text, "eE"), nullptr) << text;
      double parsed;
      ASSERT_EQ(ParseUnitNumber(text, u, &parsed), 1) << text << " unit " << u;
      EXPECT_NEAR(parsed, shown, std::fabs(shown) * 1e-13) << text << " unit " << u;
    }
  }
  const double largest = 1.7976931348623157e308;
  const char* text = FormatUnitValue(-largest, 0, 0, 2);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::strlen(text), 1u + 309u + 3u);  // sign, every whole digit, ".00"
  EXPECT_EQ(std::string(text).substr(0, 8), "-1797693");
  double parsed;
  // Reading 309 digits back must reach the largest double without running over into infinity.
  ASSERT_EQ(ParseUnitNumber(text, 0, &parsed), 1);
  EXPECT_NEAR(parsed, -largest, largest * 1e-13);
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(UnitsTest, RandomTextNeverBreaksTheParser) {
  std::mt19937 random(11);
  const char alphabet[] = "0123456789.,-+ \t;\x83\x5c\xff";
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    size_t n = random() % 48;
    // Seven of eight characters come from the alphabet, the rest are bytes from 1 to 255. Zero is
    // left out, since it would end the text early.
    for (size_t k = 0; k < n; ++k)
      text += random() % 8 ? alphabet[random() % (sizeof alphabet - 1)] : static_cast<char>(1 + random() % 255);
    double v = 0;
    int r = ParseUnitNumber(text.c_str(), static_cast<UnitCode>(random() % kUnitCount), &v);
    ASSERT_TRUE(r == 0 || r == 1);
    ASSERT_FALSE(std::isnan(v)) << text;
  }
}

TEST_F(UnitsTest, NamesAndForms) {
  // Form bits are 1 abbreviation, 2 singular and 4 plural. When several are set, 1 wins over 4 and
  // 4 over 2, so 7 gives "cm". A form or unit without a name gives an empty text.
  EXPECT_STREQ(GetUnitName(1, 1), "cm");
  EXPECT_STREQ(GetUnitName(1, 2), "centimetre");
  EXPECT_STREQ(GetUnitName(1, 4), "centimetres");
  EXPECT_STREQ(GetUnitName(1, 6), "centimetres");  // bit 4 before bit 2 here
  EXPECT_STREQ(GetUnitName(1, 7), "cm");
  EXPECT_STREQ(GetUnitName(1, 8), "");
  EXPECT_STREQ(GetUnitName(16, 1), "");
  EXPECT_STREQ(GetUnitName(-1, 1), "");
  char name[16];
  // The count includes the terminator: two letters and a zero.
  EXPECT_EQ(CopyUnitName(2, name), 3);
  EXPECT_STREQ(name, "in");
  for (UnitCode u = 0; u < 16; ++u)
    for (uint32_t form : {1u, 2u, 4u}) EXPECT_GT(std::strlen(GetUnitName(u, form)), 0u) << u << " " << form;
  EXPECT_STREQ(GetUnitFormText(1), "Abbreviation");
  EXPECT_STREQ(GetUnitFormText(6), "Name");
  EXPECT_STREQ(GetUnitFormText(8), "No name");
  // Unlike GetUnitName, an unknown form gives null here and not an empty text.
  EXPECT_EQ(GetUnitFormText(16), nullptr);
}

TEST_F(UnitsTest, FollowsTheLocaleSeparators) {
  PinLocaleItem(kLocaleListSeparator, ";");
  PinLocaleItem(kLocaleDecimalSeparator, ",");
  // "0" drops the zero before the decimal separator, so 0.25 is shown as ",25".
  PinLocaleItem(kLocaleLeadingZero, "0");
  ResetUnitLocaleForTest();
  EXPECT_STREQ(FormatUnitValue(1.5, 0, 0, 2), "1,50");
  EXPECT_STREQ(FormatUnitValue(0.25, 0, 0, 2), ",25");
  EXPECT_STREQ(FormatUnitValue(-0.25, 0, 0, 2), "-,25");
  EXPECT_STREQ(FormatUnitValue(14.0, 3, 0, 0), "1;2");
  double v;
  EXPECT_EQ(ParseUnitNumber("1,5", 0, &v), 1);
  EXPECT_EQ(v, 1.5);
  EXPECT_EQ(ParseUnitNumber(",25", 0, &v), 1);
  EXPECT_EQ(v, 0.25);
  // The point is no longer the decimal separator, so the number ends after the 1 and the rest is
  // refused.
  EXPECT_EQ(ParseUnitNumber("1.5", 0, &v), 0);
  EXPECT_EQ(ParseUnitNumber("1;2", 3, &v), 1);
  EXPECT_EQ(v, 1 + 2 / 12.0);
  PinLocaleItem(kLocaleNegativeSign, "--");
  ResetUnitLocaleForTest();
  EXPECT_EQ(ParseUnitNumber("--5", 0, &v), 1);
  EXPECT_EQ(v, -5);
  // Half a sign is no sign; the matched half is stepped over.
  EXPECT_EQ(ParseUnitNumber("-5", 0, &v), 1);
  EXPECT_EQ(v, 5);
}

TEST_F(UnitsTest, AnUnreadableLocaleGivesNoText) {
  PinLocaleItem(kLocaleNegativeSign, "----");  // more than 3 characters
  ResetUnitLocaleForTest();
  EXPECT_EQ(FormatUnitValue(1.0, 0, 0, 2), nullptr);
  double v;
  EXPECT_EQ(ParseUnitNumber("1", 0, &v), 0);
  PinLocaleItem(kLocaleNegativeSign, "-");
  // No reset comes before this call: a failed read is not kept, so the locale is tried again.
  EXPECT_NE(FormatUnitValue(1.0, 0, 0, 2), nullptr);  // read again once it can be
}
// Runs without the fixture and so unpins for itself. Lengths include the terminator, so "#" counts
// 2; 0 means the item could not be read, which pinning null brings about.
TEST(LocaleInfo, PinnedItemsReadAsPinnedUntilUnpinned) {
  char out[8];
  PinLocaleItem(kLocaleDecimalSeparator, "#");
  EXPECT_EQ(ReadLocaleItem(kLocaleDecimalSeparator, out, sizeof out), 2);
  EXPECT_STREQ(out, "#");
  EXPECT_EQ(ReadLocaleItem(kLocaleDecimalSeparator, out, 1), 0);  // does not fit
  PinLocaleItem(kLocaleDecimalSeparator, nullptr);
  EXPECT_EQ(ReadLocaleItem(kLocaleDecimalSeparator, out, sizeof out), 0);
  UnpinLocaleItems();
  for (LocaleItem item : {kLocaleListSeparator, kLocaleDecimalSeparator, kLocaleNegativeSign, kLocaleLeadingZero}) {
    EXPECT_GE(ReadLocaleItem(item, out, sizeof out), 2) << item;  // the machine's own again
  }
}
}  // namespace
