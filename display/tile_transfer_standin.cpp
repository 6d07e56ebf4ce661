// Stand-in for the copy engine's transfer until it lands: nearest-neighbour copies between
// pixmaps of one depth, which is all the drawing code asks of it.
#include <cstring>

#include "display/tile_transfer.h"
#include "raster/pixmap.h"

// Both rectangles must be non-null. Depths, sizes and bounds are checked before the first write,
// so a result of 0 means that no pixel of dst was changed.
int32_t TransferTile(Pixmap* dst, const IntRect* dstRect, Pixmap* src, const IntRect* srcRect) {
  if (!dst || !src || dst->bitsPerPixel != src->bitsPerPixel) return 0;
  const int32_t dw = dstRect->right - dstRect->left + 1, dh = dstRect->top - dstRect->bottom + 1;
  const int32_t sw = srcRect->right - srcRect->left + 1, sh = srcRect->top - srcRect->bottom + 1;
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return 0;
  if (dstRect->left < 0 || dstRect->bottom < 0 || dstRect->right >= dst->width || dstRect->top >= dst->height) return 0;
  if (srcRect->left < 0 || srcRect->bottom < 0 || srcRect->right >= src->width || srcRect->top >= src->height) return 0;
  const int32_t bits = dst->bitsPerPixel;
  for (int32_t j = 0; j < dh; ++j) {
    // The floor keeps sy inside srcRect: 3 source rows over 6 target rows give offsets 0, 0, 1, 1,
    // 2, 2. The product is taken in 64 bits so that large sizes can't overflow.
    const int32_t sy = srcRect->bottom + static_cast<int32_t>(int64_t{j} * sh / dh);
    const uint8_t* s = src->pixels + static_cast<ptrdiff_t>(sy) * src->rowBytes;
    uint8_t* d = dst->pixels + static_cast<ptrdiff_t>(dstRect->bottom + j) * dst->rowBytes;
    for (int32_t i = 0; i < dw; ++i) {
      const int32_t sx = srcRect->left + static_cast<int32_t>(int64_t{i} * sw / dw), dx = dstRect->left + i;
      if (bits >= 8) {
        std::memcpy(d + dx * (bits / 8), s + sx * (bits / 8), bits / 8);
      } else if (bits == 1) {
        const int bit = (s[sx / 8] >> (7 - sx % 8)) & 1;
        // The leftmost pixel is the highest bit: dx 10 lies in byte 1 under mask 0x20. The other
        // seven bits of the byte are kept.
        const uint8_t mask = static_cast<uint8_t>(0x80 >> (dx % 8));
        d[dx / 8] = static_cast<uint8_t>(bit ? d[dx / 8] | mask : d[dx / 8] & ~mask);
      } else {
        // Other depths below 8 leave here at the first pixel, before any write.
        return 0;
      }
    }
  }
  return 1;
}
