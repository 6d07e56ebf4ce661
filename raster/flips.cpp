#include "raster/flips.h"

#include <algorithm>

#include "raster/pixmap.h"
#include "raster/progress.h"

namespace {

// The rectangle inside the pixmap, or false when nothing of it is.
bool ClipToPixmap(const Pixmap* pixmap, const IntRect* rect, IntRect* clipped) {
  if (!pixmap || !rect || !PixmapLayoutIsSound(pixmap)) return false;
  IntRect bounds;
  GetPixmapBounds(&bounds, pixmap);
  return IntersectIntRects(clipped, rect, &bounds) != 0;
}

uint8_t* Row(Pixmap* pixmap, int32_t y) { return pixmap->pixels + static_cast<ptrdiff_t>(y) * pixmap->rowBytes; }

void SwapMasked(uint8_t& a, uint8_t& b, uint8_t mask) {
  uint8_t diff = static_cast<uint8_t>((a ^ b) & mask);
  a ^= diff;
  b ^= diff;
}

// Exchanges the bits [first, first + count) of two rows: the edge bytes under a mask,
// the bytes between them whole. Serves every depth, since a pixel is a run of bits.
void SwapBitRange(uint8_t* a, uint8_t* b, int64_t first, int64_t count) {
  int64_t last = first + count - 1;
  int64_t firstByte = first >> 3, lastByte = last >> 3;
  uint8_t head = static_cast<uint8_t>(0xFFu >> (first & 7));
  uint8_t tail = static_cast<uint8_t>(0xFFu << (7 - (last & 7)));
  if (firstByte == lastByte) {
    SwapMasked(a[firstByte], b[firstByte], head & tail);
    return;
  }
  SwapMasked(a[firstByte], b[firstByte], head);
  std::swap_ranges(a + firstByte + 1, a + lastByte, b + firstByte + 1);
  SwapMasked(a[lastByte], b[lastByte], tail);
}

int32_t FlipVerticalBits(const GraphicsState* state, Pixmap* pixmap, const IntRect* rect, int32_t bits) {
  IntRect r;
  if (!ClipToPixmap(pixmap, rect, &r) || pixmap->bitsPerPixel != bits) return 0;
  ProgressCounter progress;
  InitProgressCounter(&progress, state, (r.top - r.bottom + 1) / 2);
  const int64_t first = int64_t{r.left} * bits, count = (int64_t{r.right} - r.left + 1) * bits;
  for (int32_t lower = r.bottom, upper = r.top; lower < upper; ++lower, --upper) {
    if (!TickProgressCounter(&progress)) return 0;
    SwapBitRange(Row(pixmap, lower), Row(pixmap, upper), first, count);
  }
  return 1;
}

// Pixel x of a row at a depth below 8 bits, and its replacement.
template <int32_t Bits>
uint32_t GetSubPixel(const uint8_t* row, int32_t x) {
  int32_t bit = x * Bits;
  return (row[bit >> 3] >> (8 - Bits - (bit & 7))) & ((1u << Bits) - 1);
}
template <int32_t Bits>
void SetSubPixel(uint8_t* row, int32_t x, uint32_t v) {
  int32_t bit = x * Bits, shift = 8 - Bits - (bit & 7);
  uint8_t mask = static_cast<uint8_t>(((1u << Bits) - 1) << shift);
  row[bit >> 3] = static_cast<uint8_t>((row[bit >> 3] & ~mask) | ((v << shift) & mask));
}

template <int32_t Bits>
void FlipRowHorizontal(uint8_t* row, int32_t left, int32_t right) {
  for (int32_t a = left, b = right; a < b; ++a, --b) {
    if constexpr (Bits < 8) {
      uint32_t pa = GetSubPixel<Bits>(row, a), pb = GetSubPixel<Bits>(row, b);
      if (pa == pb) continue;
      SetSubPixel<Bits>(row, a, pb);
      SetSubPixel<Bits>(row, b, pa);
    } else {
      constexpr int32_t bytes = Bits / 8;
      std::swap_ranges(row + a * bytes, row + (a + 1) * bytes, row + b * bytes);
    }
  }
}

template <int32_t Bits>
int32_t FlipHorizontalBits(const GraphicsState* state, Pixmap* pixmap, const IntRect* rect) {
  IntRect r;
  if (!ClipToPixmap(pixmap, rect, &r) || pixmap->bitsPerPixel != Bits) return 0;
  ProgressCounter progress;
  InitProgressCounter(&progress, state, r.top - r.bottom + 1);
  for (int32_t y = r.bottom; y <= r.top; ++y) {
    if (!TickProgressCounter(&progress)) return 0;
    FlipRowHorizontal<Bits>(Row(pixmap, y), r.left, r.right);
  }
  return 1;
}

// The depth of a pixmap that can be flipped, or 0.
int32_t FlipDepth(const Pixmap* pixmap) {
  if (!pixmap) return 0;
  int32_t bits = pixmap->bitsPerPixel;
  switch (pixmap->pixelType) {
    case PixelMono1: return bits == 1 ? 1 : 0;
    case PixelGrey8: return bits == 8 ? 8 : 0;
    case PixelBgr24: return bits == 24 ? 24 : 0;
    case PixelCmyk32: return bits == 32 ? 32 : 0;
    case PixelIndexed: return bits == 1 || bits == 4 || bits == 8 ? bits : 0;
    default: return 0;
  }
}

}  // namespace

