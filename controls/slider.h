// The slider with number box: a window class for choosing an integer in a range, with
// optional ticks and an edit child that shows the value and takes typed numbers.
#pragma once

#include <windows.h>

#include <cstdint>

#include "controls/slider_logic.h"

extern const char kSliderClassName[];

ATOM RegisterSliderClass(HINSTANCE instance);
void UnregisterSliderClass(HINSTANCE instance);
LRESULT CALLBACK SliderWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

void SetDlgSlider(HWND dialog, int controlId, int32_t min, int32_t max, int32_t step, int32_t value);
int32_t GetDlgSliderValue(HWND dialog, int controlId);
void SetDlgSliderTicks(HWND dialog, int controlId, int32_t interval);

struct SliderState {
  SliderValues v;
  HWND numberBox = nullptr;
};
// The state behind a slider window (null for other windows).
SliderState* GetSliderState(HWND slider);
void SetSliderValue(HWND window, SliderState* state, int32_t value, bool withText);
int32_t GetSliderTickCount(const SliderState* state, uint32_t style);
void InvalidateSliderArea(HWND window);
