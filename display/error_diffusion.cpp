// The error-diffusion members. Each channel's errors of the row above travel in its own
// section of the error row; neighbouring sections share their boundary slot.
#include <cstring>

#include "display/reduction.h"
#include "display/reduction_rows.h"
#include "platform/byte_rules.h"
#include "raster/bit_span.h"
#include "raster/inverse_color_map.h"

using namespace reduction;

namespace {

// Slot x of a channel's section, for x = -1 .. width.
inline int16_t* Section(int16_t* errorRow, int32_t width, int32_t channel) {
  // With width 4, channel 0 covers indices 0 to 5 and channel 1 starts its slot -1 at index 5, so
  // a write to one channel's slot -1 is also seen as the slot past the end of the channel before
  // it. Three channels need 3 (width + 1) + 1 entries in the error row.
  return errorRow + 1 + channel * (width + 1);
}

// (16 s + E[x-1] + 7 c + 5 E[x] + 3 E[x+1]) / 16, toward zero; slot x-1 then takes the carry.
inline int32_t StepRight(int16_t* e, int32_t x, int32_t s, int32_t carry) {
  // Slots x-1, x and x+1 still hold the errors of the row above here, while carry is the error of
  // the pixel just done in this row. With s = 100, carry = 8, E[x] = 4, E[x+1] = -2 and E[x-1] = 0
  // the sum is 1670, which gives 104.
  const int32_t v = (16 * s + e[x - 1] + 7 * carry + 5 * e[x] + 3 * e[x + 1]) / 16;
  // This store must come after the sum, which needs the old error of slot x-1. From here on the
  // slot belongs to the next row.
  e[x - 1] = static_cast<int16_t>(carry);
  return v;
}

// The same walking right to left: slot x+1 is behind, x-1 ahead.
inline int32_t StepLeft(int16_t* e, int32_t x, int32_t s, int32_t carry) {
  // The weights stay tied to the walking direction: 7 for the pixel just done, 1 for the slot
  // behind, 3 for the slot ahead.
  const int32_t v = (16 * s + e[x + 1] + 7 * carry + 5 * e[x] + 3 * e[x - 1]) / 16;
  e[x + 1] = static_cast<int16_t>(carry);
  return v;
}

// A source's pixels as three colour channels.
template <class Pixels>
struct ColorChannels {
  static constexpr int kChannels = 3;
  Pixels pixels;
  void Read(const uint8_t* row, int32_t x, int32_t* s) const {
    const BgrColor c = OnRow(pixels, row).Color(x);
    s[0] = c.b;
    s[1] = c.g;
    s[2] = c.r;
  }
};

// A source's pixels as one grey level.
template <class Pixels>
struct GreyChannel {
  static constexpr int kChannels = 1;
  Pixels pixels;
  void Read(const uint8_t* row, int32_t x, int32_t* s) const { s[0] = OnRow(pixels, row).Grey(x); }
};

template <class Pixels>
ColorChannels<Pixels> AsColor(Pixels pixels) {
  return {pixels};
}
template <class Pixels>
GreyChannel<Pixels> AsGrey(Pixels pixels) {
  return {pixels};
}

// One left-to-right row: every channel steps, then the quantiser takes the new values and
// gives the errors, which become the carries. Slot w-1 keeps the last carries.
template <class Source, class Quantiser>
void DiffuseRowRight(int16_t* errorRow, int32_t width, const Source& source, const uint8_t* srcRow,
                     Quantiser& quantiser, int32_t* carry) {
  constexpr int N = Source::kChannels;
  int16_t* sections[N];
  for (int ch = 0; ch < N; ++ch) sections[ch] = Section(errorRow, width, ch);
  for (int32_t x = 0; x < width; ++x) {
    int32_t s[N], v[N];
    source.Read(srcRow, x, s);
    // All channels step before Put is called, because the quantiser chooses one colour from all
    // the values together. StepRight also has to store the old carry before Put replaces it with
    // the error of pixel x.
    for (int ch = 0; ch < N; ++ch) v[ch] = StepRight(sections[ch], x, s[ch], carry[ch]);
    quantiser.Put(x, v, carry);
  }
  // A step stores only the error of the pixel before it, so the last pixel's error would be lost
  // to the next row without this.
  for (int ch = 0; ch < N; ++ch) sections[ch][width - 1] = static_cast<int16_t>(carry[ch]);
}

// Family A: the first row of a call is diffused once unwritten to prime the error row;
// every row's carries start at its first pixel's own error; values are clamped.
template <class Source, class Quantiser>
int32_t DiffusePrimed(const GraphicsState* state, int16_t* errorRow, int32_t width, int32_t height, uint8_t* dst,
                      int32_t dstRowBytes, const uint8_t* src, int32_t srcRowBytes, const Source& source,
                      Quantiser quantiser) {
  constexpr int N = Source::kChannels;
  return ForEachRow(state, height, [&](int32_t k) {
    // An empty row has no pixel 0 to read and no slot width - 1 to fill, so it must leave before
    // either is touched.
    if (width <= 0) return;
    const uint8_t* srcRow = src + static_cast<ptrdiff_t>(k) * srcRowBytes;
    int32_t carry[N];
    // The priming pass starts from zero carries and whatever the error row held on entry. It
    // leaves the first row's own errors in the slots, so the written pass over the same pixels
    // acts as if a copy of that row lay above it.
    if (k == 0) {
      for (int ch = 0; ch < N; ++ch) carry[ch] = 0;
      quantiser.row = nullptr;
      DiffuseRowRight(errorRow, width, source, srcRow, quantiser, carry);
    }
    int32_t s[N];
    source.Read(srcRow, 0, s);
    // This replaces the carries left at the right end of the priming pass or of the row before, so
    // no error wraps round from one edge to the other.
    quantiser.FirstError(s, carry);
    // The destination is set only after priming, since Put stores pixels whenever row is not null.
    quantiser.row = dst + static_cast<ptrdiff_t>(k) * dstRowBytes;
    DiffuseRowRight(errorRow, width, source, srcRow, quantiser, carry);
  });
}

// 15 and 16-bit displays: the low three bits go on as the error.
template <int N>
struct HighColorQuantiser {
  uint8_t* row = nullptr;  // null while priming
  void FirstError(const int32_t* s, int32_t* e) const {
    // Matches what Put would leave over for an unchanged source value, so the row begins as if a
    // pixel equal to the first one stood to its left.
    for (int ch = 0; ch < N; ++ch) e[ch] = s[ch] & 7;
  }
  void Put(int32_t x, const int32_t* v, int32_t* e) const {
    for (int ch = 0; ch < N; ++ch) {
      // Clamping comes first, so the error stays within 0..7. A value of 203 is stored as 200 and
      // passes on 3, while 260 becomes 255, is stored as 248 and passes on 7.
      const int32_t c = ClampByte(v[ch]);
      e[ch] = c & 7;
      // The output keeps one byte per channel; only the low bits are cleared here.
      if (row) row[N * x + ch] = static_cast<uint8_t>(c & 0xF8);
    }
  }
};

// The 8-bit colour cube through the host's lookup block (already checked against the
// display palette, so every index it gives has an entry).
struct CubeQuantiser {
  uint8_t* row = nullptr;
  const CubeLookup* cube;
  const uint8_t* entries;
  // Each table holds its channel's share of the palette index, and the three shares are added. The
  // channel values must be within 0..255.
  int32_t Index(int32_t b, int32_t g, int32_t r) const { return cube->red[r] + cube->green[g] + cube->blue[b]; }
  void Errors(int32_t index, const int32_t* v, int32_t* e) const {
    // Entries are three bytes in the order blue, green, red, so channel ch of the value lines up
    // with byte ch of the entry.
    const uint8_t* entry = entries + 3 * index;
    for (int ch = 0; ch < 3; ++ch) e[ch] = v[ch] - entry[ch];
  }
  void FirstError(const int32_t* s, int32_t* e) const { Errors(Index(s[0], s[1], s[2]), s, e); }
  void Put(int32_t x, const int32_t* v, int32_t* e) const {
    int32_t c[3] = {ClampByte(v[0]), ClampByte(v[1]), ClampByte(v[2])};
    // Equal channels go through the separate grey table, so a neutral pixel gets the index chosen
    // for greys instead of the sum of the three shares.
    const int32_t index = c[0] == c[1] && c[1] == c[2] ? cube->grey[c[0]] : Index(c[0], c[1], c[2]);
    // The error is measured from the clamped values, so what clamping cut off is dropped and
    // cannot build up along the row.
    Errors(index, c, e);
    if (row) row[x] = static_cast<uint8_t>(index);
  }
};

// Grey into the cube: the grey index, the error against the entry's red.
struct GreyCubeQuantiser {
  uint8_t* row = nullptr;
  const CubeLookup* cube;
  const uint8_t* entries;
  // Byte 2 of an entry is its red. One channel is enough to measure the error because there is
  // only one error section for grey.
  void FirstError(const int32_t* s, int32_t* e) const { e[0] = s[0] - entries[3 * cube->grey[s[0]] + 2]; }
  void Put(int32_t x, const int32_t* v, int32_t* e) const {
    const int32_t c = ClampByte(v[0]);
    const int32_t index = cube->grey[c];
    e[0] = c - entries[3 * index + 2];
    if (row) row[x] = static_cast<uint8_t>(index);
  }
};

// Family B: sixteen colours; the error is taken from the unclamped value.
struct SixteenQuantiser {
  uint8_t* row;
  int32_t colors[16][3];
  // The sixteen colours are copied out once, in the channel order of the sources, so that Put can
  // subtract them channel by channel.
  explicit SixteenQuantiser(const Palette* palette) : row(nullptr) {
    for (uint32_t i = 0; i < 16; ++i) {
      const PaletteColor c = PaletteEntryColor(palette, i);
      colors[i][0] = c.b;
      colors[i][1] = c.g;
      colors[i][2] = c.r;
    }
  }
  void Put(int32_t x, const int32_t* v, int32_t* e) {
    // The code is found from clamped values passed as red, green, blue, the reverse of the channel
    // order. The mask keeps it inside the sixteen copied colours.
    const uint32_t code = GetSixteenColorCode(ClampByte(v[2]), ClampByte(v[1]), ClampByte(v[0])) & 15u;
    // With a value of 270 against an entry of 255 the error is 15; the clamped value would have
    // given 0. The excess therefore brightens the neighbours.
    for (int ch = 0; ch < 3; ++ch) e[ch] = v[ch] - colors[code][ch];
    // There is no null check as in the primed quantisers, because DiffuseSixteen sets row before
    // each pass.
    PutNibble(row, x, code);
  }
};

// Family C: one bit from 128 on, unclamped.
struct MonoQuantiser {
  BitRowWriter out;
  explicit MonoQuantiser(uint8_t* row) : out(row, 0) {}
  void Put(int32_t, const int32_t* v, int32_t* e) {
    const bool white = v[0] >= kGreyWhite;
    e[0] = white ? v[0] - kByteMax : v[0];
    out.Put(white);
  }
};

template <class Source>
int32_t DiffuseSixteen(const GraphicsState* state, int16_t* errorRow, int32_t width, int32_t height, uint8_t* dst,
                       int32_t dstRowBytes, const Palette* dstPalette, const uint8_t* src, int32_t srcRowBytes,
                       const Source& source) {
  SixteenQuantiser quantiser(dstPalette);
  return ForEachRow(state, height, [&](int32_t k) {
    if (width <= 0) return;
    // Each row begins with no error from the left, and row 0 uses the error row as the caller left
    // it. This is where the family differs from DiffusePrimed.
    int32_t carry[3] = {0, 0, 0};
    quantiser.row = dst + static_cast<ptrdiff_t>(k) * dstRowBytes;
    DiffuseRowRight(errorRow, width, source, src + static_cast<ptrdiff_t>(k) * srcRowBytes, quantiser, carry);
  });
}

template <class Source>
int32_t DiffuseMono(const GraphicsState* state, int16_t* errorRow, int32_t width, int32_t height, uint8_t* dst,
                    int32_t dstRowBytes, const uint8_t* src, int32_t srcRowBytes, const Source& source) {
  return ForEachRow(state, height, [&](int32_t k) {
    if (width <= 0) return;
    int32_t carry[1] = {0};
    MonoQuantiser quantiser(dst + static_cast<ptrdiff_t>(k) * dstRowBytes);
    DiffuseRowRight(errorRow, width, source, src + static_cast<ptrdiff_t>(k) * srcRowBytes, quantiser, carry);
  });
}

// Family D: serpentine rows through the inverse colour map. Row 0 has no row above: its
// value is (16 s + 7 t) / 16 with t the slot x-1 as found, before the carry is stored into
// slots x-1 and x, which makes t the error of the pixel two places to the left.
template <class Source>
int32_t Serpentine(const GraphicsState* state, int16_t* errorRow, int32_t width, int32_t height, uint8_t* dst,
                   int32_t dstRowBytes, const Palette* dstPalette, InverseColorMap* map, const uint8_t* src,
                   int32_t srcRowBytes, const Source& source) {
  // The map must list no more colours than the palette has, as its indices are used on these
  // entries unchecked. DisplayMap makes sure of this; whoever passes a map to the public
  // serpentine functions must do so too.
  const uint8_t* entries = PaletteEntries(dstPalette);
  int16_t* sections[3] = {Section(errorRow, width, 0), Section(errorRow, width, 1), Section(errorRow, width, 2)};
  InverseMapLanes lanes;
  FillInverseMapLanes(&lanes, entries, map->colours);
  return ForEachRow(state, height, [&](int32_t k) {
    if (width <= 0) return;
    const uint8_t* srcRow = src + static_cast<ptrdiff_t>(k) * srcRowBytes;
    uint8_t* dstRow = dst + static_cast<ptrdiff_t>(k) * dstRowBytes;
    int32_t carry[3] = {0, 0, 0};
    // Chooses the palette entry for the clamped values, stores its index and leaves the error in
    // carry for the next step. The lookup takes red, green, blue while the values run blue, green,
    // red.
    auto quantise = [&](int32_t x, const int32_t* v) {
      const int32_t c[3] = {ClampByte(v[0]), ClampByte(v[1]), ClampByte(v[2])};
      uint8_t index = 0;  // stays 0 when the cell's list cannot be built, as the map's lookup gives
      FindInverseColorMapIndexWide(map, c[2], c[1], c[0], entries, &lanes, &index);
      const uint8_t* entry = entries + 3 * index;
      for (int ch = 0; ch < 3; ++ch) carry[ch] = c[ch] - entry[ch];
      dstRow[x] = static_cast<uint8_t>(index);
    };
    int32_t s[3], v[3];
    if (k == 0) {
      for (int32_t x = 0; x < width; ++x) {
        source.Read(srcRow, x, s);
        for (int ch = 0; ch < 3; ++ch) {
          int16_t* e = sections[ch];
          const int32_t t = e[x - 1];
          // The value in slot x-1 is final, but the one in slot x is only a stopgap that the next
          // step reads as t and then overwrites. At x = 5, slot 4 still holds the error of pixel
          // 3, and at x = 1, slot 0 holds the zero starting carry.
          e[x - 1] = e[x] = static_cast<int16_t>(carry[ch]);
          v[ch] = (16 * s[ch] + 7 * t) / 16;
        }
        quantise(x, v);
      }
      for (int ch = 0; ch < 3; ++ch) sections[ch][width - 1] = static_cast<int16_t>(carry[ch]);
    } else if ((k & 1) == 0) {
      for (int32_t x = 0; x < width; ++x) {
        source.Read(srcRow, x, s);
        for (int ch = 0; ch < 3; ++ch) v[ch] = StepRight(sections[ch], x, s[ch], carry[ch]);
        quantise(x, v);
      }
      for (int ch = 0; ch < 3; ++ch) sections[ch][width - 1] = static_cast<int16_t>(carry[ch]);
    } else {
      for (int32_t x = width - 1; x >= 0; --x) {
        source.Read(srcRow, x, s);
        for (int ch = 0; ch < 3; ++ch) v[ch] = StepLeft(sections[ch], x, s[ch], carry[ch]);
        quantise(x, v);
      }
      // Walking left, each step fills the slot to its right, so it is slot 0 that is still open at
      // the end.
      for (int ch = 0; ch < 3; ++ch) sections[ch][0] = static_cast<int16_t>(carry[ch]);
    }
  });
}

// The display palette's inverse map, attached on first use; null when none can be had or
// when a map already there would list entries the palette does not have.
InverseColorMap* DisplayMap(Palette* palette) {
  if (!DisplayPaletteUsable(palette)) return nullptr;
  // Attaching changes the palette, so later calls find the map in place and skip the work.
  if (palette->mapFlag != 1 || !palette->inverseMap) {
    if (!AttachInverseColorMap(palette, kInverseMapAttach)) return nullptr;
  }
  InverseColorMap* map = palette->inverseMap;
  // A map of 236 colours suits a palette of 256, but one of 256 is refused for a palette of 236,
  // because its indices could run past the entries.
  return map && map->colours <= palette->count ? map : nullptr;
}

}  // namespace

