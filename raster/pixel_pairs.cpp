/*
 * Sorts pixmaps into the kinds the copy engine handles and finds the pair for a destination and a
 * source, where type and depth must both match.
 */
#include "raster/pixel_pairs.h"

#include "raster/pixmap.h"

int32_t PixelKindOf(const Pixmap* pixmap) {
  if (!pixmap) return -1;
  auto kindAt = [pixmap](int32_t bits, PixelKind kind) {
    return pixmap->bitsPerPixel == bits ? static_cast<int32_t>(kind) : -1;
  };
  switch (pixmap->pixelType) {
    case PixelMono1: return kindAt(1, PixelKind::Mono);
    case PixelGrey8: return kindAt(8, PixelKind::Grey);
    case PixelBgr24: return kindAt(24, PixelKind::Bgr);
    case PixelIndexed: return kindAt(8, PixelKind::Indexed);
    case PixelCmyk32: return kindAt(32, PixelKind::Cmyk);
    default: return -1;
  }
}

PixelPair ChoosePixelPair(const Pixmap* dst, const Pixmap* src) {
  int32_t d = PixelKindOf(dst), s = PixelKindOf(src);
  // This test must precede the casts: PixelKind is an unsigned byte, in which -1 would become 255.
  if (d < 0 || s < 0) return PixelPair::None;
  return PairOfKinds(static_cast<PixelKind>(d), static_cast<PixelKind>(s));
}

uint32_t PixelTypeOfKind(PixelKind kind) {
  switch (kind) {
    case PixelKind::Mono: return PixelMono1;
    case PixelKind::Grey: return PixelGrey8;
    case PixelKind::Bgr: return PixelBgr24;
    case PixelKind::Cmyk: return PixelCmyk32;
    case PixelKind::Indexed: return PixelIndexed;
  }
  // Reached only by a value outside the enumeration, since each kind returns above.
  return 0;
}
