// Per-kind access to the pixels of a row: what a source pixel reads as in each destination's
// terms (grey, colour, one bit), and how a destination pixel is read back and written. The
// row converters and the span members of the copy engine read and write through these.
#pragma once

#include <cstdint>

#include "platform/byte_rules.h"
#include "raster/bit_span.h"
#include "raster/palette.h"
#include "raster/pixel_pairs.h"

struct BgrColor {
  int32_t b, g, r;
};

// B + 6 G + 3 R; the luminance is a tenth of it.
constexpr int32_t LuminanceSum(BgrColor c) { return c.b + 6 * c.g + 3 * c.r; }
constexpr int32_t Luminance(BgrColor c) { return LuminanceSum(c) / 10; }

inline BgrColor BlendColor(BgrColor d, BgrColor s, int32_t w) {
  return {BlendByte(d.b, s.b, w), BlendByte(d.g, s.g, w), BlendByte(d.r, s.r, w)};
}

inline BgrColor ColorOfEntry(const Palette* palette, uint32_t index) {
  const PaletteColor c = PaletteEntryColor(palette, index);
  return {c.b, c.g, c.r};
}

// A whole-byte kind in a row: its pixels' bytes, one a channel.
template <PixelKind K>
struct PixelLayout {
  static_assert(PixelBytes(K) > 0, "1-bit rows are addressed by bits");
  static constexpr PixelKind kKind = K;
  static constexpr int32_t kChannels = PixelBytes(K);
};

// Into 1 bit the thresholds differ: grey from 128; B + 6 G + 3 R of a BGR pixel from 1275,
// but of a palette entry (and of a blended colour) from 1280.
constexpr int32_t kGreyWhite = 128;
constexpr int32_t kBgrSumWhite = 1275;
constexpr int32_t kEntrySumWhite = 1280;

// Moves a 1-bit side's whole bytes into its row pointer; false for a negative bit offset.
template <PixelKind Kind, class Byte>
bool NormalizeSide(Byte*& row, PixelArg& arg) {
  if constexpr (Kind == PixelKind::Mono) return NormalizeBitOffset(row, arg.bitOffset);
  return true;
}

// What a source pixel reads as: Grey (i), Color (i) and MonoBit (i); a 1-bit source also
// White (i).
template <PixelKind S>
struct PixelSource;

template <>
struct PixelSource<PixelKind::Mono> {
  const uint8_t* row;
  int32_t bit;
  PixelSource(const uint8_t* r, PixelArg a) : row(r), bit(a.bitOffset) {}
  bool White(int32_t i) const { return GetRowBit(row, bit + i); }
  int32_t Grey(int32_t i) const { return White(i) ? kByteMax : 0; }
  BgrColor Color(int32_t i) const {
    const int32_t v = Grey(i);
    return {v, v, v};
  }
  bool MonoBit(int32_t i) const { return White(i); }
};

template <>
struct PixelSource<PixelKind::Grey> {
  const uint8_t* row;
  PixelSource(const uint8_t* r, PixelArg) : row(r) {}
  int32_t Grey(int32_t i) const { return row[i]; }
  BgrColor Color(int32_t i) const { return {row[i], row[i], row[i]}; }
  bool MonoBit(int32_t i) const { return row[i] >= kGreyWhite; }
};

template <>
struct PixelSource<PixelKind::Bgr> {
  const uint8_t* row;
  PixelSource(const uint8_t* r, PixelArg) : row(r) {}
  BgrColor Color(int32_t i) const { return {row[3 * i], row[3 * i + 1], row[3 * i + 2]}; }
  int32_t Grey(int32_t i) const { return Luminance(Color(i)); }
  bool MonoBit(int32_t i) const { return LuminanceSum(Color(i)) >= kBgrSumWhite; }
};

template <>
struct PixelSource<PixelKind::Indexed> {
  const uint8_t* row;
  const Palette* palette;
  PixelSource(const uint8_t* r, PixelArg a) : row(r), palette(a.palette) {}
  BgrColor Color(int32_t i) const { return ColorOfEntry(palette, row[i]); }
  int32_t Grey(int32_t i) const { return Luminance(Color(i)); }
  bool MonoBit(int32_t i) const { return LuminanceSum(Color(i)) >= kEntrySumWhite; }
};

