/*
 * Asks the screen's device context for its depth and palette, and leaves the arithmetic to
 * DisplayColorCountFrom.
 */
#include "platform/display_info.h"

#include <windows.h>

uint32_t GetDisplayColorCount() {
  HDC screen = ::GetDC(nullptr);
  if (screen == nullptr) return 0;
  const uint32_t count = DisplayColorCountFrom(::GetDeviceCaps(screen, BITSPIXEL), ::GetDeviceCaps(screen, PLANES),
                                               (::GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE) != 0,
                                               ::GetDeviceCaps(screen, SIZEPALETTE));
  ::ReleaseDC(nullptr, screen);
  // The count is computed before the context is released.
  return count;
}
