// The reduction members that keep no error: ordered dither, the sixteen-colour halftone
// screen, the dither matrix and nearest colour. Screens are anchored to window positions,
// so neighbouring tiles continue one pattern.
#include <algorithm>

#include "display/reduction.h"
#include "display/reduction_rows.h"
#include "raster/bit_span.h"
#include "raster/global_block.h"

using namespace reduction;

namespace {

// The 8 x 8 recursive ordered screen, 0 .. 63.
constexpr uint8_t kBayer8[64] = {
    0,  32, 8,  40, 2,  34, 10, 42, 48, 16, 56, 24, 50, 18, 58, 26, 12, 44, 4,  36, 14, 46,
    6,  38, 60, 28, 52, 20, 62, 30, 54, 22, 3,  35, 11, 43, 1,  33, 9,  41, 51, 19, 59, 27,
    49, 17, 57, 25, 15, 47, 7,  39, 13, 45, 5,  37, 63, 31, 55, 23, 61, 29, 53, 21,
};

// Cube levels of the fixed 236-colour palette (36 red + 6 green + blue); a level above 5
// from a host table is taken as 5.
struct StepTables {
  // Filled for all 256 byte values, so a level read from a host table needs no range check before
  // it is used as an index.
  uint8_t red[256], green[256], blue[256];
  // Grey v as the nearest of the palette's greys (ties to the darker): the cube's six (index
  // 43 l, 51 l) and the ramp's (216 + k, 255 k / 19) but its white, so that b + 1 is in the
  // palette too.
  uint8_t greyBase[256];
  // The screen is compared with the index b itself, and every ramp grey lies above black's
  // 216: an entry that lifted a grey to the next would lift black too. So it lifts nothing,
  // and black and white stay.
  uint8_t greyScreen[64];
  constexpr StepTables() : red(), green(), blue(), greyBase(), greyScreen() {
    for (int l = 0; l < 256; ++l) {
      const int level = l < 5 ? l : 5;
      // The largest sum is 180 + 30 + 5 = 215, the last cube index; the grey ramp follows at 216.
      red[l] = static_cast<uint8_t>(36 * level);
      green[l] = static_cast<uint8_t>(6 * level);
      blue[l] = static_cast<uint8_t>(level);
      // Black at index 0 is the starting candidate. For v = 0 the ramp's black at 216 does not
      // replace it, being neither nearer nor darker.
      int best = 0, bestGrey = 0;
      auto consider = [&](int index, int grey) {
        const int d = grey > l ? grey - l : l - grey, bestD = bestGrey > l ? bestGrey - l : l - bestGrey;
        // Cube and ramp greys are not visited in one rising order, so a tie is settled by value.
        // Grey 150 first takes 153 (index 129), then changes to 147 (index 216 + 11 = 227), which
        // is equally far but darker.
        if (d < bestD || (d == bestD && grey < bestGrey)) best = index, bestGrey = grey;
      };
      for (int c = 0; c < 6; ++c) consider(43 * c, 51 * c);
      for (int k = 0; k < 19; ++k) consider(216 + k, 255 * k / 19);
      greyBase[l] = static_cast<uint8_t>(best);
    }
  }
};
// Built at compile time and only read, so calls share it without any set-up order or locking.
constexpr StepTables kSteps;

// Window position of pixel x of stored row k.
struct ScreenRow {
  uint32_t py;
  int32_t xOrigin;
  uint32_t Px(int32_t x) const { return Low3(xOrigin + x); }
};

inline ScreenRow RowAt(int32_t xOrigin, int32_t yOrigin, int32_t k) { return {Low3(yOrigin - k), xOrigin}; }

// The sixteen-colour halftone code of one colour against screen value w.
inline uint32_t HalftoneCode(uint32_t w, int32_t r, int32_t g, int32_t b) {
  // Components shrink to 0 .. 64. The top value lies one above the screen's largest entry, 63, so
  // white sets all four bits at every position and black sets none.
  const int32_t cr = (r + 2) >> 2, cg = (g + 2) >> 2, cb = (b + 2) >> 2;
  const int32_t m = std::max({cr, cg, cb});
  // The strongest component gets 2m up to m = 32 and stays at 64 above that, where the bright bit
  // takes over the rest. Both branches give the same at m + c = 64, so there is no jump between
  // them. (200, 100, 0) scales to 50, 25, 0 and gets levels 64, 39, 0 with bright 36: w = 20 gives
  // code 11, w = 37 gives 3 and w = 50 gives 1.
  auto level = [m](int32_t c) { return m + c <= 64 ? 2 * c : c - m + 64; };
  const int32_t bright = m > 32 ? 2 * m - 64 : 0;
  const int32_t wi = static_cast<int32_t>(w);
  return (wi < level(cr) ? 1u : 0u) | (wi < level(cg) ? 2u : 0u) | (wi < level(cb) ? 4u : 0u) | (wi < bright ? 8u : 0u);
}

// Here x picks the group of eight entries and y the entry within it, the other way round from
// OrderedRow.
inline uint32_t HalftoneAt(const ScreenRow& row, int32_t x) { return kBayer8[row.Px(x) * 8 + row.py]; }

// write(d, x, colour, row) for every source pixel's colour.
template <class Pixels, class Write>
int32_t Each(const GraphicsState* state, int32_t width, int32_t height, uint8_t* dst, int32_t dstRowBytes,
             const uint8_t* src, int32_t srcRowBytes, int32_t xOrigin, int32_t yOrigin, Pixels pixels, Write write) {
  // On a progress stop this returns 0, and the rows before the stop have already been written to
  // dst.
  return ForEachRow(state, height, [&](int32_t k) {
    const Pixels s = OnRow(pixels, src + static_cast<ptrdiff_t>(k) * srcRowBytes);
    uint8_t* d = dst + static_cast<ptrdiff_t>(k) * dstRowBytes;
    const ScreenRow row = RowAt(xOrigin, yOrigin, k);
    for (int32_t x = 0; x < width; ++x) write(d, x, s.Color(x), row);
  });
}

// The halftone codes as 4-bit pairs or one byte a pixel.
template <int kBits, class Pixels>
int32_t Halftone(const GraphicsState* state, int32_t width, int32_t height, uint8_t* dst, int32_t dstRowBytes,
                 const uint8_t* src, int32_t srcRowBytes, int32_t xOrigin, int32_t yOrigin, Pixels pixels) {
  return Each(state, width, height, dst, dstRowBytes, src, srcRowBytes, xOrigin, yOrigin, pixels,
              [](uint8_t* d, int32_t x, BgrColor c, const ScreenRow& row) {
                const uint32_t code = HalftoneCode(HalftoneAt(row, x), c.r, c.g, c.b);
                if constexpr (kBits == 4) {
                  // With an odd width the low nibble of the last byte keeps what dst held before.
                  PutNibble(d, x, code);
                } else {
                  d[x] = static_cast<uint8_t>(code);
                }
              });
}

// No screen takes part, so both origins are passed as 0 and the writer ignores its row argument.
template <class Pixels>
int32_t NearestTo4(const GraphicsState* state, int32_t width, int32_t height, uint8_t* dst, int32_t dstRowBytes,
                   const uint8_t* src, int32_t srcRowBytes, Pixels pixels) {
  return Each(state, width, height, dst, dstRowBytes, src, srcRowBytes, 0, 0, pixels,
              [](uint8_t* d, int32_t x, BgrColor c, const ScreenRow&) {
                // The code arrives repeated in both nibbles; the mask leaves one copy for
                // PutNibble to place.
                PutNibble(d, x, GetSixteenColorCode(c.r, c.g, c.b) & 15u);
              });
}

// The ordered table's 256-byte row for a screen position.
inline const uint8_t* OrderedRow(const uint8_t* table, const ScreenRow& row, int32_t x) {
  // One screen line is 8 positions of 256 bytes, hence the step of 2048.
  return table + row.py * 2048 + row.Px(x) * 256;
}

// The table turns each component into a cube level for its screen position. It must span
// kOrderedTableBytes and hold levels, not the 5-bit components that the high-colour members take
// from a table of the same shape.
template <class Pixels>
int32_t OrderToCube(const GraphicsState* state, const ReductionMode* mode, int32_t width, int32_t height, uint8_t* dst,
                    int32_t dstRowBytes, const uint8_t* src, int32_t srcRowBytes, int32_t xOrigin, int32_t yOrigin,
                    Pixels pixels) {
  if (!mode || !mode->tables) return 0;
  const uint8_t* table = static_cast<const uint8_t*>(mode->tables);
  return Each(state, width, height, dst, dstRowBytes, src, srcRowBytes, xOrigin, yOrigin, pixels,
              [table](uint8_t* d, int32_t x, BgrColor c, const ScreenRow& row) {
                const uint8_t* q = OrderedRow(table, row, x);
                // With the cube table of tables::OrderedTable, (200, 100, 0) has levels 3, 1, 0 at
                // screen position (0, 0) and index 108 + 6 + 0 = 114; one pixel to the right they
                // are 4, 2, 0 and the index is 156.
                d[x] = static_cast<uint8_t>(kSteps.green[q[c.g]] + kSteps.red[q[c.r]] + kSteps.blue[q[c.b]]);
              });
}

// The matrix members: thresholds made once per call; the matrix row counts up with the
// stored row, its column with x.
template <class Level>
int32_t MatrixToMono(const GraphicsState* state, const ReductionMode* mode, int32_t width, int32_t height, uint8_t* dst,
                     int32_t dstRowBytes, const uint8_t* src, int32_t srcRowBytes, int32_t xOrigin, int32_t yOrigin,
                     int32_t scale, Level level) {
  if (!mode || !DitherMatrixUsable(mode->tables)) return 0;
  // The block's first word holds the matrix's address, so it takes two steps to reach, and only
  // after the check above has passed.
  const DitherMatrix* matrix = *static_cast<DitherMatrix* const*>(mode->tables);
  const int32_t n = matrix->size;
  int16_t* thresholds = static_cast<int16_t*>(AllocGlobalBlock(static_cast<uint32_t>(n * n) * sizeof(int16_t)));
  if (!thresholds) return 0;
  const int32_t factor = scale / matrix->levels;
  // Entries are brought to the unit of level() here, so the pixel loop only compares. For scale
  // 256 and 64 levels the factor is 4, and entries 0 .. 63 become thresholds 0 .. 252.
  for (int32_t i = 0; i < n * n; ++i) thresholds[i] = static_cast<int16_t>(factor * matrix->entries[i]);
  // The mask replaces a modulo and also wraps negative positions correctly, which holds only
  // because n is a power of two.
  const uint32_t mask = static_cast<uint32_t>(n - 1);
  // The result is kept rather than returned at once, so the thresholds are freed after a progress
  // stop as well.
  const int32_t result = ForEachRow(state, height, [&](int32_t k) {
    const uint8_t* s = src + static_cast<ptrdiff_t>(k) * srcRowBytes;
    const int16_t* t = thresholds + (static_cast<uint32_t>(yOrigin + k) & mask) * n;
    BitRowWriter out(dst + static_cast<ptrdiff_t>(k) * dstRowBytes, 0);
    // The comparison is strict, so a level of 0 leaves its bit clear even at a threshold of 0.
    for (int32_t x = 0; x < width; ++x) out.Put(t[static_cast<uint32_t>(xOrigin + x) & mask] < level(s, x));
  });
  FreeGlobalBlock(thresholds);
  return result;
}

}  // namespace

