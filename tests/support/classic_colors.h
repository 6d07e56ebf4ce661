// The classic grey scheme, pinned so that pictures and colour checks do not depend on the Wine
// prefix's colours or on which test process changed them last (they persist in the prefix).
#pragma once

#include <windows.h>

#include <iterator>

inline void PinClassicColors() {
  const INT elements[] = {COLOR_BTNFACE, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT, COLOR_BTNTEXT, COLOR_WINDOWFRAME,
                          COLOR_WINDOW,  COLOR_HIGHLIGHT, COLOR_WINDOWTEXT,   COLOR_3DFACE};
  const COLORREF colors[] = {RGB(192, 192, 192), RGB(128, 128, 128), RGB(255, 255, 255),
                             RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
                             RGB(0, 0, 128),     RGB(0, 0, 0),       RGB(192, 192, 192)};
  ::SetSysColors(static_cast<int>(std::size(elements)), elements, colors);
}
