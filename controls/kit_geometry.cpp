/*
 * Turns a button's rectangle and flag bits into lists of rectangles for the caller to fill, with
 * no state kept between calls. Flags pass through NormalizeDrawFlags before LayoutButtonFrame,
 * whose content rectangle is what CornerGlyphBox and PlaceButtonBitmap work from. Frame and
 * triangle fills overlap, so painting them in list order is part of the result. The glyph
 * functions write into the caller's array and drop whatever exceeds its capacity.
 */
#include "controls/kit_geometry.h"

#include <algorithm>
#include <cstring>

#include "controls/sys_color_map.h"

namespace {

constexpr uint32_t kPressed = 0x1, kChecked = 0x2, kDisabled = 0x4, kFlat = 0x10, kSquare = 0x20, kBlackFrame = 0x40;

uint32_t ReadU32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
int32_t ReadI32(const uint8_t* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
uint16_t ReadU16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

}  // namespace

uint32_t NormalizeDrawFlags(uint32_t flags) {
  // LayoutButtonFrame draws either bit sunk, but FrameUsesDarkFace tests kPressed alone, so the
  // swap keeps a disabled button off the dark face: 0x5 becomes 0x6.
  if ((flags & kDisabled) && (flags & kPressed)) flags = (flags & ~kPressed) | kChecked;
  return flags;
}

bool FrameUsesDarkFace(uint32_t flags, bool shadowDiffersFromText) {
  return (flags & kPressed) && !(flags & kFlat) && shadowDiffersFromText;
}

// The 13 entries of fills are exactly the maximum used here: one face, four black-frame lines and
// eight edge lines.
FrameLayout LayoutButtonFrame(KitRect r, uint32_t flags) {
  FrameLayout out{};
  auto add = [&](int32_t x, int32_t y, int32_t cx, int32_t cy, FrameRole role) {
    out.fills[out.count++] = {x, y, cx, cy, static_cast<uint8_t>(role)};
  };
  add(r.left, r.top, r.Width(), r.Height(), FrameRole::Face);
  if (flags & kBlackFrame) {
    // Without kSquare the lines skip the four corner pixels, which keep the face colour: on a
    // 10-wide button the top line starts at left + 1 and is 8 wide.
    const int32_t c = (flags & kSquare) ? 0 : 1;
    const int32_t w = r.Width(), h = r.Height();
    add(r.left + c, r.top, w - 2 * c, 1, FrameRole::Frame);
    add(r.left + c, r.bottom - 1, w - 2 * c, 1, FrameRole::Frame);
    add(r.left, r.top + c, 1, h - 2 * c, FrameRole::Frame);
    add(r.right - 1, r.top + c, 1, h - 2 * c, FrameRole::Frame);
    r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  }
  const bool sunk = (flags & (kPressed | kChecked)) != 0;
  const int32_t w = r.Width(), h = r.Height();
  const FrameRole outerLit = sunk ? FrameRole::Frame : FrameRole::Light;
  const FrameRole innerLit = sunk ? FrameRole::Dark : FrameRole::Face;
  const FrameRole outerShade = sunk ? FrameRole::Light : FrameRole::Frame;
  const FrameRole innerShade = sunk ? FrameRole::Face : FrameRole::Dark;
  add(r.left, r.top, 1, h - 1, outerLit);
  add(r.left, r.top, w - 1, 1, outerLit);
  // The inner lit lines run into the inner shade lines at two corners, so the shade fills must
  // come later to own those pixels.
  add(r.left + 1, r.top + 1, 1, h - 2, innerLit);
  add(r.left + 1, r.top + 1, w - 2, 1, innerLit);
  add(r.right - 1, r.top, 1, h, outerShade);
  add(r.left, r.bottom - 1, w, 1, outerShade);
  add(r.right - 2, r.top + 1, 1, h - 2, innerShade);
  add(r.left + 1, r.bottom - 2, w - 2, 1, innerShade);
  out.content = {r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
  if (sunk) {
    out.content.left += 1;
    out.content.top += 1;
    out.content.right += 1;
    out.content.bottom += 1;
  }
  return out;
}

int LayoutArrowGlyph(KitRect box, uint32_t flags, int32_t captionHalf, KitRect* out, int capacity) {
  const uint32_t code = flags & 0x1F00;
  // Codes 0x200 and 0x800 lay out in rows; 0x100 and 0x400 are the same layout with x and y
  // swapped, so lay them out on the transposed box and swap each line back.
  const bool rows = code == 0x200 || code == 0x800;
  if (!rows && code != 0x100 && code != 0x400) return 0;
  auto transposed = [](KitRect r) { return KitRect{r.top, r.left, r.bottom, r.right}; };
  if (!rows) box = transposed(box);
  int count = 0;
  auto add = [&](int32_t l, int32_t t, int32_t r, int32_t b) {
    const KitRect line{l, t, r, b};
    if (count < capacity) out[count++] = rows ? line : transposed(line);
  };
  int32_t w = box.Width();
  // A box at least captionHalf wide is narrowed around its middle: width 20 with captionHalf 8
  // gives dx = -7 and a width of 6. A narrower box keeps its width.
  if (captionHalf - w < 1) {
    const int32_t dx = (captionHalf - w) / 2 - 1;
    box.left -= dx;
    box.right += dx;
  }
  w = box.Width();
  const int32_t h = box.Height();
  const int32_t n = std::min(h, w / 2);
  const int32_t cx = box.left + (w + 1) / 2;
  if (n < 1) return 0;
  // With n = 3 the rows are 5, 3 and 1 pixels wide, the widest on top here and at the bottom in
  // the other branch. In a box from 0 to 10 they take rows 4 to 6 here and 3 to 5 there, as the
  // odd spare row falls on opposite sides.
  if (code == 0x200 || code == 0x100) {
    const int32_t y0 = box.bottom + (n + box.top - box.bottom) / 2 - 1;
    for (int32_t k = n; k >= 1; --k) add(cx - k, y0 - k + 1, cx + k - 1, y0 - k + 2);
  } else {
    const int32_t y0 = box.top + (box.bottom - n - box.top) / 2;
    for (int32_t i = 1; i <= n; ++i) add(cx - i, y0 + i - 1, cx + i - 1, y0 + i);
  }
  return count;
}

// Codes 4, 8 and 16 start at the box's right or bottom edge itself, one or two pixels past
// an exclusive box; DrawCornerGlyph insets its corner and DrawButtonBitmap clips.
int LayoutTriangleGlyph(KitRect b, uint32_t flags, KitFill* out, int capacity) {
  const uint32_t code = (flags >> 8) & 0x1F;
  const int32_t e = (flags & kDisabled) ? 0 : 1;
  const int32_t w = b.Width(), h = b.Height();
  int count = 0;
  auto add = [&](int32_t x, int32_t y, int32_t cx, int32_t cy, TriangleRole role) {
    if (count < capacity) out[count++] = {x, y, cx, cy, static_cast<uint8_t>(role)};
  };
  const TriangleRole O = TriangleRole::Outer, I = TriangleRole::Inner;
  switch (code) {
    case 1:
      // Each two-pixel column loses a pixel at both ends: w = 8 gives heights 8, 6, 4 and 2. The
      // glyph's height thus follows from w, not from the box's height.
      for (int32_t i = 0; i < w; i += 2) add(b.left + i, b.top + i / 2, 2, w - i, O);
      for (int32_t i = 0; i < w - 2; i += 2) add(b.left + i + 1, b.top + i / 2 + e, 2, w - i - 2, I);
      break;
    case 2:
      for (int32_t i = 0; i < h; i += 2) add(b.left + i / 2, b.top + i, h - i, 2, O);
      for (int32_t i = 0; i < h - 2; i += 2) add(b.left + i / 2 + e, b.top + i + 1, h - i - 2, 2, I);
      break;
    case 4:
      for (int32_t i = 0; i < w; i += 2) add(b.right - i, b.top + i / 2, 2, w - i, O);
      for (int32_t i = 0; i < w - 2; i += 2) add(b.right - i - 1, b.top + i / 2 + e, 2, w - i - 2, I);
      break;
    case 8:
      for (int32_t i = 0; i < h; i += 2) add(b.left + i / 2, b.bottom - i, h - i, 2, O);
      for (int32_t i = 0; i < h - 2; i += 2) add(b.left + i / 2 + e, b.bottom - i - 1, h - i - 2, 2, I);
      break;
    case 16:
      for (int32_t i = 0; i < w; ++i) add(b.left + i, b.bottom - i, 1, i + 1, O);
      for (int32_t i = 1; i < w - 1; ++i) add(b.left + i, b.bottom - i + 1, 1, i - 1, I);
      break;
    default: break;
  }
  return count;
}

KitRect CornerGlyphBox(KitRect content, int32_t lineHeight) {
  int32_t s = 2 * lineHeight / 3;
  s += s & 1;
  const int32_t m = std::min(content.Width(), content.Height()) - 2;
  int32_t cornerX, cornerY;
  // Line height 16 gives s = 10; in a 40 by 20 content m is 18 and 4 * 10 / 3 = 13 stays below it,
  // so the box is 10 wide. Otherwise the glyph takes all of m, which is negative for a content
  // under 2 pixels.
  if (4 * s / 3 >= m) {
    s = m;
    cornerX = content.right - 1;
    cornerY = content.bottom - 1;
  } else {
    const int32_t d = std::min(s / 3, 1);
    cornerX = content.right - d;
    cornerY = content.bottom - d;
  }
  return {cornerX - s, cornerY - s, cornerX, cornerY};
}

BitmapPlacement PlaceButtonBitmap(KitRect content, int32_t cx, int32_t cy) {
  BitmapPlacement p{};
  const int32_t w = content.Width(), h = content.Height();
  // Doubling needs room both ways: a 16 by 16 image is drawn at 32 in a 40 by 40 content, with
  // offsets of 4, but stays at 16 in 30 by 40.
  p.doubled = h / 2 >= cy && w / 2 >= cx;
  p.cx = p.doubled ? 2 * cx : cx;
  p.cy = p.doubled ? 2 * cy : cy;
  p.offsetX = (w - p.cx) / 2;
  p.offsetY = (h - p.cy) / 2;
  return p;
}

uint32_t ArrowButtonDrawFlags(uint32_t buttonFlags, bool shownPressed, bool disabled) {
  // Entries 1 to 4 point up, down, left and right; for the zero entries LayoutArrowGlyph returns 0
  // and no arrow is laid out.
  static constexpr uint32_t kGlyphs[8] = {0, 0x800, 0x200, 0x400, 0x100, 0, 0, 0};
  uint32_t flags = kGlyphs[buttonFlags & 7] | kFlat;
  if (shownPressed) {
    flags |= kChecked;
  } else if (disabled) {
    flags |= kDisabled;
  }
  return flags;
}

int32_t KitMulDiv(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return -1;
  int64_t n = static_cast<int64_t>(a) * b;
  const bool negative = (n < 0) != (c < 0);
  const int64_t an = n < 0 ? -n : n, ac = c < 0 ? -static_cast<int64_t>(c) : c;
  int64_t q = (an + ac / 2) / ac;
  if (negative) q = -q;
  // An overflowing quotient also gives -1, which a caller cannot tell from a true -1.
  if (q > INT32_MAX || q < INT32_MIN) return -1;
  return static_cast<int32_t>(q);
}

bool RecolorSixteenColorDib(uint8_t* block, size_t size, const SysColorMapEntry* map, int mapCount, DibLayout* layout) {
  constexpr size_t kHeader = 40, kTable = 16 * 4;
  if (block == nullptr || size < kHeader + kTable) return false;
  const uint32_t headerSize = ReadU32(block);
  const int32_t width = ReadI32(block + 4), height = ReadI32(block + 8);
  const uint16_t planes = ReadU16(block + 12), bpp = ReadU16(block + 14);
  const uint32_t compression = ReadU32(block + 16), used = ReadU32(block + 32);
  if (headerSize != kHeader || planes != 1 || bpp != 4 || compression != 0 || (used != 0 && used != 16)) return false;
  // A negative height, which marks a top-down DIB, is refused. The upper limits keep stride times
  // height within 128 MiB, so the size check below cannot wrap.
  if (width <= 0 || height <= 0 || width > 0x4000 || height > 0x4000) return false;
  const size_t stride = ((static_cast<size_t>(width) * 4 + 31) / 32) * 4;
  if (size < kHeader + kTable + stride * static_cast<size_t>(height)) return false;
  uint8_t* table = block + headerSize;
  for (int i = 0; i < 16; ++i) {
    const uint32_t entry = ReadU32(table + 4 * i);
    for (int m = 0; m < mapCount; ++m) {
      // All four bytes of the entry must match, and the first matching map row wins.
      if (map[m].from == entry) {
        std::memcpy(table + 4 * i, &map[m].to, 4);
        break;
      }
    }
  }
  if (layout != nullptr) *layout = {width, height, kHeader + kTable};
  return true;
}