// One component above 170 switches to the bright half and raises the bar for all three, so weaker
// components drop out: (200, 100, 0) gives 0x99, while (100, 100, 0) gives 0x33. Greys up to 85
// give 0x00, up to 170 give 0x77 and above that 0xFF.
uint8_t GetSixteenColorCode(int32_t r, int32_t g, int32_t b) {
  int32_t level = 85;
  uint32_t code = 0;
  if (r > 170 || g > 170 || b > 170) {
    code = 0x88;
    level = 170;
  }
  if (r > level) code += 0x11;
  if (g > level) code += 0x22;
  if (b > level) code += 0x44;
  return static_cast<uint8_t>(code);
}

// Output stays at three bytes a pixel, with the table's values as components. With
// tables::OrderedTable(false), a component of 100 becomes 104 where the screen entry is 32 or more
// and 96 elsewhere, so an area averages 100.
int32_t OrderBgrToHighColor(RELIEVO_REDUCTION_PARAMS) {
  if (!mode || !mode->tables) return 0;
  const uint8_t* table = static_cast<const uint8_t*>(mode->tables);
  return ForEachRow(state, height, [&](int32_t k) {
    const auto s = OnRow(BgrPixels(), src + static_cast<ptrdiff_t>(k) * srcRowBytes);
    PixelDest<PixelKind::Bgr> d(dst + static_cast<ptrdiff_t>(k) * dstRowBytes, PixelArg{});
    const ScreenRow row = RowAt(xOrigin, yOrigin, k);
    for (int32_t x = 0; x < width; ++x) {
      const uint8_t* q = OrderedRow(table, row, x);
      const BgrColor c = s.Color(x);
      // All three components use the same screen position, so a pixel with equal components stays
      // grey.
      d.Put(x, {q[c.b], q[c.g], q[c.r]});
    }
  });
}