int32_t DiffuseBgrToHighColor(RELIEVO_REDUCTION_PARAMS) {
  return DiffusePrimed(state, errorRow, width, height, dst, dstRowBytes, src, srcRowBytes, AsColor(BgrPixels()),
                       HighColorQuantiser<3>{});
}

int32_t DiffuseGreyToHighColor(RELIEVO_REDUCTION_PARAMS) {
  return DiffusePrimed(state, errorRow, width, height, dst, dstRowBytes, src, srcRowBytes, AsGrey(GreyPixels()),
                       HighColorQuantiser<1>{});
}

int32_t DiffuseBgrToCube(RELIEVO_REDUCTION_PARAMS) {
  const CubeLookup* cube = CubeOf(mode, dstPalette);
  if (!cube) return 0;
  return DiffusePrimed(state, errorRow, width, height, dst, dstRowBytes, src, srcRowBytes, AsColor(BgrPixels()),
                       CubeQuantiser{nullptr, cube, PaletteEntries(dstPalette)});
}

int32_t DiffuseIndexedToCube(RELIEVO_REDUCTION_PARAMS) {
  const CubeLookup* cube = CubeOf(mode, dstPalette);
  if (!cube) return 0;
  const PaletteColors colors(srcPalette);
  return DiffusePrimed(state, errorRow, width, height, dst, dstRowBytes, src, srcRowBytes,
                       AsColor(IndexedPixels(colors)), CubeQuantiser{nullptr, cube, PaletteEntries(dstPalette)});
}

