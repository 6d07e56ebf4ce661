// The angle dial's integer trigonometry and value rules, free of any window: cosines from a
// quarter-wave table, polar conversion, snapping to the step and the typed-text decision.
#pragma once

#include <cstdint>

// 10000 x cos(k degrees), k = 0..90, rounded; falling strictly from 10000 to 0.
extern const int32_t kDialCosineTable[91];

int32_t IntCos(int32_t degrees);
int32_t IntArcCos(int32_t cosine10000);
// The largest integer below 100 x the length of (x, y) (exact for an axis).
int32_t IntHypot100(int32_t x, int32_t y);

struct PolarValue {
  int32_t angle;
  int32_t radius;
};
PolarValue PointToPolar(int32_t x, int32_t y);
struct DialPoint {
  int32_t x, y;  // y up
};
DialPoint PolarPoint(int32_t radius, int32_t angle);

struct DialRange {
  int32_t min;   // always 0
  int32_t max;   // 0..360; 360 is the full circle
  int32_t step;  // at least 1
};

int32_t SnapDialAngle(int32_t angle, const DialRange& range, bool fromMouse);
// The angle under a client point (px, py) of a client area of width x height.
int32_t DialAngleAtPoint(int32_t px, int32_t py, int32_t width, int32_t height, const DialRange& range);

// Keys: the new value, or value itself when the key does nothing.
int32_t DialKeyValue(uint32_t virtualKey, int32_t value, const DialRange& range);

// SetDlgDial's arguments as the dial keeps them.
struct DialSetting {
  DialRange range;
  int32_t value;
};
DialSetting NormalizeDialSetting(int32_t max, int32_t step, int32_t value);

struct DialCommit {
  bool hasText;      // false: the box was empty and nothing happens
  bool replaceText;  // the box's text becomes newText
  char newText[16];
  int32_t value;  // the dial's new value
};
DialCommit DecideDialCommit(const char* boxText, const DialRange& range, bool final);