// Writes one dithered grey byte a pixel, not a colour triple; the table is the same as for colour
// rows.
int32_t OrderGreyToHighColor(RELIEVO_REDUCTION_PARAMS) {
  if (!mode || !mode->tables) return 0;
  const uint8_t* table = static_cast<const uint8_t*>(mode->tables);
  return ForEachRow(state, height, [&](int32_t k) {
    const uint8_t* s = src + static_cast<ptrdiff_t>(k) * srcRowBytes;
    uint8_t* d = dst + static_cast<ptrdiff_t>(k) * dstRowBytes;
    const ScreenRow row = RowAt(xOrigin, yOrigin, k);
    for (int32_t x = 0; x < width; ++x) d[x] = OrderedRow(table, row, x)[s[x]];
  });
}

int32_t OrderBgrToCube(RELIEVO_REDUCTION_PARAMS) {
  return OrderToCube(state, mode, width, height, dst, dstRowBytes, src, srcRowBytes, xOrigin, yOrigin, BgrPixels());
}

int32_t OrderIndexedToCube(RELIEVO_REDUCTION_PARAMS) {
  // The pixel reader keeps only the address of colors, so this local has to live until the rows
  // are done.
  const PaletteColors colors(srcPalette);
  return OrderToCube(state, mode, width, height, dst, dstRowBytes, src, srcRowBytes, xOrigin, yOrigin,
                     IndexedPixels(colors));
}

