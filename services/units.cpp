/*
 * Converts, steps, formats and reads measurements, driven by one table row per unit. Lengths have
 * the point as their base unit; numbers, degrees and percentages pass through unchanged.
 * FormatUnitValue converts from the base and writes text into a shared buffer, while
 * ParseUnitNumber reads typed text but leaves the value in the unit, so a caller that wants points
 * applies ConvertToBaseUnit afterwards. Both depend on the signs and separators that
 * EnsureLocaleNumberFormat reads once into g_locale.
 */
#include "services/units.h"
#include "services/units_state.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/locale_info.h"
#include "platform/mbcs.h"
#include "platform/message_box.h"
#include "platform/string_table.h"
#include "resources/services_ids.h"
#include "services/diagnostics.h"
#include "services/module_instance.h"

// While this is 0, the next EnsureLocaleNumberFormat reads the locale again; once it is 1,
// g_locale is used as it stands.
int g_unitLocaleRead = 0;

namespace {
// Selects the conversion formula: kFactor goes straight to points, kOfUnit1 goes through
// centimetres (row 1), and kResolution depends on the resolution passed in and ignores the row's
// factors.
enum UnitClass { kIdentity, kNothing, kFactor, kOfUnit1, kResolution };

// One row of kUnits, indexed by unit code. toBase and fromBase must stay reciprocal, or a value
// drifts each time it is converted there and back; steps are amounts in the unit itself, not in
// points.
struct UnitInfo {
  UnitClass kind;
  double toBase;    // T
  double fromBase;  // F
  int decimals;
  double steps[3];
  bool fraction;  // a typed fraction is accepted
  // Shown and read as two numbers with the list separator between them, the second counted in
  // parts of kCompoundDivisor.
  bool compound;
  // Rounded to the nearest whole number for display.
  bool whole;
};

constexpr double kPointsPerInch = 72.0;
constexpr double kPointsPerCm = kPointsPerInch / 2.54;
// A didot point is taken as 0.376065 mm, which makes about 1.066 points.
constexpr double kPointsPerDidot = 0.376065 / 25.4 * kPointsPerInch;
constexpr double kPointsPerKm = 100000.0 * kPointsPerCm;
// R: kilometres per point, so that pixels = points x (pixels per km) x R.
constexpr double kResolutionFactor = 1.0 / kPointsPerKm;

// clang-format off
const UnitInfo kUnits[kUnitCount] = {
  /* 0 number         */ {kIdentity,   1.0, 1.0, 2, {1.0, 1.0, 1.0}, true, false, false},
  /* 1 centimetres    */ {kFactor,     kPointsPerCm, 1.0 / kPointsPerCm, 2, {0.1, 1.0, 10.0}, true, false, false},
  /* 2 inches         */ {kFactor,     kPointsPerInch, 1.0 / kPointsPerInch, 3, {0.125, 1.0, 6.0}, true, false, false},
  /* 3 picas;points   */ {kFactor,     12.0, 1.0 / 12.0, 0, {1.0 / 12.0, 1.0, 6.0}, false, true, false},
  /* 4 points         */ {kFactor,     1.0, 1.0, 1, {1.0, 10.0, 72.0}, true, false, false},
  /* 5 picas          */ {kFactor,     12.0, 1.0 / 12.0, 2, {0.5, 1.0, 6.0}, true, false, false},
  /* 6 pixels         */ {kResolution, 1.0, 1.0, 0, {1.0, 10.0, 100.0}, false, false, true},
  /* 7 ciceros        */ {kFactor,     12.0 * kPointsPerDidot, 1.0 / (12.0 * kPointsPerDidot), 2, {0.5, 1.0, 6.0}, true, false, false},
  /* 8 didot points   */ {kFactor,     kPointsPerDidot, 1.0 / kPointsPerDidot, 1, {1.0, 10.0, 72.0}, true, false, false},
  /* 9 Q (1/4 mm)     */ {kFactor,     kPointsPerCm / 40.0, 40.0 / kPointsPerCm, 1, {1.0, 4.0, 40.0}, true, false, false},
  /* 10 kilometres    */ {kFactor,     kPointsPerKm, kResolutionFactor, 6, {0.001, 0.01, 0.1}, true, false, false},
  /* 11 degrees       */ {kIdentity,   1.0, 1.0, 1, {1.0, 15.0, 90.0}, true, false, false},
  /* 12 feet;inches   */ {kFactor,     864.0, 1.0 / 864.0, 0, {1.0 / 12.0, 1.0, 10.0}, false, true, false},
  /* 13 yards         */ {kFactor,     2592.0, 1.0 / 2592.0, 3, {0.1, 1.0, 10.0}, true, false, false},
  /* 14 metres        */ {kOfUnit1,    100.0, 0.01, 3, {0.01, 0.1, 1.0}, true, false, false},
  /* 15 millimetres   */ {kOfUnit1,    0.1, 10.0, 1, {1.0, 10.0, 100.0}, true, false, false},
  /* 16 whole number  */ {kIdentity,   1.0, 1.0, 0, {1.0, 10.0, 100.0}, false, false, true},
  /* 17 whole mm      */ {kOfUnit1,    0.1, 10.0, 0, {1.0, 10.0, 100.0}, false, false, false},
  /* 18 decimetres    */ {kOfUnit1,    10.0, 0.1, 0, {0.1, 1.0, 10.0}, false, false, false},
  /* 19 micrometres   */ {kOfUnit1,    0.0001, 10000.0, 0, {1.0, 10.0, 100.0}, false, false, false},
  /* 20 nothing       */ {kNothing,    0.0, 0.0, 0, {0.0, 0.0, 0.0}, false, false, false},
  /* 21 percent       */ {kIdentity,   1.0, 1.0, 1, {1.0, 10.0, 25.0}, true, false, false},
  /* 22 count         */ {kIdentity,   1.0, 1.0, 0, {1.0, 10.0, 100.0}, false, false, true},
};
// clang-format on

constexpr uint32_t kNamedUnits = 16;
constexpr int kNameChars = 16;
// Also the last index of kPowersOfTen, so a count of decimals is cut to this before the lookup.
constexpr int kMaxDecimals = 9;
// A whole-number value this little below 0 is shown as 0.
constexpr double kWholeNegativeZero = -1e-6;
const double kPowersOfTen[kMaxDecimals + 1] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
const char kPlusSign[] = "+";
// A leading zero: "0.5" and "0,5" read straight into the part after it.
const char kLeadString[] = "0";

// 0.1 to the power d by repeated multiplication, the same in every build.
double TenthPower(int d) {
  // A negative d gives powers of ten instead: -2 returns 100.
  if (d > kMaxDecimals) d = kMaxDecimals;
  if (d < -kMaxDecimals) d = -kMaxDecimals;
  double r = 1.0;
  for (int i = 0; i < d; ++i) r *= 0.1;
  for (int i = 0; i > d; --i) r *= 10.0;
  return r;
}

bool ValidUnit(UnitCode unit) { return unit >= 0 && unit < kUnitCount; }

// A NaN fails the comparison as well, so it gets the default like a resolution that is too small.
double EffectiveResolution(double r) { return r > kUnitResolutionThreshold ? r : kDefaultUnitResolution; }

LocaleNumberFormat g_locale;
// One buffer for all calls of FormatUnitValue: a caller that needs two texts at once must copy the
// first.
char g_text[kUnitTextChars];
char g_name[kNameChars];

// Appends text to buffer (bounded); returns the new length.
int Append(char* buffer, int capacity, int used, const char* text) {
  int n = static_cast<int>(std::strlen(text));
  // Cuts the text to what fits and leaves a byte for the terminator, so used stays below capacity.
  // This needs used to be below capacity on entry.
  if (used + n >= capacity) n = capacity - 1 - used;
  if (n > 0) {
    std::memcpy(buffer + used, text, static_cast<size_t>(n));
    used += n;
  }
  buffer[used] = 0;
  return used;
}

// Expects a whole number that is not negative; the callers append the sign themselves beforehand.
int AppendWhole(char* buffer, int capacity, int used, double whole) {
  char digits[kLargestWholeDigits + 2];
  std::snprintf(digits, sizeof digits, "%.0f", whole);
  return Append(buffer, capacity, used, digits);
}

// Matches text at *s character by character; advances over what matched.
bool Match(const char*& s, const char* text) {
  size_t i = 0;
  while (text[i] && s[i] == text[i]) ++i;
  s += i;
  // An empty text counts as no match, so an empty sign or separator in the locale is never taken
  // as found.
  return text[i] == 0 && i > 0;
}

// The cast matters: isdigit and isspace are undefined for negative values, which bytes above 127
// have where char is signed.
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
}  // namespace

