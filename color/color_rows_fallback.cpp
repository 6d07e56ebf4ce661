// The row conversions as they run without a profile database or colour tables: every
// transform is unavailable, so each function takes its fallback (a copy or the plain
// formula). Colour management replaces this file when its transforms land.
#include <algorithm>
#include <cstring>

#include "color/color_rows.h"

namespace {
// Zero throughout, which means method 0 for each transform, the display preview and set A.
ColorSettings g_defaultSettings{};
ColorSettings g_proofSettings{};

int32_t CopyRgbRows(uint8_t* dst, const uint8_t* src, int32_t width, int32_t rows) {
  // The check matters because a negative size cast to size_t would become a huge count. The answer
  // is 0 whether or not anything was copied.
  if (width > 0 && rows > 0 && dst != src) {
    std::memmove(dst, src, static_cast<size_t>(RgbRowBytes(width)) * static_cast<size_t>(rows));
  }
  return 0;
}
}  // namespace

// Black, the bytes 0, 0, 0, gives c, m, ye and k all 255 and is stored as 0, 0, 0, 255: black ink
// alone. White gives no ink at all.
void PlainRgbRowsToCmyk(const uint8_t* src, uint8_t* dst, int32_t width, int32_t rows) {
  for (int32_t y = 0; y < rows; ++y) {
    const uint8_t* s = src + static_cast<size_t>(y) * RgbRowBytes(width);
    uint8_t* d = dst + static_cast<size_t>(y) * 4 * width;
    for (int32_t x = 0; x < width; ++x, s += 3, d += 4) {
      int32_t c = 255 - s[2], m = 255 - s[1], ye = 255 - s[0];
      int32_t k = std::min({c, m, ye});
      d[0] = static_cast<uint8_t>(c - k);
      d[1] = static_cast<uint8_t>(m - k);
      d[2] = static_cast<uint8_t>(ye - k);
      d[3] = static_cast<uint8_t>(k);
    }
  }
}

void PlainCmykRowsToRgb(const uint8_t* src, uint8_t* dst, int32_t width, int32_t rows) {
  for (int32_t y = 0; y < rows; ++y) {
    const uint8_t* s = src + static_cast<size_t>(y) * 4 * width;
    uint8_t* d = dst + static_cast<size_t>(y) * RgbRowBytes(width);
    for (int32_t x = 0; x < width; ++x, s += 4, d += 3) {
      // With k at 255 each sum is cut to 255, so black ink gives 0, 0, 0 whatever the other inks
      // are.
      int32_t c = s[0], m = s[1], ye = s[2], k = s[3];  // read the whole pixel first: dst may trail src
      d[0] = static_cast<uint8_t>(255 - std::min(255, ye + k));
      d[1] = static_cast<uint8_t>(255 - std::min(255, m + k));
      d[2] = static_cast<uint8_t>(255 - std::min(255, c + k));
    }
  }
}

// The four RGB to RGB functions from here on differ only in name: rows are copied unchanged and
// the answer is 0, not done.
int32_t CorrectDisplayRgbRows(const ColorSettings*, uint8_t* dst, const uint8_t* src, int32_t width, int32_t rows) {
  return CopyRgbRows(dst, src, width, rows);
}
int32_t CorrectRgbRows(const ColorSettings*, uint8_t* dst, const uint8_t* src, int32_t width, int32_t rows) {
  return CopyRgbRows(dst, src, width, rows);
}
int32_t ProofRgbRows(const ColorSettings*, uint8_t* dst, const uint8_t* src, int32_t width, int32_t rows) {
  return CopyRgbRows(dst, src, width, rows);
}
int32_t ProofRgbRowsViaCmyk(const ColorSettings*, uint8_t* dst, const uint8_t* src, int32_t width, int32_t rows) {
  return CopyRgbRows(dst, src, width, rows);
}
int32_t ConvertRgbRowsToCmyk(const ColorSettings*, uint8_t* dst, const uint8_t* src, int32_t width, int32_t rows) {
  PlainRgbRowsToCmyk(src, dst, width, rows);
  return 0;
}
// Answers 1 although the plain formula was used, unlike the opposite direction, which answers 0.
int32_t ConvertCmykRowsToRgb(const ColorSettings*, uint8_t* dst, const uint8_t* src, int32_t width, int32_t rows) {
  PlainCmykRowsToRgb(src, dst, width, rows);
  return 1;
}
// With no profiles there is nothing to proof against, so the result equals that of
// ConvertCmykRowsToRgb.
int32_t ProofCmykRowsToRgb(const ColorSettings*, uint8_t* dst, const uint8_t* src, int32_t width, int32_t rows) {
  PlainCmykRowsToRgb(src, dst, width, rows);
  return 1;
}
// Leaves dst untouched, so a caller must check for 0 before using the rows.
int32_t ProfileToRgbRows(const ColorSettings*, uint8_t*, const uint8_t*, int32_t, int32_t) { return 0; }
int32_t RgbToProfileRows(const ColorSettings*, uint8_t*, const uint8_t*, int32_t, int32_t) { return 0; }
int32_t HasDirectSeparation() { return 0; }
// Points to static storage that lasts as long as the program; callers do not free it.
const ColorSettings* DefaultColorSettings() { return &g_defaultSettings; }
const ColorSettings* ProofColorSettings() { return &g_proofSettings; }