int32_t DiffuseGreyToCube(RELIEVO_REDUCTION_PARAMS) {
  const CubeLookup* cube = CubeOf(mode, dstPalette);
  if (!cube) return 0;
  return DiffusePrimed(state, errorRow, width, height, dst, dstRowBytes, src, srcRowBytes, AsGrey(GreyPixels()),
                       GreyCubeQuantiser{nullptr, cube, PaletteEntries(dstPalette)});
}

int32_t DiffuseBgrTo4(RELIEVO_REDUCTION_PARAMS) {
  return DiffuseSixteen(state, errorRow, width, height, dst, dstRowBytes, dstPalette, src, srcRowBytes,
                        AsColor(BgrPixels()));
}

int32_t DiffuseGreyTo4(RELIEVO_REDUCTION_PARAMS) {
  return DiffuseSixteen(state, errorRow, width, height, dst, dstRowBytes, dstPalette, src, srcRowBytes,
                        AsColor(GreyPixels()));
}

int32_t DiffuseIndexedTo4(RELIEVO_REDUCTION_PARAMS) {
  const PaletteColors colors(srcPalette);
  return DiffuseSixteen(state, errorRow, width, height, dst, dstRowBytes, dstPalette, src, srcRowBytes,
                        AsColor(IndexedPixels(colors)));
}

