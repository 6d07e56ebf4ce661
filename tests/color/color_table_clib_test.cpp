/*
 * Checks the small C-style helpers behind the color table code: counted allocation, bounded string
 * calls, tokens, a formatter, a scanner and thin memory and math wrappers. Most tests are tables
 * of cases, where a lambda makes the call and one loop checks the return value and what was left
 * in the destination. Two failure codes run through the copies, the formatter and the scanner:
 * -1000 for a null pointer argument and -1 for text that does not fit or a format that cannot be
 * used. The formatter and scanner are also run against each other, one reading back what the other
 * wrote.
 */
#include "color/color_table_clib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "color/color_table_testing.h"

namespace {

// A destination of n bytes between guard bytes, all 0xAA to begin with.
struct Guarded {
  // Two bytes more than asked for, one on each side. With n = 4 the guards are bytes 0 and 5, and
  // the destination is bytes 1 to 4.
  explicit Guarded(size_t n) : bytes(n + 2, '\xAA'), size(n) {}
  char* dst() { return &bytes[1]; }
  std::string Inside() const { return bytes.substr(1, size); }
  // Watches a single byte on each side, and a stray write of 0xAA itself would not show.
  bool GuardsKept() const { return bytes.front() == '\xAA' && bytes.back() == '\xAA'; }
  std::string bytes;
  size_t size;
};

TEST(ColorTableClib, CountedAllocator) {
  // Later counts are compared with this one and not with zero, so blocks held elsewhere do not
  // disturb the test.
  const int32_t before = ColorTableLiveBlocks();
  void* empty = ColorTableAlloc(0);
  ASSERT_NE(empty, nullptr) << "0 bytes gives a block of 1";
  // The block must have a byte that can be written, not just an address that is not null.
  static_cast<char*>(empty)[0] = 1;
  void* more = ColorTableAlloc(100);
  EXPECT_EQ(ColorTableLiveBlocks(), before + 2);
  ColorTableFree(empty);
  ColorTableFree(more);
  // Freeing null must leave the count alone. If it counted down, the check below would see one
  // block fewer than before.
  ColorTableFree(nullptr);
  EXPECT_EQ(ColorTableLiveBlocks(), before);
}

// The failures differ in what they leave behind. A copy that is too long leaves an empty string,
// an append that is too long leaves the old text, and a null argument leaves the destination as it
// was.
TEST(ColorTableClib, CopiesAndAppendsKeepToTheirBounds) {
  // Stands in the expected strings for a byte the call must not touch. Expected text with zeros
  // inside is built with an explicit length, because a plain literal would end at its first zero.
  const std::string x = "\xAA";
  struct Case {
    const char* name;
    size_t size;         // destination bytes
    const char* before;  // destination text first (null: untouched guard bytes)
    // Each lambda passes its own size, which can differ from the real one: "copy into nothing"
    // claims 0 bytes for a destination of 4.
    std::function<int32_t(char*)> call;
    int32_t result;
    std::string after;  // the destination's bytes afterwards
  } cases[] = {
      {"copy", 4, nullptr, [](char* d) { return ColorTableStrCopy(d, 4, "abc"); }, 0, std::string("abc\0", 4)},
      {"copy too long", 4, nullptr, [](char* d) { return ColorTableStrCopy(d, 4, "abcd"); }, -1,
       std::string("\0", 1) + x + x + x},
      {"copy into nothing", 4, nullptr, [](char* d) { return ColorTableStrCopy(d, 0, "a"); }, -1, x + x + x + x},
      {"copy null src", 4, nullptr, [](char* d) { return ColorTableStrCopy(d, 4, nullptr); }, -1000, x + x + x + x},
      {"copy null dst", 4, nullptr, [](char*) { return ColorTableStrCopy(nullptr, 4, "a"); }, -1000, x + x + x + x},
      {"bounded copy fills zeros", 5, nullptr, [](char* d) { return ColorTableStrCopyN(d, "ab", 5); }, 0,
       std::string("ab\0\0\0", 5)},
      {"bounded copy cuts, no terminator", 3, nullptr, [](char* d) { return ColorTableStrCopyN(d, "abcdef", 3); }, 0,
       "abc"},
      {"bounded copy of 0", 2, nullptr, [](char* d) { return ColorTableStrCopyN(d, "ab", 0); }, 0, x + x},
      {"bounded copy null", 2, nullptr, [](char* d) { return ColorTableStrCopyN(d, nullptr, 2); }, -1000, x + x},
      {"append", 5, "ab", [](char* d) { return ColorTableStrAppend(d, 5, "cd"); }, 0, std::string("abcd\0", 5)},
      {"append too long", 5, "ab", [](char* d) { return ColorTableStrAppend(d, 5, "cde"); }, -1,
       std::string("ab\0", 3) + x + x},
      {"append to unterminated", 2, "", [](char* d) { return d[0] = 'a', d[1] = 'b', ColorTableStrAppend(d, 2, ""); },
       -1, "ab"},
      {"append null", 3, "a", [](char* d) { return ColorTableStrAppend(d, 3, nullptr); }, -1000,
       std::string("a\0", 2) + x},
      {"bounded append", 5, "ab", [](char* d) { return ColorTableStrAppendN(d, 5, "cdef", 2); }, 0,
       std::string("abcd\0", 5)},
      {"bounded append of a shorter text", 5, "ab", [](char* d) { return ColorTableStrAppendN(d, 5, "c", 9); }, 0,
       std::string("abc\0", 4) + x},
      {"bounded append too long", 5, "ab", [](char* d) { return ColorTableStrAppendN(d, 5, "cdef", 3); }, -1,
       std::string("ab\0", 3) + x + x},
      {"bounded append null", 3, "a", [](char*) { return ColorTableStrAppendN(nullptr, 3, "b", 1); }, -1000,
       std::string("a\0", 2) + x},
  };
  for (const Case& c : cases) {
    Guarded g(c.size);
    // The terminator is copied too, so "ab" in 5 bytes starts as a, b, 0, 0xAA, 0xAA. An empty
    // text still writes its zero, while a null leaves all bytes at 0xAA.
    if (c.before) std::copy(c.before, c.before + std::strlen(c.before) + 1, g.dst());
    EXPECT_EQ(c.call(g.dst()), c.result) << c.name;
    // Compares the whole destination and not just the text up to the terminator. That is how zero
    // filling by the bounded copy and untouched tails after an append are told apart.
    EXPECT_EQ(g.Inside(), c.after) << c.name;
    EXPECT_TRUE(g.GuardsKept()) << c.name;
  }
}

TEST(ColorTableClib, ComparesSearchesAndTokens) {
  struct Compare {
    const char* a;
    const char* b;
    size_t n;  // 0: the unbounded compare
    // Exactly -1, 0 or 1, not merely a sign. "\xff" against "a" gives 1 because bytes compare as
    // unsigned; as a signed char 0xff would be -1 and sort first.
    int32_t result;
  } compares[] = {
      {"abc", "abc", 0, 0},   {"abc", "abd", 0, -1},    {"b", "a", 0, 1},         {"ab", "abc", 0, -1},
      {"\xff", "a", 0, 1},    {nullptr, "a", 0, -1000}, {"a", nullptr, 0, -1000}, {nullptr, nullptr, 0, -1000},
      {"abcX", "abcY", 3, 0}, {"abcX", "abcY", 4, -1},  {"ab", "ab", 9, 0},       {"a", "b", 0, -1},
      {"x", "y", 1, -1},      {nullptr, "a", 1, -1000}, {"a", nullptr, 1, -1000},
  };
  for (const Compare& c : compares) {
    // Since n = 0 selects the unbounded call, a bounded compare of no characters cannot be a row
    // here and is checked after the loop.
    const int32_t got = c.n ? ColorTableStrCompareN(c.a, c.b, c.n) : ColorTableStrCompare(c.a, c.b);
    // A null char pointer must not be streamed, so the message prints a word for it.
    EXPECT_EQ(got, c.result) << (c.a ? c.a : "null") << " / " << (c.b ? c.b : "null") << " / " << c.n;
  }
  EXPECT_EQ(ColorTableStrCompareN("x", "y", 0), 0) << "no characters compared";

  const char* path = "a/b/c";
  EXPECT_EQ(ColorTableStrChr(path, '/'), path + 1);
  EXPECT_EQ(ColorTableStrRChr(path, '/'), path + 3);
  // Searching for 0 finds the terminator, which sits at index 5 of the five characters.
  EXPECT_EQ(ColorTableStrChr(path, 0), path + 5);
  EXPECT_EQ(ColorTableStrRChr(path, 0), path + 5);
  EXPECT_EQ(ColorTableStrChr(path, 'z'), nullptr);
  EXPECT_EQ(ColorTableStrRChr(path, 'z'), nullptr);
  EXPECT_EQ(ColorTableStrChr(nullptr, 'a'), nullptr);
  EXPECT_EQ(ColorTableStrRChr(nullptr, 'a'), nullptr);

  // Separators stand at both ends and next to each other, so the walk must skip whole runs and
  // yield no empty tokens.
  char first[] = "  a,,bc; d ";
  char second[] = "x y";
  // Each walk keeps its place in a pointer owned by the caller. A place shared inside the
  // tokenizer would let the second walk break the first.
  char *one = nullptr, *two = nullptr;
  std::vector<std::string> tokens;
  // The text is passed once; later calls pass null and continue from the saved place.
  for (char* t = ColorTableStrTok(first, ", ;", &one); t; t = ColorTableStrTok(nullptr, ", ;", &one)) {
    tokens.push_back(t);
    if (tokens.size() == 1) {
      EXPECT_STREQ(ColorTableStrTok(second, " ", &two), "x") << "a second walk beside the first";
      EXPECT_STREQ(ColorTableStrTok(nullptr, " ", &two), "y");
      EXPECT_EQ(ColorTableStrTok(nullptr, " ", &two), nullptr);
    }
  }
  EXPECT_EQ(tokens, (std::vector<std::string>{"a", "bc", "d"}));
  EXPECT_EQ(ColorTableStrTok(nullptr, ", ;", &one), nullptr) << "and stays at the end";
  char separators[] = ",,,";
  EXPECT_EQ(ColorTableStrTok(separators, ",", &one), nullptr);
  EXPECT_EQ(ColorTableStrTok(first, nullptr, &one), nullptr);
  EXPECT_EQ(ColorTableStrTok(first, ",", nullptr), nullptr);
  char* fresh = nullptr;
  EXPECT_EQ(ColorTableStrTok(nullptr, ",", &fresh), nullptr) << "no text and no place";
}

TEST(ColorTableClib, FormatterConversions) {
  struct Case {
    const char* name;
    // Receives the full 32 bytes, but the cases about room pass a smaller size of their own. With
    // 4 bytes "123" and its terminator just fit, and "1234" fails and leaves an empty string.
    std::function<int32_t(char*, size_t)> call;
    // The number of characters without the terminator, so "n=42;" gives 5. Failures give a
    // negative code.
    int32_t result;
    std::string text;
  } cases[] = {
      {"d", [](char* d, size_t n) { return ColorTableFormat(d, n, "n=%d;", 42); }, 5, "n=42;"},
      {"width", [](char* d, size_t n) { return ColorTableFormat(d, n, "%5d", 42); }, 5, "   42"},
      {"zero flag", [](char* d, size_t n) { return ColorTableFormat(d, n, "%05d", -42); }, 5, "-0042"},
      {"narrower than the number", [](char* d, size_t n) { return ColorTableFormat(d, n, "%2d", 1234); }, 4, "1234"},
      {"zero flag, no width", [](char* d, size_t n) { return ColorTableFormat(d, n, "%0d", 7); }, 1, "7"},
      {"smallest int", [](char* d, size_t n) { return ColorTableFormat(d, n, "%d", INT_MIN); }, 11, "-2147483648"},
      {"l prefix", [](char* d, size_t n) { return ColorTableFormat(d, n, "%08ld", -123456L); }, 8, "-0123456"},
      {"c", [](char* d, size_t n) { return ColorTableFormat(d, n, "[%c]", 'x'); }, 3, "[x]"},
      {"s", [](char* d, size_t n) { return ColorTableFormat(d, n, "%s/%s", "ab", ""); }, 3, "ab/"},
      {"f", [](char* d, size_t n) { return ColorTableFormat(d, n, "%f", 3.25); }, 8, "3.250000"},
      {"lf", [](char* d, size_t n) { return ColorTableFormat(d, n, "%lf", -12.5); }, 10, "-12.500000"},
      {"f rounds up", [](char* d, size_t n) { return ColorTableFormat(d, n, "%f", 0.9999996); }, 8, "1.000000"},
      {"f, no negative zero", [](char* d, size_t n) { return ColorTableFormat(d, n, "%f", -0.0000004); }, 8,
       "0.000000"},
      {"f of the largest", [](char* d, size_t n) { return ColorTableFormat(d, n, "%f", 999999999999999.0); }, 22,
       "999999999999999.000000"},
      {"percent", [](char* d, size_t n) { return ColorTableFormat(d, n, "100%%"); }, 4, "100%"},
      {"exact fit", [](char* d, size_t n) { return ColorTableFormat(d, 4, "%d", 123); }, 3, "123"},
      {"one too long", [](char* d, size_t n) { return ColorTableFormat(d, 4, "%d", 1234); }, -1, ""},
      {"width past the room", [](char* d, size_t n) { return ColorTableFormat(d, 8, "%9d", 1); }, -1, ""},
      {"f too large", [](char* d, size_t n) { return ColorTableFormat(d, n, "%f", 1e15); }, -1, ""},
      {"f not a number", [](char* d, size_t n) { return ColorTableFormat(d, n, "%f", std::nan("")); }, -1, ""},
      {"f infinite", [](char* d, size_t n) { return ColorTableFormat(d, n, "%f", -HUGE_VAL); }, -1, ""},
      {"unknown conversion", [](char* d, size_t n) { return ColorTableFormat(d, n, "a%xb", 1); }, -1, ""},
      {"format ends after %", [](char* d, size_t n) { return ColorTableFormat(d, n, "ab%"); }, -1, ""},
      {"null s", [](char* d, size_t n) { return ColorTableFormat(d, n, "%s", static_cast<const char*>(nullptr)); }, -1,
       ""},
      {"null format", [](char* d, size_t n) { return ColorTableFormat(d, n, nullptr); }, -1000, "untouched"},
  };
  for (const Case& c : cases) {
    // The starting text separates two kinds of failure: most leave an empty string, while a null
    // format must leave this text in place.
    char buffer[32] = "untouched";
    EXPECT_EQ(c.call(buffer, sizeof buffer), c.result) << c.name;
    EXPECT_EQ(std::string(buffer), c.text) << c.name;
  }
  EXPECT_EQ(ColorTableFormat(nullptr, 8, "%d", 1), -1000);
  // With a size of 0 there is no room even for a terminator, so this failure cannot leave an empty
  // string as the others do.
  char none[1] = {'z'};
  EXPECT_EQ(ColorTableFormat(none, 0, "%d", 1), -1);
  EXPECT_EQ(none[0], 'z') << "no room at all: nothing written";
}

// The result is the number of values stored. Literals and %% are not counted, a mismatch stops the
// scan with the count so far, and a format that cannot be used gives -1.
TEST(ColorTableClib, ScannerConversions) {
  int a = -1, b = -1;
  long l = -1;
  char c = 0;
  float f = 0;
  double d = 0;
  char word[8] = "";
  struct Case {
    const char* name;
    // Takes no arguments, because the cases capture the variables above by reference and share
    // them as targets.
    std::function<int32_t()> call;
    int32_t result;
  } cases[] = {
      {"d", [&] { return ColorTableScan(" -17", "%d", &a); }, 1},
      {"two d", [&] { return ColorTableScan("1,2", "%d,%d", &a, &b); }, 2},
      {"blanks match runs", [&] { return ColorTableScan("1  \t 2", "%d %d", &a, &b); }, 2},
      {"width", [&] { return ColorTableScan("12345", "%3d%d", &a, &b); }, 2},
      {"past int", [&] { return ColorTableScan("2147483648", "%d", &a); }, 0},
      {"smallest int", [&] { return ColorTableScan("-2147483648", "%d", &a); }, 1},
      {"long", [&] { return ColorTableScan("+99 x", "%ld x", &l); }, 1},
      {"a sign alone", [&] { return ColorTableScan("-x", "%d", &a); }, 0},
      {"c keeps blanks", [&] { return ColorTableScan(" q", "%c", &c); }, 1},
      {"f", [&] { return ColorTableScan("3.25", "%f", &f); }, 1},
      {"lf", [&] { return ColorTableScan("-.5", "%lf", &d); }, 1},
      {"no digits", [&] { return ColorTableScan(".", "%lf", &d); }, 0},
      {"s stops at a blank", [&] { return ColorTableScan("  hello world", "%7s", word); }, 1},
      {"s stops at its width", [&] { return ColorTableScan("abcdefghij", "%3s%d", word, &a); }, 1},
      {"s needs a width", [&] { return ColorTableScan("abc", "%s", word); }, -1},
      {"literal mismatch", [&] { return ColorTableScan("y5", "x%d", &a); }, 0},
      {"percent", [&] { return ColorTableScan("%7", "%%%d", &a); }, 1},
      {"end of input", [&] { return ColorTableScan("5", "%d %d", &a, &b); }, 1},
      {"unknown conversion", [&] { return ColorTableScan("5", "%x", &a); }, -1},
      {"null src", [&] { return ColorTableScan(nullptr, "%d", &a); }, -1000},
      {"null format", [&] { return ColorTableScan("1", nullptr); }, -1000},
  };
  // A copy of all targets after one case, needed because the next case resets and reuses them.
  struct Seen {
    int a, b;
    long l;
    char c;
    float f;
    double d;
    std::string word;
  };
  std::vector<Seen> seen;
  for (const Case& k : cases) {
    // The reset makes a value that was not stored visible: a still being -1 after a failed scan
    // means nothing was written.
    a = b = -1, l = -1, c = 0, f = 0, d = 0, word[0] = 0;
    EXPECT_EQ(k.call(), k.result) << k.name;
    seen.push_back({a, b, l, c, f, d, word});
  }
  // The indexes follow the order of the cases above, so a case added in the middle shifts the
  // numbers used from here on.
  EXPECT_EQ(seen[0].a, -17);
  EXPECT_EQ(seen[1].b, 2);
  EXPECT_EQ(seen[2].b, 2);
  // "%3d" takes three digits of 12345 and leaves 45 for the next conversion.
  EXPECT_EQ(seen[3].a, 123);
  EXPECT_EQ(seen[3].b, 45);
  EXPECT_EQ(seen[4].a, -1) << "out of range: nothing stored";
  EXPECT_EQ(seen[5].a, INT_MIN);
  EXPECT_EQ(seen[6].l, 99);
  // %c takes the blank itself, unlike %d, which skips blanks before a number.
  EXPECT_EQ(seen[8].c, ' ');
  // 3.25 and 0.5 have exact binary forms, so plain equality is right here.
  EXPECT_EQ(seen[9].f, 3.25f);
  EXPECT_EQ(seen[10].d, -0.5);
  EXPECT_EQ(seen[12].word, "hello");
  EXPECT_EQ(seen[13].word, "abc");
  EXPECT_EQ(seen[13].a, -1) << "the rest of the word is no number";
  EXPECT_EQ(seen[16].a, 7);
}

TEST(ColorTableClib, FormattedValuesScanBack) {
  // The fixed seed repeats the same values on each run, so a failure can be reproduced.
  std::mt19937 rng(105);
  char text[64], format[16], back[64];
  for (int i = 0; i < 3000; ++i) {
    const int v = static_cast<int>(rng());
    // Widths run from 0 to 13, two more than the 11 characters of the smallest int, so even the
    // longest number is sometimes padded.
    const int width = static_cast<int>(rng() % 14);
    const bool zeros = rng() & 1;
    // The formatter builds the format for the next call. "%%0%dd" with width 5 becomes "%05d", and
    // the other form becomes "%5d".
    ASSERT_GT(ColorTableFormat(format, sizeof format, zeros ? "%%0%dd" : "%%%dd", width), 0);
    ASSERT_GT(ColorTableFormat(text, sizeof text, format, v), 0) << format;
    // The width is a minimum: short numbers are padded and long ones are not cut.
    ASSERT_GE(static_cast<int>(std::strlen(text)), width);
    int read = 0;
    ASSERT_EQ(ColorTableScan(text, "%d", &read), 1) << text;
    EXPECT_EQ(read, v) << format << " " << text;

    // Six decimals go out and come back as the double nearest the text.
    const double x = (static_cast<double>(rng()) - 2147483648.0) / 1000.0 + static_cast<double>(rng() % 1000) / 7.0;
    ASSERT_GT(ColorTableFormat(text, sizeof text, "%f", x), 0);
    double y = 0;
    ASSERT_EQ(ColorTableScan(text, "%lf", &y), 1) << text;
    // Must be the very same double strtod gives, not just a close one.
    EXPECT_EQ(y, std::strtod(text, nullptr)) << text;
    // Six decimals round by at most half of the last place, which is 5e-7.
    EXPECT_LE(std::fabs(y - x), 5e-7) << text;
    ASSERT_GT(ColorTableFormat(back, sizeof back, "%f", y), 0);
    EXPECT_STREQ(back, text);

    // Passing through int32_t keeps the value within long where long has 32 bits, and lets it be
    // negative.
    const long n = static_cast<long>(static_cast<int32_t>(rng()));
    // Runs from '!' to 'z', so it is never a blank or a terminator.
    const char ch = static_cast<char>('!' + rng() % 90);
    ASSERT_GT(ColorTableFormat(text, sizeof text, "%c %ld %s", ch, n, "word"), 0);
    char chBack = 0;
    long nBack = 0;
    char wordBack[8] = "";
    // "%7s" leaves the eighth byte of wordBack for the terminator.
    ASSERT_EQ(ColorTableScan(text, "%c %ld %7s", &chBack, &nBack, wordBack), 3) << text;
    EXPECT_EQ(chBack, ch);
    EXPECT_EQ(nBack, n);
    EXPECT_STREQ(wordBack, "word");
  }
}

TEST(ColorTableClib, HypotenuseAndTheRuntimeWrappers) {
  struct Case {
    // The rows at 1e200 and 3e-200 rule out a plain root of x*x + y*y: the squares would overflow
    // to infinity or vanish to zero.
    double x, y, expected;
  } cases[] = {
      {3, 4, 5},
      {-5, 12, 13},
      {0, 0, 0},
      {0, -2, 2},
      {1e200, 1e200, 1.4142135623730951e200},
      {3e-200, 4e-200, 5e-200},
      {HUGE_VAL, 1, HUGE_VAL},
      {1, -HUGE_VAL, HUGE_VAL},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(ColorTableHypot(c.x, c.y), c.expected) << c.x << ", " << c.y;
  // NaN is not equal to itself, so it cannot be a row of the table.
  EXPECT_TRUE(std::isnan(ColorTableHypot(std::nan(""), 1)));

  char bytes[8] = "abcdefg";
  // The ranges overlap. A simple forward copy would spread the first letter and give "aaaaefg"
  // instead of "aabcefg".
  EXPECT_EQ(ColorTableMemMove(bytes + 1, bytes, 3), bytes + 1);
  EXPECT_STREQ(bytes, "aabcefg");
  EXPECT_EQ(ColorTableMemCopy(bytes, "xy", 2), bytes);
  EXPECT_EQ(ColorTableMemSet(bytes + 2, 'z', 2), bytes + 2);
  EXPECT_STREQ(bytes, "xyzzefg");
  EXPECT_EQ(ColorTableMemCompare("ab", "ac", 2), -1);
  EXPECT_EQ(ColorTableMemCompare("ab", "ac", 1), 0);
  // The count of 8 takes in the terminator as well as the seven letters.
  EXPECT_EQ(ColorTableMemChr(bytes, 'z', 8), bytes + 2);
  EXPECT_EQ(ColorTableMemChr(bytes, 'q', 8), nullptr);
  EXPECT_EQ(ColorTableStrLen(bytes), 7u);
  EXPECT_EQ(ColorTableSqrt(2.25), 1.5);
  EXPECT_EQ(ColorTablePow(2, 10), 1024);
  EXPECT_EQ(ColorTableFloor(-1.5), -2);
  EXPECT_EQ(ColorTableFabs(-3), 3);
}

}  // namespace
