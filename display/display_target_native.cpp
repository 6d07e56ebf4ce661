// A software device for the native tree: DIBs are stretched nearest-neighbour onto a 32-bit
// picture, the way the display stretches with nearest-colour mode.
#include "display/display_renderer.h"
#include "display/display_target.h"

namespace {

// The colour of DIB pixel (x, y), y counted from the bottom row (the last stored row of a
// top-down DIB, whose height is negative).
uint32_t DibPixel(const DibHeader* dib, const uint8_t* bits, int32_t x, int32_t y) {
  const DibInfoHeader& h = dib->header;
  const int32_t stride = ((h.width * h.bitCount + 31) / 32) * 4;
  const int32_t stored = h.height < 0 ? -h.height - 1 - y : y;
  const uint8_t* row = bits + static_cast<ptrdiff_t>(stored) * stride;
  uint32_t index;
  switch (h.bitCount) {
    case 32: return uint32_t{row[4 * x + 2]} << 16 | uint32_t{row[4 * x + 1]} << 8 | row[4 * x];
    case 24: return uint32_t{row[3 * x + 2]} << 16 | uint32_t{row[3 * x + 1]} << 8 | row[3 * x];
    case 8: index = row[x]; break;
    case 4: index = (x & 1) ? row[x / 2] & 15 : row[x / 2] >> 4; break;
    default: index = (row[x / 8] >> (7 - x % 8)) & 1; break;
  }
  if (index >= h.clrUsed) return 0;
  const DibRgbQuad& q = dib->colors[index];
  return uint32_t{q.red} << 16 | uint32_t{q.green} << 8 | q.blue;
}

}  // namespace

void BeginTileDrawing(void* dc, void* paletteHandle, SavedTargetState* saved) { *saved = {paletteHandle, 1}; }
void EndTileDrawing(void* dc, const SavedTargetState* saved) {}

void FillTargetRect(void* dc, const uint8_t* bgr, int32_t x, int32_t y, int32_t w, int32_t h) {
  auto* t = static_cast<SoftwareTarget*>(dc);
  const uint32_t c = uint32_t{bgr[2]} << 16 | uint32_t{bgr[1]} << 8 | bgr[0];
  for (int32_t j = y; j < y + h; ++j)
    for (int32_t i = x; i < x + w; ++i)
      if (i >= 0 && j >= 0 && i < t->width && j < t->height) t->pixels[j * t->width + i] = c;
}

int32_t StretchDibToTarget(void* dc, int32_t x, int32_t y, int32_t w, int32_t h, int32_t srcW, int32_t srcH,
                           const void* bits, const DibHeader* header, uint32_t rop) {
  auto* t = static_cast<SoftwareTarget*>(dc);
  if (t->stretchCalls++ == t->failStretchAt) return 0;
  if (w <= 0 || h <= 0 || srcW <= 0 || srcH <= 0) return 0;
  for (int32_t j = 0; j < h; ++j) {
    // Destination row j from the top shows source row srcH - 1 - (j srcH / h) from the bottom.
    const int32_t sy = srcH - 1 - j * srcH / h;
    for (int32_t i = 0; i < w; ++i) {
      const int32_t dx = x + i, dy = y + j;
      if (dx < 0 || dy < 0 || dx >= t->width || dy >= t->height) continue;
      const uint32_t s = DibPixel(header, static_cast<const uint8_t*>(bits), i * srcW / w, sy);
      uint32_t& d = t->pixels[dy * t->width + dx];
      switch (rop) {
        case kRopSrcAnd: d &= s; break;
        case kRopSrcPaint: d |= s; break;
        case kRopSrcInvert: d ^= s; break;
        default: d = s; break;
      }
    }
  }
  return h;
}