double ConvertToBaseUnit(UnitCode unit, double resolution, double value) {
  if (!ValidUnit(unit)) return 0.0;
  const UnitInfo& u = kUnits[unit];
  switch (u.kind) {
    case kIdentity: return value;
    case kNothing: return 0.0;
    case kFactor: return value * u.toBase;
    // Two factors in turn: 25.4 mm x 0.1 is 2.54 cm, and that x kPointsPerCm is 72 points.
    case kOfUnit1: return value * u.toBase * kUnits[1].toBase;
    // Resolution is in pixels per kilometre: at about 2,834,646 a pixel is exactly a point, and at
    // twice that 10 pixels make 5 points.
    case kResolution: return value / (EffectiveResolution(resolution) * kResolutionFactor);
  }
  return 0.0;
}

double ConvertFromBaseUnit(UnitCode unit, double resolution, double value) {
  if (!ValidUnit(unit)) return 0.0;
  const UnitInfo& u = kUnits[unit];
  switch (u.kind) {
    case kIdentity: return value;
    case kNothing: return 0.0;
    case kFactor: return value * u.fromBase;
    case kOfUnit1: return value * kUnits[1].fromBase * u.fromBase;
    case kResolution: return value * (EffectiveResolution(resolution) * kResolutionFactor);
  }
  return 0.0;
}