int32_t DiffuseBgrToMono(RELIEVO_REDUCTION_PARAMS) {
  return DiffuseMono(state, errorRow, width, height, dst, dstRowBytes, src, srcRowBytes, AsGrey(BgrPixels()));
}

int32_t DiffuseIndexedToMono(RELIEVO_REDUCTION_PARAMS) {
  const PaletteColors colors(srcPalette);
  return DiffuseMono(state, errorRow, width, height, dst, dstRowBytes, src, srcRowBytes, AsGrey(IndexedPixels(colors)));
}

int32_t DiffuseGreyToMono(RELIEVO_REDUCTION_PARAMS) {
  return DiffuseMono(state, errorRow, width, height, dst, dstRowBytes, src, srcRowBytes, AsGrey(GreyPixels()));
}

int32_t SerpentineBgrToPalette(const GraphicsState* state, int16_t* errorRow, int32_t width, int32_t height,
                               uint8_t* dst, int32_t dstRowBytes, const Palette* dstPalette, InverseColorMap* map,
                               const uint8_t* src, int32_t srcRowBytes) {
  return Serpentine(state, errorRow, width, height, dst, dstRowBytes, dstPalette, map, src, srcRowBytes,
                    AsColor(BgrPixels()));
}

int32_t SerpentineGreyToPalette(const GraphicsState* state, int16_t* errorRow, int32_t width, int32_t height,
                                uint8_t* dst, int32_t dstRowBytes, const Palette* dstPalette, InverseColorMap* map,
                                const uint8_t* src, int32_t srcRowBytes) {
  return Serpentine(state, errorRow, width, height, dst, dstRowBytes, dstPalette, map, src, srcRowBytes,
                    AsColor(GreyPixels()));
}

