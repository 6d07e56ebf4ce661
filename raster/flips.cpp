/*
 * Mirrors a rectangle of a pixmap in place, either by exchanging rows from the outside inwards or
 * by exchanging pixels within each row. FlipVertical and FlipHorizontal look up the function for
 * the pixmap's type and depth; that function clips the rectangle, checks the depth again and works
 * row by row. Only pixel bits move, not palettes or masks. A progress stop returns 0 and leaves
 * the rows done so far flipped.
 */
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

// Exchanges only the bits under the mask: a = F0, b = 0F, mask = 3C (hex) gives diff 3C, then a =
// CC and b = 33.
void SwapMasked(uint8_t& a, uint8_t& b, uint8_t mask) {
  uint8_t diff = static_cast<uint8_t>((a ^ b) & mask);
  a ^= diff;
  b ^= diff;
}

// Exchanges the bits [first, first + count) of two rows: the edge bytes under a mask,
// the bytes between them whole. Serves every depth, since a pixel is a run of bits.
void SwapBitRange(uint8_t* a, uint8_t* b, int64_t first, int64_t count) {
  // Needs count >= 1. For first = 3 and count = 10, last is 12, so bytes 0 and 1 take part with
  // head 0x1F and tail 0xF8, five bits each.
  int64_t last = first + count - 1;
  int64_t firstByte = first >> 3, lastByte = last >> 3;
  uint8_t head = static_cast<uint8_t>(0xFFu >> (first & 7));
  uint8_t tail = static_cast<uint8_t>(0xFFu << (7 - (last & 7)));
  // Within one byte the masks must be joined: two separate swaps would exchange the shared bits
  // twice and so put them back.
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
  // One tick per pair of rows. Rows 2..6 make two pairs, 2 with 6 and 3 with 5, and the middle row
  // 4 stays.
  InitProgressCounter(&progress, state, (r.top - r.bottom + 1) / 2);
  // Bit positions are 64-bit because a column times 32 bits can pass the 32-bit range. They count
  // from the start of the row, which is why the addresses below are taken at column 0.
  const int64_t first = int64_t{r.left} * bits, count = (int64_t{r.right} - r.left + 1) * bits;
  for (int32_t lower = r.bottom, upper = r.top; lower < upper; ++lower, --upper) {
    if (!TickProgressCounter(&progress)) return 0;
    SwapBitRange(GetPixelAddress(pixmap, 0, lower), GetPixelAddress(pixmap, 0, upper), first, count);
  }
  return 1;
}

// Pixel x of a row at a depth below 8 bits, and its replacement.
template <int32_t Bits>
uint32_t GetSubPixel(const uint8_t* row, int32_t x) {
  // Pixels run from the most significant bit down: at 4 bits, x = 2 is the high nibble of byte 1
  // (shift 4) and x = 3 the low one (shift 0).
  int32_t bit = x * Bits;
  return (row[bit >> 3] >> (8 - Bits - (bit & 7))) & ((1u << Bits) - 1);
}
template <int32_t Bits>
void SetSubPixel(uint8_t* row, int32_t x, uint32_t v) {
  int32_t bit = x * Bits, shift = 8 - Bits - (bit & 7);
  uint8_t mask = static_cast<uint8_t>(((1u << Bits) - 1) << shift);
  // The neighbouring pixels in the byte keep their bits.
  row[bit >> 3] = static_cast<uint8_t>((row[bit >> 3] & ~mask) | ((v << shift) & mask));
}

template <int32_t Bits>
void FlipRowHorizontal(uint8_t* row, int32_t left, int32_t right) {
  for (int32_t a = left, b = right; a < b; ++a, --b) {
    if constexpr (Bits < 8) {
      // Both values are read before either is written, since the two pixels may share a byte.
      uint32_t pa = GetSubPixel<Bits>(row, a), pb = GetSubPixel<Bits>(row, b);
      if (pa == pb) continue;
      SetSubPixel<Bits>(row, a, pb);
      SetSubPixel<Bits>(row, b, pa);
    } else {
      constexpr int32_t bytes = Bits / 8;
      // A pixel's bytes move as a group, so the order of its channels is kept.
      std::swap_ranges(row + a * bytes, row + (a + 1) * bytes, row + b * bytes);
    }
  }
}

