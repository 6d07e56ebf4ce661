// The classic grey scheme for Windows-tree tests, so pictures do not depend on the prefix's
// colours nor on which test process ran before (the system colours outlive a process).
#pragma once

#include <windows.h>

#include <iterator>

inline void PinClassicColors() {
  const INT elements[] = {COLOR_BTNFACE, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT, COLOR_BTNTEXT, COLOR_WINDOWFRAME,
                          COLOR_WINDOW,  COLOR_HIGHLIGHT, COLOR_WINDOWTEXT,   COLOR_3DFACE};
  const COLORREF colors[] = {RGB(192, 192, 192), RGB(128, 128, 128), RGB(255, 255, 255), RGB(0, 0, 0), RGB(0, 0, 0),
                             RGB(255, 255, 255), RGB(0, 0, 128),     RGB(0, 0, 0),       RGB(192, 192, 192)};
  ::SetSysColors(static_cast<int>(std::size(elements)), elements, colors);
}