// A palette's colours and their grey levels for all 256 index values, made once for a run
// of rows; black beyond its entries.
struct PaletteColors {
  uint8_t b[256], g[256], r[256], grey[256];
  explicit PaletteColors(const Palette* palette) {
    for (uint32_t i = 0; i < 256; ++i) {
      const BgrColor c = ColorOfEntry(palette, i);
      b[i] = static_cast<uint8_t>(c.b);
      g[i] = static_cast<uint8_t>(c.g);
      r[i] = static_cast<uint8_t>(c.r);
      grey[i] = static_cast<uint8_t>(Luminance(c));
    }
  }
  BgrColor Color(uint8_t i) const { return {b[i], g[i], r[i]}; }
};

// An indexed row read through PaletteColors, where PixelSource<Indexed> asks the palette at
// every pixel; row is pointed at each row in turn.
struct IndexedTableSource {
  const uint8_t* row;
  const PaletteColors* colors;
  BgrColor Color(int32_t i) const { return colors->Color(row[i]); }
  int32_t Grey(int32_t i) const { return colors->grey[row[i]]; }
};

// The destination palette's index of a colour: computed for the fixed 236-colour palette,
// else the nearest entry (attaching the palette's inverse map on first use). Runs of one
// colour are looked up once.
class ReIndexer {
 public:
  explicit ReIndexer(Palette* palette) : palette_(palette), fixed_(GetPaletteKind(palette) == PaletteFixed236) {}
  uint8_t operator()(BgrColor c) {
    const uint32_t key =
        static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 | static_cast<uint32_t>(c.b);
    if (key != last_) {
      last_ = key;
      index_ = fixed_ ? GetFixedPaletteIndex(c.r, c.g, c.b)
                      : static_cast<uint8_t>(NearestPaletteIndex(palette_, c.r, c.g, c.b));
    }
    return index_;
  }

 private:
  Palette* palette_;
  bool fixed_;
  uint32_t last_ = 0xFFFFFFFFu;
  uint8_t index_ = 0;
};

// A destination pixel read back in its own terms and written: Grey (i) / Put (i, grey) for
// grey rows, Color (i) / Put (i, colour) for BGR rows and indexed rows (the colour of the
// present entry; a written colour is re-indexed). A 1-bit destination is a BitRowWriter,
// written in order.
template <PixelKind D>
struct PixelDest;

template <>
struct PixelDest<PixelKind::Grey> {
  uint8_t* row;
  PixelDest(uint8_t* r, PixelArg) : row(r) {}
  int32_t Grey(int32_t i) const { return row[i]; }
  void Put(int32_t i, int32_t grey) { row[i] = static_cast<uint8_t>(grey); }
};

template <>
struct PixelDest<PixelKind::Bgr> {
  uint8_t* row;
  PixelDest(uint8_t* r, PixelArg) : row(r) {}
  BgrColor Color(int32_t i) const { return {row[3 * i], row[3 * i + 1], row[3 * i + 2]}; }
  void Put(int32_t i, BgrColor c) {
    uint8_t* p = row + 3 * i;
    p[0] = static_cast<uint8_t>(c.b);
    p[1] = static_cast<uint8_t>(c.g);
    p[2] = static_cast<uint8_t>(c.r);
  }
};

template <>
struct PixelDest<PixelKind::Indexed> {
  uint8_t* row;
  Palette* palette;
  ReIndexer reIndex;
  PixelDest(uint8_t* r, PixelArg a) : row(r), palette(a.palette), reIndex(a.palette) {}
  BgrColor Color(int32_t i) const { return ColorOfEntry(palette, row[i]); }
  void Put(int32_t i, BgrColor c) { row[i] = reIndex(c); }
  void PutIndex(int32_t i, uint8_t index) { row[i] = index; }
};
