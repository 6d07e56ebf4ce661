// The kit's module-wide image and mask DCs, shared by the bitmap cache and the painters.
#pragma once

#include <windows.h>

#include "controls/sys_color_map.h"

HDC KitImageDC();
HDC KitMaskDC();
// True when the DC shows COLOR_BTNSHADOW and COLOR_BTNTEXT as different colours.
bool ShadowDiffersFromText(HDC dc);
// The standard recolouring map of every cached bitmap.
SysColorMapEntry* StandardColorMap();
constexpr int kStandardColorMapCount = 4;