// Returns the step in the unit, negative when up is 0, and 0 for an invalid unit or an index
// outside 0 to 2.
double GetUnitStepSize(UnitCode unit, int stepIndex, int up) {
  if (!ValidUnit(unit) || stepIndex < 0 || stepIndex > 2) return 0.0;
  double step = unit == 0 ? 1.0 : kUnits[unit].steps[stepIndex];
  return up ? step : -step;
}

// Steps in the unit rather than in points, so that the displayed number moves by the table's
// amount. With inches, 72 points is 1; one step of index 0 upwards at scale 1 gives 1.125, stored
// back as 81 points.
void StepUnitValue(UnitCode unit, double* value, int stepIndex, int count, int up, double resolution, double scale) {
  if (!value) return;
  double inUnit = ConvertFromBaseUnit(unit, resolution, *value);
  *value = ConvertToBaseUnit(unit, resolution, inUnit + GetUnitStepSize(unit, stepIndex, up) * count * scale);
}

int EnsureLocaleNumberFormat() {
  if (g_unitLocaleRead) return 1;
  // Filled locally and copied to g_locale only when all four items were read, so a failure leaves
  // no half-read format behind and the next call tries again.
  LocaleNumberFormat f{};
  char leadingZero[4];
  if (!ReadLocaleItem(kLocaleListSeparator, f.listSeparator, sizeof f.listSeparator) ||
      !ReadLocaleItem(kLocaleDecimalSeparator, f.decimalSeparator, sizeof f.decimalSeparator) ||
      !ReadLocaleItem(kLocaleNegativeSign, f.negativeSign, sizeof f.negativeSign) ||
      !ReadLocaleItem(kLocaleLeadingZero, leadingZero, sizeof leadingZero)) {
    WriteDebuggerLine("the locale's number format could not be read");
    return 0;
  }
  f.leadingZero = std::strcmp(leadingZero, "1") == 0;
  g_locale = f;
  g_unitLocaleRead = 1;
  return 1;
}