int32_t SerpentineIndexedToPalette(const GraphicsState* state, int16_t* errorRow, int32_t width, int32_t height,
                                   uint8_t* dst, int32_t dstRowBytes, const Palette* dstPalette, InverseColorMap* map,
                                   const uint8_t* src, int32_t srcRowBytes, const Palette* srcPalette) {
  const PaletteColors colors(srcPalette);
  return Serpentine(state, errorRow, width, height, dst, dstRowBytes, dstPalette, map, src, srcRowBytes,
                    AsColor(IndexedPixels(colors)));
}

int32_t DiffuseBgrToPalette(RELIEVO_REDUCTION_PARAMS) {
  InverseColorMap* map = DisplayMap(dstPalette);
  if (!map) return 0;
  return SerpentineBgrToPalette(state, errorRow, width, height, dst, dstRowBytes, dstPalette, map, src, srcRowBytes);
}

int32_t DiffuseGreyToPalette(RELIEVO_REDUCTION_PARAMS) {
  InverseColorMap* map = DisplayMap(dstPalette);
  if (!map) return 0;
  return SerpentineGreyToPalette(state, errorRow, width, height, dst, dstRowBytes, dstPalette, map, src, srcRowBytes);
}

int32_t DiffuseIndexedToPalette(RELIEVO_REDUCTION_PARAMS) {
  InverseColorMap* map = DisplayMap(dstPalette);
  if (!map) return 0;
  return SerpentineIndexedToPalette(state, errorRow, width, height, dst, dstRowBytes, dstPalette, map, src, srcRowBytes,
                                    srcPalette);
}
