#include "controls/spin_field_logic.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

SpinFieldLayout SplitSpinFieldRect(KitRect client, int32_t w, bool threeDLook) {
  SpinFieldLayout l{client, client};
  l.edit.right = client.right - 2 * w;
  l.arrows.left = client.right - 2 * w;
  if (threeDLook) {
    l.arrows.top -= 1;
    l.arrows.bottom += 1;
  }
  return l;
}

SpinArrows SplitSpinArrows(KitRect a) {
  const int32_t b = a.bottom - 1;
  SpinArrows s{{a.left, a.top, a.right, b}, {a.left, a.top, a.right, b}, {a.left, a.top, a.right, b}};
  const int32_t mid = (a.top + b) / 2;
  s.upper.bottom = mid - 1;
  s.lower.top = mid + 1;
  if (a.right - a.left < s.upper.bottom - a.top) {
    s.upper.bottom -= 1;
    s.lower.top += 1;
  }
  if ((b - a.top) % 2 != 0) s.lower.top += 1;
  s.strip.top = s.upper.bottom;
  s.strip.bottom = s.lower.top;
  s.upper.bottom += 1;
  s.strip.bottom += 1;
  s.lower.bottom += 1;
  return s;
}

bool SpinCharAllowed(uint32_t ch, UnitCode unitCode, double minimum) {
  if (ch == 8 || (ch >= '0' && ch <= '9')) return true;
  if (ch == '.') return unitCode != 0;
  if (ch == ',') return unitCode == 3;
  if (ch == '-') return minimum < 0;
  return false;
}

int32_t SpinDragSteps(int32_t dragY, int32_t y, int32_t stripHeight) {
  const int32_t h = std::max(stripHeight / 2, 1);
  return dragY / h - y / h;
}

double ClampSpinValue(double value, double minimum, double maximum) {
  if (std::isnan(value)) return minimum;
  return std::min(std::max(value, minimum), maximum);
}

double StepSpinValue(double value, int32_t step, int32_t count, bool up, double scale, double minimum, double maximum) {
  const double n = up ? static_cast<double>(count) + 1 : -(static_cast<double>(count) + 1);
  return ClampSpinValue(step * n * scale + value, minimum, maximum);
}

int FormatSpinText(double value, UnitCode unitCode, double resolution, int32_t decimals, char* text, int capacity) {
  if (capacity <= 0) return 0;
  const int room = std::min(capacity, kSpinTextChars + 1);
  text[0] = '\0';
  if (unitCode == 0) {
    // The range keeps unit-0 values inside the int range; NaN and overflow never convert.
    const double t = std::trunc(value);
    const long long whole = std::isfinite(t) ? static_cast<long long>(std::clamp(t, -2147483648.0, 2147483647.0)) : 0;
    const int n = std::snprintf(text, static_cast<size_t>(room), "%lld", whole);
    return std::clamp(n, 0, room - 1);
  }
  const char* formatted = FormatUnitValue(value, unitCode, resolution, decimals);
  if (formatted == nullptr) return 0;
  std::strncpy(text, formatted, static_cast<size_t>(room - 1));
  text[room - 1] = '\0';
  return static_cast<int>(std::strlen(text));
}

int ParseSpinNumber(const char* text, UnitCode unitCode, double resolution, double minimum, double maximum,
                    double scale, double* out) {
  char copy[kSpinTextChars + 1] = {};
  std::strncpy(copy, text != nullptr ? text : "", kSpinTextChars);
  // A text with no digit at all (empty, a lone sign) is no number, whatever the unit parser
  // makes of it.
  const bool hasDigit = std::strpbrk(copy, "0123456789") != nullptr;
  double v = 0.0;
  if (!hasDigit || !ParseUnitNumber(copy, unitCode, &v) || !std::isfinite(v)) {
    *out = maximum / scale;
    return 0;
  }
  const double base = ConvertToBaseUnit(unitCode, resolution, v / scale);
  if (base < minimum / scale) {
    *out = minimum / scale;
    return 0;
  }
  if (base > maximum / scale) {
    *out = maximum / scale;
    return 0;
  }
  *out = base;
  return 1;
}

SpinRange NormalizeSpinRange(double minimum, double maximum, UnitCode unitCode) {
  if (std::isnan(minimum)) minimum = 0.0;
  if (std::isnan(maximum)) maximum = minimum;
  if (unitCode == 0) {
    minimum = std::clamp(minimum, -2147483648.0, 2147483647.0);
    maximum = std::clamp(maximum, -2147483648.0, 2147483647.0);
  }
  if (maximum < minimum) std::swap(minimum, maximum);
  return {minimum, maximum};
}

bool SpinScaleAccepted(double scale) { return scale == 1.0; }