const LocaleNumberFormat* GetLocaleNumberFormat() { return g_unitLocaleRead ? &g_locale : nullptr; }

// Uses g_locale without reading it, so EnsureLocaleNumberFormat must have succeeded before. The
// capacity must be at least 1. Returns the length written.
int FormatDecimalText(char* buffer, int capacity, double v, int decimals) {
  int used = 0;
  buffer[0] = 0;
  bool negative = v < 0;
  double a = std::fabs(v);
  if (!std::isfinite(a)) {  // no number to show; nothing reads it back either
    std::snprintf(buffer, static_cast<size_t>(capacity), "%g", v);
    return static_cast<int>(std::strlen(buffer));
  }
  if (decimals > kMaxDecimals) decimals = kMaxDecimals;
  if (decimals > 0) {
    double scale = kPowersOfTen[decimals];
    // Half of the last decimal is added before splitting, so that rounding carries into the whole
    // part: 1.96 with one decimal becomes 2.01, then whole 2 and fraction 0, giving 2.0.
    a += 0.5 / scale;
    double whole = std::floor(a);
    double fraction = std::floor((a - whole) * scale);
    // The sign is left out when all the digits shown are 0: -0.004 with two decimals has whole 0
    // and fraction 0.
    if (negative && (whole != 0 || fraction != 0)) used = Append(buffer, capacity, used, g_locale.negativeSign);
    if (whole != 0 || g_locale.leadingZero) used = AppendWhole(buffer, capacity, used, whole);
    used = Append(buffer, capacity, used, g_locale.decimalSeparator);
    char digits[16];
    // Padded with zeros to the number of decimals, otherwise a fraction of 5 hundredths would read
    // as 5 tenths.
    std::snprintf(digits, sizeof digits, "%0*lld", decimals, static_cast<long long>(fraction));
    return Append(buffer, capacity, used, digits);
  }
  // With no decimals the fraction is dropped, not rounded: 2.7 gives 2. A caller that wants
  // rounding does it first, as FormatUnitValue does for whole units.
  double whole = std::floor(a);
  if (negative && whole != 0) used = Append(buffer, capacity, used, g_locale.negativeSign);
  return AppendWhole(buffer, capacity, used, whole);
}

int FormatCompoundText(char* buffer, int capacity, double v) {
  buffer[0] = 0;
  double a = std::fabs(v);
  if (!std::isfinite(a)) return FormatDecimalText(buffer, capacity, v, 0);
  double whole = std::floor(a);
  double part = std::floor((a - whole) * kCompoundDivisor + 0.5);
  // A part that rounds up to a full divisor is carried, so the second number always stays below
  // kCompoundDivisor.
  if (part == kCompoundDivisor) {
    part = 0;
    whole += 1;
  }
  int used = 0;
  // One sign in front covers both numbers; ParseUnitNumber likewise applies a leading sign to the
  // part.
  if (v < 0 && (whole != 0 || part != 0)) used = Append(buffer, capacity, used, g_locale.negativeSign);
  used = AppendWhole(buffer, capacity, used, whole);
  used = Append(buffer, capacity, used, g_locale.listSeparator);
  return AppendWhole(buffer, capacity, used, part);
}

