/*
 * Formats the refused mode number into a task-modal warning box and waits until the user dismisses
 * it.
 */
#include <windows.h>

#include <cstdio>

#include "color/color_value.h"

void ShowFloatTripleModeWarning(int32_t mode) {
  char text[96];
  std::snprintf(text, sizeof text, "Unknown colour conversion mode %ld.", static_cast<long>(mode));
  MessageBoxA(nullptr, text, "Relievo", MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
}
