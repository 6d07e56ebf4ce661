// The angle dial: a round picture with a needle that follows the mouse, optionally with a
// number box, for whole-degree angles counter-clockwise from 0 (pointing right).
#pragma once

#include <windows.h>

#include <cstdint>

#include "controls/angle_dial_logic.h"
#include "controls/drawing_kit.h"

extern const char kAngleDialClassName[];
constexpr UINT_PTR kDialCommitTimer = 2000;
constexpr UINT kDialCommitDelay = 1000;

enum : uint32_t {
  kDialBoxRight = 0x100,
  kDialBoxLeft = 0x200,
  kDialSecondNeedle = 0x1000,
};

ATOM RegisterAngleDialClass(HINSTANCE instance);
void UnregisterAngleDialClass(HINSTANCE instance);
LRESULT CALLBACK AngleDialWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

void SetDlgDial(HWND dialog, int controlId, int32_t min, int32_t max, int32_t step, int32_t value);
void RefreshDlgDial(HWND dialog, int controlId);
int32_t GetDlgDialValue(HWND dialog, int controlId);

struct DialState {
  DialRange range{0, 360, 45};
  int32_t value = 0;
  HWND numberBox = nullptr;
  BitmapCache bitmapCache = 0;
};
// The change notice carries the new angle in its code field.
static_assert(sizeof(NMHDR) == 12);

DialState* GetDialState(HWND dial);
void SetDialValue(HWND window, DialState* state, int32_t angle, bool notify);
void CommitDialText(HWND dial, DialState* state, bool final);