template <int32_t Bits>
int32_t FlipHorizontalBits(const GraphicsState* state, Pixmap* pixmap, const IntRect* rect) {
  IntRect r;
  if (!ClipToPixmap(pixmap, rect, &r) || pixmap->bitsPerPixel != Bits) return 0;
  ProgressCounter progress;
  // Each row counts here, not each pair, because every row is mirrored on its own.
  InitProgressCounter(&progress, state, r.top - r.bottom + 1);
  for (int32_t y = r.bottom; y <= r.top; ++y) {
    if (!TickProgressCounter(&progress)) return 0;
    FlipRowHorizontal<Bits>(GetPixelAddress(pixmap, 0, y), r.left, r.right);
  }
  return 1;
}

}  // namespace

// These entries check the depth but not the pixel type, so the 8-bit one serves grey and indexed
// pixels alike.
int32_t FlipVerticalMono(const GraphicsState* s, Pixmap* p, const IntRect* r) { return FlipVerticalBits(s, p, r, 1); }
int32_t FlipVerticalNibble(const GraphicsState* s, Pixmap* p, const IntRect* r) { return FlipVerticalBits(s, p, r, 4); }
int32_t FlipVerticalByte(const GraphicsState* s, Pixmap* p, const IntRect* r) { return FlipVerticalBits(s, p, r, 8); }
int32_t FlipVerticalBgr(const GraphicsState* s, Pixmap* p, const IntRect* r) { return FlipVerticalBits(s, p, r, 24); }
int32_t FlipVerticalCmyk(const GraphicsState* s, Pixmap* p, const IntRect* r) { return FlipVerticalBits(s, p, r, 32); }
int32_t FlipHorizontalMono(const GraphicsState* s, Pixmap* p, const IntRect* r) {
  return FlipHorizontalBits<1>(s, p, r);
}
int32_t FlipHorizontalNibble(const GraphicsState* s, Pixmap* p, const IntRect* r) {
  return FlipHorizontalBits<4>(s, p, r);
}
int32_t FlipHorizontalByte(const GraphicsState* s, Pixmap* p, const IntRect* r) {
  return FlipHorizontalBits<8>(s, p, r);
}
int32_t FlipHorizontalBgr(const GraphicsState* s, Pixmap* p, const IntRect* r) {
  return FlipHorizontalBits<24>(s, p, r);
}
int32_t FlipHorizontalCmyk(const GraphicsState* s, Pixmap* p, const IntRect* r) {
  return FlipHorizontalBits<32>(s, p, r);
}

namespace {

typedef int32_t (*FlipMember)(const GraphicsState*, Pixmap*, const IntRect*);
struct FlipMembers {
  int32_t bits;
  FlipMember vertical, horizontal;
};
// Looked up by depth alone. A new depth needs a row here and a matching case in MembersOf.
constexpr FlipMembers kFlipMembers[] = {
    {1, FlipVerticalMono, FlipHorizontalMono},  {4, FlipVerticalNibble, FlipHorizontalNibble},
    {8, FlipVerticalByte, FlipHorizontalByte},  {24, FlipVerticalBgr, FlipHorizontalBgr},
    {32, FlipVerticalCmyk, FlipHorizontalCmyk},
};

// The members for the pixmap's type and depth, or null.
const FlipMembers* MembersOf(const Pixmap* pixmap) {
  if (!pixmap) return nullptr;
  int32_t bits = pixmap->bitsPerPixel;
  bool fits = false;
  // Type and depth must agree: PixelGrey8 with 4 bits is refused. Indexed pixmaps share the
  // functions of the plain depths, as a flip moves indices without reading the palette.
  switch (pixmap->pixelType) {
    case PixelMono1: fits = bits == 1; break;
    case PixelGrey8: fits = bits == 8; break;
    case PixelBgr24: fits = bits == 24; break;
    case PixelCmyk32: fits = bits == 32; break;
    case PixelIndexed: fits = bits == 1 || bits == 4 || bits == 8; break;
    default: break;
  }
  if (!fits) return nullptr;
  for (const FlipMembers& m : kFlipMembers) {
    if (m.bits == bits) return &m;
  }
  return nullptr;
}

}  // namespace

// A null pixmap or an unlisted type and depth gives 0 before any pixel is touched.
int32_t FlipVertical(const GraphicsState* state, Pixmap* pixmap, const IntRect* rect) {
  const FlipMembers* m = MembersOf(pixmap);
  return m ? m->vertical(state, pixmap, rect) : 0;
}

int32_t FlipHorizontal(const GraphicsState* state, Pixmap* pixmap, const IntRect* rect) {
  const FlipMembers* m = MembersOf(pixmap);
  return m ? m->horizontal(state, pixmap, rect) : 0;
}
