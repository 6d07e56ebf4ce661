// The arrow button: a small push button in the 3D look, a bare arrow or a text with a small
// arrow at its right, that reports a click on release or already on the press.
#pragma once

#include <windows.h>

#include <cstdint>

extern const char kArrowButtonClassName[];

enum : uint32_t {
  kArrowButtonUp = 1,
  kArrowButtonDown = 2,
  kArrowButtonLeft = 3,
  kArrowButtonRight = 4,
  kArrowButtonFireOnPress = 0x10,
  kArrowButtonText = 0x20,
};

ATOM RegisterArrowButtonClass(HINSTANCE instance);
void UnregisterArrowButtonClass(HINSTANCE instance);
LRESULT CALLBACK ArrowButtonWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

void SetDlgArrowButtonFlags(HWND dialog, int controlId, uint32_t flags);
