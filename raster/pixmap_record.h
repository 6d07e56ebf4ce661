// The Pixmap and Palette records as a host builds them to hand the module its preview image
// and its display palette, with the entries of the fixed palettes. Offsets are binding; the
// header is self-contained so that a host can include it alone.
#pragma once

#include <cstddef>
#include <cstdint>

static_assert(sizeof(void*) == 4, "the records hold 4-byte pointers: build with -m32 or for i686");

struct InverseColorMap;
struct MaskPlane;
struct MaskRuns;

enum PaletteKind : int16_t {
  PaletteMono = 1,      // 0 black, 1 white
  PaletteCustom2 = 2,   // the caller's count, entries left to the caller
  PaletteGrey256 = 3,   // entry i = grey i
  PaletteCustom4 = 4,   // as kind 2
  PaletteFixed236 = 5,  // 6 x 6 x 6 cube in steps of 51, then 20 greys; indexed arithmetically
  PaletteFixed16 = 6,   // the 16 colours at levels 128 and 255, entry 8 light grey
};

// A 12-byte header, then count entries of B, G, R bytes and one spare byte, in one block.
struct Palette {
  int16_t kind;
  int16_t count;
  int16_t mapFlag;  // 1 when inverseMap is attached and owned
  int16_t unused;
  InverseColorMap* inverseMap;
};
static_assert(sizeof(Palette) == 12, "the entries follow a 12-byte header");
static_assert(offsetof(Palette, count) == 2 && offsetof(Palette, inverseMap) == 8);

constexpr size_t PaletteBlockBytes(int32_t count) { return sizeof(Palette) + 3 * static_cast<size_t>(count) + 1; }

inline uint8_t* PaletteEntries(Palette* palette) { return reinterpret_cast<uint8_t*>(palette + 1); }
inline const uint8_t* PaletteEntries(const Palette* palette) { return reinterpret_cast<const uint8_t*>(palette + 1); }

// Entries of the fixed kinds; 0 for the kinds whose count the caller gives.
inline int32_t FixedPaletteCount(int32_t kind) {
  switch (kind) {
    case PaletteMono: return 2;
    case PaletteGrey256: return 256;
    case PaletteFixed236: return 236;
    case PaletteFixed16: return 16;
    default: return 0;
  }
}

// Writes the entries of the palette's fixed kind; other kinds are left as they are.
inline void FillFixedPaletteEntries(Palette* palette) {
  auto set = [palette](int32_t index, int32_t r, int32_t g, int32_t b) {
    uint8_t* e = PaletteEntries(palette) + 3 * index;
    e[0] = static_cast<uint8_t>(b);
    e[1] = static_cast<uint8_t>(g);
    e[2] = static_cast<uint8_t>(r);
  };
  switch (palette->kind) {
    case PaletteMono:
      set(0, 0, 0, 0);
      set(1, 255, 255, 255);
      break;
    case PaletteGrey256:
      for (int32_t i = 0; i < 256; ++i) set(i, i, i, i);
      break;
    case PaletteFixed236:
      for (int32_t r = 0; r < 6; ++r)
        for (int32_t g = 0; g < 6; ++g)
          for (int32_t b = 0; b < 6; ++b) set(36 * r + 6 * g + b, 51 * r, 51 * g, 51 * b);
      for (int32_t k = 0; k < 20; ++k) set(216 + k, 255 * k / 19, 255 * k / 19, 255 * k / 19);
      break;
    case PaletteFixed16:
      for (int32_t i = 0; i < 16; ++i) {
        const int32_t level = i < 8 ? 128 : 255;
        set(i, (i & 1) ? level : 0, (i & 2) ? level : 0, (i & 4) ? level : 0);
      }
      set(8, 192, 192, 192);
      break;
    default: break;
  }
}

// The index of (r, g, b) in the fixed 236-colour palette.
inline uint8_t GetFixedPaletteIndex(int32_t r, int32_t g, int32_t b) {
  if (r == g && g == b) {
    if (r <= 0) return 0;
    if (r >= 255) return 215;
    const int32_t d = 5 * r + 33;
    return static_cast<uint8_t>(d >= 1275 ? 215 : 216 + d / 67);
  }
  auto level = [](int32_t c) {
    const int64_t v = int64_t{c} + 25;
    return static_cast<int32_t>((v < 0 ? 0 : v > 255 ? 255 : v) / 51);
  };
  return static_cast<uint8_t>(36 * level(r) + 6 * level(g) + level(b));
}

enum PixelType : uint32_t {
  PixelBgr24 = 1,
  PixelCmyk32 = 3,  // C, M, Y, K ink amounts
  PixelGrey8 = 5,
  PixelMono1 = 6,     // most significant bit first; a set bit is white
  PixelFixed236 = 8,  // creation request: indexed 8-bit with its own 236-colour palette
  PixelFixed16 = 9,   // creation request: indexed 4-bit with its own 16-colour palette
  PixelIndexed = 10,  // 1, 4 or 8 bits of palette index; at 4 bits the even x is the high nibble
};

// Flag bit 0: the palette is borrowed and not disposed with the pixmap.
constexpr uint32_t kPixmapBorrowedPalette = 1;

// Rows are stored from the bottom row up, each starting on a 4-byte boundary.
struct Pixmap {
  uint32_t pixelType;
  uint32_t reserved1;  // 1 at creation
  int32_t width;
  int32_t height;
  int32_t planes;
  int32_t bitsPerPixel;
  int32_t rowBytes;
  int32_t imageBytes;
  uint32_t reserved2;  // 0 at creation
  uint32_t creationValue1;
  uint32_t creationValue2;
  Palette* palette;  // null unless indexed
  uint8_t* pixels;   // row 0, the bottom row
  void* extraBlock;
  MaskPlane* maskPlane;
  MaskRuns* maskRuns;
  uint32_t flags;
};
static_assert(sizeof(Pixmap) == 68);
static_assert(offsetof(Pixmap, width) == 8 && offsetof(Pixmap, bitsPerPixel) == 20);
static_assert(offsetof(Pixmap, rowBytes) == 24 && offsetof(Pixmap, creationValue1) == 36);
static_assert(offsetof(Pixmap, palette) == 44 && offsetof(Pixmap, pixels) == 48);
static_assert(offsetof(Pixmap, maskPlane) == 56 && offsetof(Pixmap, maskRuns) == 60 && offsetof(Pixmap, flags) == 64);

// ((width x bits per pixel + 7) / 8 + 3) rounded down to a multiple of 4.
constexpr int64_t PixmapRowBytesOf(int32_t width, int32_t bitsPerPixel) {
  return ((static_cast<int64_t>(width) * bitsPerPixel + 7) / 8 + 3) & ~int64_t{3};
}

// The header of a new pixmap of one plane over pixels (row bytes from the width, nothing
// attached but the palette).
inline Pixmap PixmapHeader(uint32_t pixelType, int32_t bitsPerPixel, int32_t width, int32_t height, Palette* palette,
                           uint8_t* pixels) {
  Pixmap p{};
  p.pixelType = pixelType;
  p.reserved1 = 1;
  p.width = width;
  p.height = height;
  p.planes = 1;
  p.bitsPerPixel = bitsPerPixel;
  p.rowBytes = static_cast<int32_t>(PixmapRowBytesOf(width, bitsPerPixel));
  p.imageBytes = static_cast<int32_t>(static_cast<int64_t>(p.rowBytes) * height);
  p.palette = palette;
  p.pixels = pixels;
  return p;
}
