// A slow, obvious model of the row converters, written pixel by pixel from their rules,
// against which the table-driven converters are checked.
#pragma once

#include <cstdint>

#include "raster/palette.h"
#include "raster/pixel_pairs.h"

namespace reference {

// Components lie in B, G, R order, the order of the bytes in a Bgr row and of those Entry reads.
// They are 32-bit so that sums and weighted products are formed before any cut to a byte.
struct Colour {
  int32_t b, g, r;
};

// Bits count from the most significant end: bit 9 is mask 0x40 of byte 1.
inline bool Bit(const uint8_t* row, int32_t bit) { return (row[bit / 8] >> (7 - bit % 8)) & 1; }
inline void SetBit(uint8_t* row, int32_t bit, bool v) {
  uint8_t mask = static_cast<uint8_t>(0x80 >> (bit % 8));
  row[bit / 8] = static_cast<uint8_t>(v ? row[bit / 8] | mask : row[bit / 8] & ~mask);
}

// A null palette reads as black too, so indexed pixels have a defined colour for every index.
inline Colour Entry(const Palette* p, int32_t index) {
  if (!p || index >= p->count) return {0, 0, 0};  // beyond the palette: black
  const uint8_t* e = PaletteEntries(p) + 3 * index;
  return {e[0], e[1], e[2]};
}

// The weights add up to 10, so white gives 2550. One-bit decisions compare this undivided sum,
// because 1275 and 1272 both become 127 once Lum divides.
inline int32_t Sum(Colour c) { return c.b + 6 * c.g + 3 * c.r; }
inline int32_t Lum(Colour c) { return Sum(c) / 10; }
// Weight 0 gives d and 255 gives s exactly; between them the division truncates. With d 16, s 240
// and w 128, 32752 / 255 gives 128.
inline int32_t Blend(int32_t d, int32_t s, int32_t w) { return (d * (255 - w) + s * w) / 255; }
inline Colour Blend(Colour d, Colour s, int32_t w) {
  return {Blend(d.b, s.b, w), Blend(d.g, s.g, w), Blend(d.r, s.r, w)};
}

// Both lookups take red first, the reverse of Colour's order.
inline int32_t ReIndex(Palette* p, Colour c) {
  if (GetPaletteKind(p) == PaletteFixed236) return GetFixedPaletteIndex(c.r, c.g, c.b);
  return NearestPaletteIndex(p, c.r, c.g, c.b);
}

struct Side {
  PixelKind kind;
  uint8_t* row;
  int32_t bit;  // 1-bit sides
  Palette* palette;
};

inline Colour ColourOf(const Side& s, int32_t i) {
  switch (s.kind) {
    case PixelKind::Mono: return Bit(s.row, s.bit + i) ? Colour{255, 255, 255} : Colour{0, 0, 0};
    case PixelKind::Grey: return {s.row[i], s.row[i], s.row[i]};
    case PixelKind::Bgr: return {s.row[3 * i], s.row[3 * i + 1], s.row[3 * i + 2]};
    case PixelKind::Indexed: return Entry(s.palette, s.row[i]);
    default: return {0, 0, 0};
  }
}

inline int32_t GreyOf(const Side& s, int32_t i) {
  if (s.kind == PixelKind::Grey) return s.row[i];
  if (s.kind == PixelKind::Mono) return Bit(s.row, s.bit + i) ? 255 : 0;
  return Lum(ColourOf(s, i));
}

// One plain conversion of pixel i.
inline void Convert(const Side& d, const Side& s, int32_t i) {
  switch (d.kind) {
    case PixelKind::Mono: {
      bool white;
      switch (s.kind) {
        case PixelKind::Mono: white = Bit(s.row, s.bit + i); break;
        case PixelKind::Grey: white = s.row[i] >= 128; break;
        // BGR turns white from 1275, a palette entry only from 1280, so a sum of 1275 is white
        // from one and black from the other.
        case PixelKind::Bgr: white = Sum(ColourOf(s, i)) >= 1275; break;
        default: white = Sum(ColourOf(s, i)) >= 1280; break;
      }
      SetBit(d.row, d.bit + i, white);
      break;
    }
    case PixelKind::Grey: d.row[i] = static_cast<uint8_t>(GreyOf(s, i)); break;
    case PixelKind::Bgr: {
      Colour c = ColourOf(s, i);
      d.row[3 * i] = static_cast<uint8_t>(c.b);
      d.row[3 * i + 1] = static_cast<uint8_t>(c.g);
      d.row[3 * i + 2] = static_cast<uint8_t>(c.r);
      break;
    }
    case PixelKind::Indexed:
      // Black and white go straight to the nearest-entry search, even for the fixed palette that
      // ReIndex would compute.
      if (s.kind == PixelKind::Mono) {
        bool white = Bit(s.row, s.bit + i);
        d.row[i] =
            static_cast<uint8_t>(NearestPaletteIndex(d.palette, white ? 255 : 0, white ? 255 : 0, white ? 255 : 0));
      } else if (s.kind == PixelKind::Indexed && s.palette == d.palette) {
        // The same palette object on both sides keeps the index, even among equal entries or
        // beyond the count.
        d.row[i] = s.row[i];
      } else {
        d.row[i] = static_cast<uint8_t>(ReIndex(d.palette, ColourOf(s, i)));
      }
      break;
    default: break;
  }
}

// One weighted conversion of pixel i with weight w.
inline void BlendPixel(const Side& d, const Side& s, int32_t i, int32_t w) {
  switch (d.kind) {
    case PixelKind::Mono: {
      bool old = Bit(d.row, d.bit + i);
      if (s.kind == PixelKind::Mono) {
        // Between one-bit rows the weight is only a mask: 1 writes the source bit just as 255
        // does.
        if (w != 0) SetBit(d.row, d.bit + i, Bit(s.row, s.bit + i));
      } else if (s.kind == PixelKind::Grey) {
        int32_t v = (old ? 1 : 0) * 255 * (255 - w) + s.row[i] * w;
        // The old bit counts as 0 or 255. A white bit under black at weight 128 leaves 127, so it
        // turns black.
        SetBit(d.row, d.bit + i, v / 255 >= 128);
      } else {
        Colour c = ColourOf(s, i);
        int32_t o = (old ? 1 : 0) * 255 * (255 - w);
        Colour m = {(o + c.b * w) / 255, (o + c.g * w) / 255, (o + c.r * w) / 255};
        // Each component is truncated before the sum, and the limit is 1280 for BGR as well,
        // unlike the 1275 of the plain conversion.
        SetBit(d.row, d.bit + i, Sum(m) >= 1280);
      }
      break;
    }
    case PixelKind::Grey: d.row[i] = static_cast<uint8_t>(Blend(d.row[i], GreyOf(s, i), w)); break;
    case PixelKind::Bgr: {
      Colour m = Blend(ColourOf(d, i), ColourOf(s, i), w);
      d.row[3 * i] = static_cast<uint8_t>(m.b);
      d.row[3 * i + 1] = static_cast<uint8_t>(m.g);
      d.row[3 * i + 2] = static_cast<uint8_t>(m.r);
      break;
    }
    case PixelKind::Indexed:
      // Weight 0 also passes through ReIndex, so an index can move to an equal entry. A shared
      // palette gets no shortcut here.
      d.row[i] = static_cast<uint8_t>(ReIndex(d.palette, Blend(Entry(d.palette, d.row[i]), ColourOf(s, i), w)));
      break;
    default: break;
  }
}

}  // namespace reference
