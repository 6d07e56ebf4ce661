// The colour-ramp slider: a strip painted with a colour ramp, a tick scale and a thumb. It
// never moves its own thumb: keys and the mouse become scroll messages to the parent, which
// answers with SetRampPosition. Range, position and colours live in its window-extra bytes.
#pragma once

#include <windows.h>

#include <cstdint>

#include "controls/ramp_slider_logic.h"

extern const char kRampSliderClassName[];
constexpr uint32_t kRampThumbBitmapId = 20512;
// Window-extra byte offsets.
enum : int { kRampMin = 0, kRampMax = 4, kRampPosition = 8, kRampColorA = 12, kRampColorB = 16, kRampExtraBytes = 20 };

ATOM RegisterRampSliderClass(HINSTANCE instance);
void UnregisterRampSliderClass(HINSTANCE instance);
LRESULT CALLBACK RampSliderWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The module-wide thumb metrics for a control whose extent across the ramp, minus 1, is
// extent; returns the ramp's far edge across.
int32_t SetRampThumbMetrics(int32_t extent);

void SetRampColors(HWND control, COLORREF colorA, COLORREF colorB, BOOL redraw);
void SetRampRange(HWND control, int32_t min, int32_t max, BOOL redraw);
int32_t SetRampPosition(HWND control, int32_t position, BOOL redraw);
void GetRampRange(HWND control, int32_t* minOut, int32_t* maxOut);
int32_t GetRampPosition(HWND control);
