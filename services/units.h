// The 23 measurement units (UnitCode 0..22): conversion to and from the base unit (the
// point, 1/72 inch), stepping, formatting with the user's number format, and parsing.
#pragma once

#include <cstdint>

using UnitCode = int32_t;
constexpr UnitCode kUnitCount = 23;

// Resolution of the pixel unit (6), in pixels per kilometre; values not above
// kUnitResolutionThreshold stand for kDefaultUnitResolution (300 pixels per inch).
constexpr double kDefaultUnitResolution = 11811024.0;
constexpr double kUnitResolutionThreshold = 1.0;
// The compound units 3 (picas and points) and 12 (feet and inches) count their part in 1/12.
constexpr double kCompoundDivisor = 12.0;
// The whole digits of the largest double; every finite value is shown in full, so that the
// text reads back.
constexpr int kLargestWholeDigits = 309;
// Sign and separators of at most 3 characters, at most 9 decimals, the terminator.
constexpr int kUnitTextChars = 3 + kLargestWholeDigits + 3 + 9 + 1;

double ConvertToBaseUnit(UnitCode unit, double resolution, double value);
double ConvertFromBaseUnit(UnitCode unit, double resolution, double value);
double GetUnitStepSize(UnitCode unit, int stepIndex, int up);
void StepUnitValue(UnitCode unit, double* value, int stepIndex, int count, int up, double resolution, double scale);
// Text of a base-unit value in unit; decimals 0: the unit's default, 10000: none. Null when
// the number format cannot be read. The text stays until the next call.
const char* FormatUnitValue(double value, UnitCode unit, double resolution, int32_t decimals);
// 1 when the whole text is a number in unit; the value read so far goes to valueOut either way.
int ParseUnitNumber(const char* text, UnitCode unit, double* valueOut);

// Name forms: flags 1 short (form 0), 2 singular (form 1), 4 plural (form 2).
const char* GetUnitName(UnitCode unit, uint32_t formFlags);
// Copies the short name into destination (at least 16 characters); returns its length + 1.
int CopyUnitName(UnitCode unit, char* destination);
const char* GetUnitFormText(uint32_t flags);

// The locale's number format as the formatter and the parser use it.
struct LocaleNumberFormat {
  char listSeparator[4];
  char decimalSeparator[4];
  char negativeSign[4];
  int leadingZero;
};
// Reads the format once; 0 (and a debugger line) while it cannot be read.
int EnsureLocaleNumberFormat();
const LocaleNumberFormat* GetLocaleNumberFormat();

// Pieces of FormatUnitValue, on a value already in the unit.
int FormatDecimalText(char* buffer, int capacity, double v, int decimals);
int FormatCompoundText(char* buffer, int capacity, double v);
