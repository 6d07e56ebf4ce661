// The spin field's arithmetic, free of any window: its layout, the characters the edit takes,
// the drag count, unit-0 steps, the text shown for a value and the reading of typed text.
#pragma once

#include <cstdint>

#include "controls/kit_geometry.h"
#include "services/units.h"

constexpr int kSpinTextChars = 31;

struct SpinFieldLayout {
  KitRect edit, arrows;
};
// w: the pixel width of four horizontal dialog units of the control font.
SpinFieldLayout SplitSpinFieldRect(KitRect client, int32_t w, bool threeDLook);

struct SpinArrows {
  KitRect upper, lower, strip;
};
SpinArrows SplitSpinArrows(KitRect arrows);

// Whether the edit takes a typed character (Ctrl not held).
bool SpinCharAllowed(uint32_t ch, UnitCode unitCode, double minimum);

// Steps of a strip drag from dragY to y over a strip of the given height: positive upward.
int32_t SpinDragSteps(int32_t dragY, int32_t y, int32_t stripHeight);

// value + step x n x scale for n = +-(count + 1), limited to [minimum, maximum].
double StepSpinValue(double value, int32_t step, int32_t count, bool up, double scale, double minimum, double maximum);

// min(max(value, minimum), maximum); NaN becomes the minimum.
double ClampSpinValue(double value, double minimum, double maximum);

// The text of a value: unit 0 rounded toward zero in decimal, else the unit's formatting.
// Returns the text's length (0 when the number format cannot be read).
int FormatSpinText(double value, UnitCode unitCode, double resolution, int32_t decimals, char* text, int capacity);

// Reads typed text: 1 and out = the base value when it parses (with at least one digit) and lies
// in range; else 0 and out
// = the maximum / scale for text that does not parse, or the nearer bound / scale.
int ParseSpinNumber(const char* text, UnitCode unitCode, double resolution, double minimum, double maximum,
                    double scale, double* out);

// What an owner may set: the range is ordered and, for unit 0, inside the int range; the
// only scale accepted is 1.0 (another meaning is not defined yet).
struct SpinRange {
  double minimum, maximum;
};
SpinRange NormalizeSpinRange(double minimum, double maximum, UnitCode unitCode);
bool SpinScaleAccepted(double scale);
