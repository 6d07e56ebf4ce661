// The kit's module-wide image and mask DCs, shared by the bitmap cache and the painters, and
// the conversions between the kit's rectangles and the system's.
#pragma once

#include <windows.h>

#include "controls/kit_geometry.h"
#include "controls/sys_color_map.h"

inline RECT ToRect(const KitRect& r) { return {r.left, r.top, r.right, r.bottom}; }
inline KitRect ToKitRect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

HDC KitImageDC();
HDC KitMaskDC();
// True when the DC shows COLOR_BTNSHADOW and COLOR_BTNTEXT as different colours.
bool ShadowDiffersFromText(HDC dc);
// The standard recolouring map of every cached bitmap.
SysColorMapEntry* StandardColorMap();
constexpr int kStandardColorMapCount = 4;

// The painters' pens of width 0 in the button colours: made when the first painter starts,
// deleted when the last one ends (the system colours may change in between).
struct KitPens {
  HPEN face, highlight, shadow, text;
};
class KitPenUse {
 public:
  KitPenUse();
  ~KitPenUse();
  KitPenUse(const KitPenUse&) = delete;
  KitPenUse& operator=(const KitPenUse&) = delete;
  const KitPens& Pens() const;
};