// b + 1 where the screen entry is above the base index b itself.
int32_t OrderGreyToCube(RELIEVO_REDUCTION_PARAMS) {
  return ForEachRow(state, height, [&](int32_t k) {
    const uint8_t* s = src + static_cast<ptrdiff_t>(k) * srcRowBytes;
    uint8_t* d = dst + static_cast<ptrdiff_t>(k) * dstRowBytes;
    // Neither mode nor its table block is read, so unlike the other two cube members of the
    // ordered dither this one runs without host tables.
    const uint8_t* screen = kSteps.greyScreen + Low3(yOrigin - k) * 8;
    for (int32_t x = 0; x < width; ++x) {
      const uint8_t b = kSteps.greyBase[s[x]];
      d[x] = screen[Low3(xOrigin + x)] > b ? static_cast<uint8_t>(b + 1) : b;
    }
  });
}

// The halftone members use the built-in screen and never read mode, so they return 0 only on a
// progress stop.
int32_t HalftoneBgrTo4(RELIEVO_REDUCTION_PARAMS) {
  return Halftone<4>(state, width, height, dst, dstRowBytes, src, srcRowBytes, xOrigin, yOrigin, BgrPixels());
}
int32_t HalftoneGreyTo4(RELIEVO_REDUCTION_PARAMS) {
  return Halftone<4>(state, width, height, dst, dstRowBytes, src, srcRowBytes, xOrigin, yOrigin, GreyPixels());
}
int32_t HalftoneIndexedTo4(RELIEVO_REDUCTION_PARAMS) {
  const PaletteColors colors(srcPalette);
  return Halftone<4>(state, width, height, dst, dstRowBytes, src, srcRowBytes, xOrigin, yOrigin, IndexedPixels(colors));
}
int32_t HalftoneBgrTo8(RELIEVO_REDUCTION_PARAMS) {
  return Halftone<8>(state, width, height, dst, dstRowBytes, src, srcRowBytes, xOrigin, yOrigin, BgrPixels());
}
int32_t HalftoneGreyTo8(RELIEVO_REDUCTION_PARAMS) {
  return Halftone<8>(state, width, height, dst, dstRowBytes, src, srcRowBytes, xOrigin, yOrigin, GreyPixels());
}
int32_t HalftoneIndexedTo8(RELIEVO_REDUCTION_PARAMS) {
  const PaletteColors colors(srcPalette);
  return Halftone<8>(state, width, height, dst, dstRowBytes, src, srcRowBytes, xOrigin, yOrigin, IndexedPixels(colors));
}