// Takes a value in the base unit and returns g_text, or null when the locale cannot be read.
const char* FormatUnitValue(double value, UnitCode unit, double resolution, int32_t decimals) {
  if (!EnsureLocaleNumberFormat()) return nullptr;
  if (!ValidUnit(unit)) {
    ReportDiagnostic(kDiagnosticBadUnit, __FILE__, __LINE__, "", 0);
    return g_text;
  }
  const UnitInfo& u = kUnits[unit];
  // Here 0 means the unit's own number of decimals, so 10000 is the way to ask for none.
  int d = decimals == 0 ? u.decimals : decimals == 10000 ? 0 : decimals;
  double v = ConvertFromBaseUnit(unit, resolution, value);
  if (u.compound) {
    FormatCompoundText(g_text, sizeof g_text, v);
  } else if (u.whole) {
    if (v < 0 && v > kWholeNegativeZero) v = 0;
    // Rounded before the call because FormatDecimalText truncates at 0 decimals: 2.7 is passed as
    // 3, and -2.7 as -3.
    FormatDecimalText(g_text, sizeof g_text, std::floor(v + 0.5), 0);
  } else {
    // Negative values smaller than one unit of the last decimal become 0: with two decimals -0.006
    // shows as 0, while -0.01 keeps its sign.
    if (v < 0 && v > -TenthPower(d)) v = 0;  // no negative zero
    FormatDecimalText(g_text, sizeof g_text, v, d);
  }
  return g_text;
}

namespace {
// The steps of ParseUnitNumber, with their numbers in the walk.
enum ParseState : int {
  kParseSign = 0,              // an optional sign and one blank after it
  kParseLead = 2,              // the lead string, straight into the part after it
  kParseWhole = 3,             // the digits of the whole number
  kParseDecimalSeparator = 4,  // units with a fraction
  kParseListSeparator = 5,     // compound units
  kParsePartSign = 6,          // the sign of a compound unit's part
  kParsePart = 7,              // the digits of a compound unit's part
  kParseFraction = 8,          // the digits after the decimal separator
  kParseTrailingSign = 9,      // one blank, then a sign after an unsigned number
  kParseEnd = 10,              // nothing may follow the number
};
}  // namespace

// Walks the text once through the states above and returns 1 when all of it was a number. An empty
// text is accepted as 0. Once the walk has begun valueOut is written even when the result is 0, so
// callers must check the result; a null text, invalid unit or unread locale leaves it untouched.
int ParseUnitNumber(const char* text, UnitCode unit, double* valueOut) {
  if (!text || !ValidUnit(unit) || !EnsureLocaleNumberFormat()) return 0;
  const LocaleNumberFormat& f = g_locale;
  const UnitInfo& u = kUnits[unit];
  // w collects the whole number; p collects either the decimal fraction or, for compound units,
  // the undivided part.
  double w = 0, p = 0;
  bool negative = false, isSigned = false, partNegative = false, seen = false;
  int result = 1;
  ParseState state = kParseSign;
  const char* s = text;
  // A number takes one sign only, so a trailing sign is looked for just when none stood in front.
  auto afterNumberEnd = [&] { return isSigned ? kParseEnd : kParseTrailingSign; };
  auto afterWhole = [&] {
    return u.compound ? kParseListSeparator : u.fraction ? kParseDecimalSeparator : afterNumberEnd();
  };
  auto skipBlanks = [&] {
    while (*s && IsBlank(*s)) s = NextChar(s);
  };
  // Each pass moves to a later state, refuses the text or reaches its end, so the loop finishes
  // even when a state consumes nothing.
  while (*s && result) {
    switch (state) {
      // A failed match of a text of several characters stays after the ones that matched.
      case kParseSign:
        if (Match(s, f.negativeSign))
          negative = isSigned = true;
        else if (Match(s, kPlusSign))
          isSigned = true;
        // The blank is accepted only after a sign; a text such as " 5" fails later on.
        if (isSigned && *s && IsBlank(*s)) s = NextChar(s);
        state = kParseLead;
        break;
      case kParseLead:
        if (Match(s, kLeadString)) {
          seen = true;
          state = u.compound ? kParseListSeparator : u.fraction ? kParseDecimalSeparator : kParseEnd;
        } else {
          state = kParseWhole;
        }
        break;
      case kParseWhole:
        // Remembers that a digit was there: a number may start with the decimal separator, but
        // without either the walk goes to kParseEnd and refuses what is left.
        seen = seen || IsDigit(*s);
        while (*s && IsDigit(*s)) w = 10 * w + (*s++ - '0');
        state = afterWhole();
        break;
      case kParseDecimalSeparator:
        if (Match(s, f.decimalSeparator))
          state = kParseFraction;
        else
          state = seen ? afterNumberEnd() : kParseEnd;
        break;
      case kParseListSeparator: state = Match(s, f.listSeparator) ? kParsePartSign : kParseEnd; break;
      case kParsePartSign:
        if (Match(s, f.negativeSign))
          partNegative = true;
        else
          Match(s, kPlusSign);
        state = kParsePart;
        break;
      case kParsePart:
        while (*s && IsDigit(*s)) p = 10 * p + (*s++ - '0');
        state = kParseEnd;
        break;
      case kParseFraction: {
        double place = 1.0;
        while (*s && IsDigit(*s)) {
          // Each digit weighs a tenth of the one before: 25 adds 0.2 and then 0.05.
          place *= 0.1;
          p += (*s++ - '0') * place;
        }
        // At the end of the text the state stays here and the loop stops with the number accepted.
        if (*s) {
          if (isSigned)
            result = 0;
          else
            state = kParseTrailingSign;
        }
        break;
      }
      case kParseTrailingSign: {
        // One blank is allowed even when no sign follows; a second one is left for kParseEnd to
        // refuse.
        if (IsBlank(*s)) s = NextChar(s);
        // Here a sign counts only when it matches whole.
        const char* at = s;
        if (Match(s, f.negativeSign)) {
          negative = true;
          // Blanks after the sign are all skipped, so "2.5 - " reads as -2.5 where the locale uses
          // a point and a hyphen.
          skipBlanks();
        } else if (s = at, Match(s, kPlusSign)) {
          skipBlanks();
        } else {
          s = at;
        }
        state = kParseEnd;
        break;
      }
      // Reached only with characters left over, since a text that ends in time leaves the loop
      // first.
      case kParseEnd: result = 0; break;
    }
  }
  if (valueOut) {
    double whole = negative ? -w : w;
    if (u.compound) {
      // The part's own sign is applied first and the leading sign then turns the whole sum: 2 with
      // part -6 gives 2 - 6 / kCompoundDivisor, and a leading minus negates that.
      double part = (partNegative ? -p : p) / kCompoundDivisor;
      *valueOut = whole + (negative ? -part : part);
    } else {
      *valueOut = negative ? whole - p : whole + p;
    }
  }
  return result;
}