int32_t FlipVerticalMono(const GraphicsState* s, Pixmap* p, const IntRect* r) { return FlipVerticalBits(s, p, r, 1); }
int32_t FlipVerticalNibble(const GraphicsState* s, Pixmap* p, const IntRect* r) { return FlipVerticalBits(s, p, r, 4); }
int32_t FlipVerticalByte(const GraphicsState* s, Pixmap* p, const IntRect* r) { return FlipVerticalBits(s, p, r, 8); }
int32_t FlipVerticalBgr(const GraphicsState* s, Pixmap* p, const IntRect* r) { return FlipVerticalBits(s, p, r, 24); }
int32_t FlipVerticalCmyk(const GraphicsState* s, Pixmap* p, const IntRect* r) { return FlipVerticalBits(s, p, r, 32); }
int32_t FlipHorizontalMono(const GraphicsState* s, Pixmap* p, const IntRect* r) { return FlipHorizontalBits<1>(s, p, r); }
int32_t FlipHorizontalNibble(const GraphicsState* s, Pixmap* p, const IntRect* r) {
  return FlipHorizontalBits<4>(s, p, r);
}
int32_t FlipHorizontalByte(const GraphicsState* s, Pixmap* p, const IntRect* r) { return FlipHorizontalBits<8>(s, p, r); }
int32_t FlipHorizontalBgr(const GraphicsState* s, Pixmap* p, const IntRect* r) { return FlipHorizontalBits<24>(s, p, r); }
int32_t FlipHorizontalCmyk(const GraphicsState* s, Pixmap* p, const IntRect* r) {
  return FlipHorizontalBits<32>(s, p, r);
}

int32_t FlipVertical(const GraphicsState* state, Pixmap* pixmap, const IntRect* rect) {
  switch (FlipDepth(pixmap)) {
    case 1: return FlipVerticalMono(state, pixmap, rect);
    case 4: return FlipVerticalNibble(state, pixmap, rect);
    case 8: return FlipVerticalByte(state, pixmap, rect);
    case 24: return FlipVerticalBgr(state, pixmap, rect);
    case 32: return FlipVerticalCmyk(state, pixmap, rect);
    default: return 0;
  }
}

int32_t FlipHorizontal(const GraphicsState* state, Pixmap* pixmap, const IntRect* rect) {
  switch (FlipDepth(pixmap)) {
    case 1: return FlipHorizontalMono(state, pixmap, rect);
    case 4: return FlipHorizontalNibble(state, pixmap, rect);
    case 8: return FlipHorizontalByte(state, pixmap, rect);
    case 24: return FlipHorizontalBgr(state, pixmap, rect);
    case 32: return FlipHorizontalCmyk(state, pixmap, rect);
    default: return 0;
  }
}