// Nearest level for each component on its own, summed to an index. With the block of
// tables::FixedCube, (200, 100, 0) has levels 4, 2, 0 and gives 144 + 12 + 0 = 156.
int32_t NearestBgrToCube(RELIEVO_REDUCTION_PARAMS) {
  const CubeLookup* cube = CubeOf(mode, dstPalette);
  if (!cube) return 0;
  return ForEachRow(state, height, [&](int32_t k) {
    const auto s = OnRow(BgrPixels(), src + static_cast<ptrdiff_t>(k) * srcRowBytes);
    uint8_t* d = dst + static_cast<ptrdiff_t>(k) * dstRowBytes;
    for (int32_t x = 0; x < width; ++x) {
      const BgrColor c = s.Color(x);
      d[x] = static_cast<uint8_t>(cube->red[c.r] + cube->green[c.g] + cube->blue[c.b]);
    }
  });
}

// Uses the block's separate grey column: in tables::FixedCube the sum of the three colour columns
// for equal components is 43 times a level and reaches just six greys.
int32_t NearestGreyToCube(RELIEVO_REDUCTION_PARAMS) {
  const CubeLookup* cube = CubeOf(mode, dstPalette);
  if (!cube) return 0;
  return ForEachRow(state, height, [&](int32_t k) {
    const uint8_t* s = src + static_cast<ptrdiff_t>(k) * srcRowBytes;
    uint8_t* d = dst + static_cast<ptrdiff_t>(k) * dstRowBytes;
    for (int32_t x = 0; x < width; ++x) d[x] = cube->grey[s[x]];
  });
}

// Maps the source palette once, then needs one lookup a pixel. The indices come from
// GetFixedPaletteIndex and not from the host's block, so mode and dstPalette are not read and the
// result suits only the fixed 236-colour palette.
int32_t NearestIndexedToCube(RELIEVO_REDUCTION_PARAMS) {
  const PaletteColors colors(srcPalette);
  uint8_t indices[256];
  for (int i = 0; i < 256; ++i) indices[i] = GetFixedPaletteIndex(colors.r[i], colors.g[i], colors.b[i]);
  return ForEachRow(state, height, [&](int32_t k) {
    const uint8_t* s = src + static_cast<ptrdiff_t>(k) * srcRowBytes;
    uint8_t* d = dst + static_cast<ptrdiff_t>(k) * dstRowBytes;
    for (int32_t x = 0; x < width; ++x) d[x] = indices[s[x]];
  });
}

int32_t NearestBgrTo4(RELIEVO_REDUCTION_PARAMS) {
  return NearestTo4(state, width, height, dst, dstRowBytes, src, srcRowBytes, BgrPixels());
}
int32_t NearestIndexedTo4(RELIEVO_REDUCTION_PARAMS) {
  const PaletteColors colors(srcPalette);
  return NearestTo4(state, width, height, dst, dstRowBytes, src, srcRowBytes, IndexedPixels(colors));
}
int32_t NearestGreyTo4(RELIEVO_REDUCTION_PARAMS) {
  return NearestTo4(state, width, height, dst, dstRowBytes, src, srcRowBytes, GreyPixels());
}

// The scale has to match what the level function returns. With 64 levels, 2560 gives a factor of
// 40, so entry 32 becomes threshold 1280 and the luminance sum must exceed it to set the bit.
int32_t MatrixBgrToMono(RELIEVO_REDUCTION_PARAMS) {
  return MatrixToMono(state, mode, width, height, dst, dstRowBytes, src, srcRowBytes, xOrigin, yOrigin, 2560,
                      [](const uint8_t* s, int32_t x) { return LuminanceSum(OnRow(BgrPixels(), s).Color(x)); });
}

int32_t MatrixIndexedToMono(RELIEVO_REDUCTION_PARAMS) {
  const PaletteColors colors(srcPalette);
  int32_t sums[256];
  // Sums are made for all 256 index values before the rows run, so each pixel costs a lookup
  // instead of a weighting.
  for (int i = 0; i < 256; ++i) sums[i] = LuminanceSum(colors.Color(static_cast<uint8_t>(i)));
  return MatrixToMono(state, mode, width, height, dst, dstRowBytes, src, srcRowBytes, xOrigin, yOrigin, 2560,
                      [&sums](const uint8_t* s, int32_t x) { return sums[s[x]]; });
}

// Grey bytes are compared directly, hence the scale of 256: with 64 levels, entry 32 becomes
// threshold 128, where grey 128 leaves the bit clear and 129 sets it. White, 255, exceeds the top
// threshold of 252 everywhere.
int32_t MatrixGreyToMono(RELIEVO_REDUCTION_PARAMS) {
  return MatrixToMono(state, mode, width, height, dst, dstRowBytes, src, srcRowBytes, xOrigin, yOrigin, 256,
                      [](const uint8_t* s, int32_t x) { return static_cast<int32_t>(s[x]); });
}