// Returns g_name, which the next call overwrites; it is empty for units above 15 and when none of
// the flags 1, 2 and 4 is set.
const char* GetUnitName(UnitCode unit, uint32_t formFlags) {
  g_name[0] = 0;
  // Flag 1 wins over 4, and 4 over 2, so flags 6 select form 2.
  int form = (formFlags & 1) ? 0 : (formFlags & 4) ? 2 : (formFlags & 2) ? 1 : -1;
  if (form < 0 || unit < 0 || static_cast<uint32_t>(unit) >= kNamedUnits) return g_name;
  // Each unit owns three consecutive string ids, one per form: unit 2 in form 1 is IDS_UNIT_NAMES
  // + 7.
  LoadResourceString(g_ModuleInstance, IDS_UNIT_NAMES + 3 * static_cast<uint32_t>(unit) + form, g_name, sizeof g_name);
  return g_name;
}

// There is no capacity argument: destination needs room for kNameChars bytes. The result counts
// the terminator, so a unit without a name returns 1.
int CopyUnitName(UnitCode unit, char* destination) {
  const char* name = GetUnitName(unit, 1);
  size_t n = std::strlen(name);
  std::memcpy(destination, name, n + 1);
  return static_cast<int>(n + 1);
}

// The lowest set bit among the first four decides; null when none of them is set.
const char* GetUnitFormText(uint32_t flags) {
  static const char* const kTexts[4] = {"Abbreviation", "Name", "Plural name", "No name"};
  for (int bit = 0; bit < 4; ++bit)
    if (flags & (1u << bit)) return kTexts[bit];
  return nullptr;
}
