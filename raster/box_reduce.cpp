#include "raster/box_reduce.h"

#include <cstring>

#include "raster/pixel_pairs.h"
#include "raster/pixmap.h"

namespace {

struct BitCountTables {
  uint8_t count[256];     // set bits of the byte
  uint8_t reversed[256];  // the byte with its bit order reversed
  uint32_t pairs[256];    // set bits of the pairs 7-6, 5-4, 3-2, 1-0, one byte each, little-endian
  uint16_t nibbles[256];  // set bits of the high, then the low nibble
};

constexpr BitCountTables MakeBitCountTables() {
  BitCountTables t{};
  for (int32_t b = 0; b < 256; ++b) {
    int32_t bits[8] = {};
    for (int32_t k = 0; k < 8; ++k) bits[k] = (b >> (7 - k)) & 1;  // from the most significant
    int32_t reversed = 0, count = 0;
    for (int32_t k = 0; k < 8; ++k) {
      reversed |= bits[k] << k;
      count += bits[k];
    }
    t.count[b] = static_cast<uint8_t>(count);
    t.reversed[b] = static_cast<uint8_t>(reversed);
    for (int32_t p = 0; p < 4; ++p) t.pairs[b] |= static_cast<uint32_t>(bits[2 * p] + bits[2 * p + 1]) << (8 * p);
    t.nibbles[b] =
        static_cast<uint16_t>((bits[0] + bits[1] + bits[2] + bits[3]) | (bits[4] + bits[5] + bits[6] + bits[7]) << 8);
  }
  return t;
}

constexpr BitCountTables kBits = MakeBitCountTables();

bool RectInside(const IntRect* r, const Pixmap* p) {
  return r->left >= 0 && r->bottom >= 0 && r->left <= r->right && r->bottom <= r->top && r->right < p->width &&
         r->top < p->height;
}

// Adds count bytes of per-pixel counts to out[0 .. n) a word at a time, the last word byte by byte.
template <class Word>
void AddCounts(uint8_t* out, Word counts, int32_t n) {
  if (n >= static_cast<int32_t>(sizeof(Word))) {
    Word w;
    std::memcpy(&w, out, sizeof w);
    w = static_cast<Word>(w + counts);
    std::memcpy(out, &w, sizeof w);
    return;
  }
  for (int32_t k = 0; k < n; ++k) out[k] = static_cast<uint8_t>(out[k] + ((counts >> (8 * k)) & 0xFF));
}

// Counts the set bits of each destination pixel's rx source columns of one source row.
// Aligned 2- and 4-column boxes take the counts of a whole source byte at once.
void CountRow(uint8_t* out, int32_t width, const uint8_t* row, int32_t left, int32_t rx) {
  const uint8_t* bytes = row + (left >> 3);
  if (rx == 2 && (left & 7) == 0) {
    for (int32_t x = 0; x < width; x += 4) AddCounts(out + x, kBits.pairs[*bytes++], width - x);
    return;
  }
  if (rx == 4 && (left & 7) == 0) {
    for (int32_t x = 0; x < width; x += 2) AddCounts(out + x, kBits.nibbles[*bytes++], width - x);
    return;
  }
  // The bits in reversed order, leftmost pixel in the least significant bit.
  uint32_t acc = kBits.reversed[*bytes++] >> (left & 7);
  int32_t held = 8 - (left & 7);
  const uint32_t take = (1u << rx) - 1;
  for (int32_t x = 0; x < width; ++x) {
    if (held < rx) {  // every bit fetched here lies inside the source rectangle
      acc |= static_cast<uint32_t>(kBits.reversed[*bytes++]) << held;
      held += 8;
    }
    out[x] = static_cast<uint8_t>(out[x] + kBits.count[acc & take]);
    acc >>= rx;
    held -= rx;
  }
}

}  // namespace

int32_t BoxReduceMonoToGrey(Pixmap* dst, const IntRect* dstRect, const Pixmap* src, const IntRect* srcRect) {
  if (!dst || !src || !dstRect || !srcRect) return 0;
  if (PixelKindOf(dst) != static_cast<int32_t>(PixelKind::Grey) ||
      PixelKindOf(src) != static_cast<int32_t>(PixelKind::Mono)) {
    return 0;
  }
  if (dst->maskRuns || dst->maskPlane || !PixmapLayoutIsSound(dst) || !PixmapLayoutIsSound(src)) return 0;
  if (!RectInside(dstRect, dst) || !RectInside(srcRect, src)) return 0;
  const int32_t dw = dstRect->right - dstRect->left + 1, dh = dstRect->top - dstRect->bottom + 1;
  const int32_t sw = srcRect->right - srcRect->left + 1, sh = srcRect->top - srcRect->bottom + 1;
  if (sw % dw != 0 || sh % dh != 0) return 0;
  const int32_t rx = sw / dw, ry = sh / dh;
  if (rx > 8 || rx * ry >= 256 || (rx == 1 && ry == 1)) return 0;
  const int32_t n = rx * ry;
  uint8_t level[256];
  for (int32_t i = 0; i <= n; ++i) level[i] = static_cast<uint8_t>(i * 255 / n);
  for (int32_t j = 0; j < dh; ++j) {
    uint8_t* out = GetPixelAddress(dst, dstRect->left, dstRect->bottom + j);
    std::memset(out, 0, static_cast<size_t>(dw));
    for (int32_t k = 0; k < ry; ++k) {
      const uint8_t* row = GetPixelAddress(src, 0, srcRect->bottom + j * ry + k);
      CountRow(out, dw, row, srcRect->left, rx);
    }
    for (int32_t x = 0; x < dw; ++x) out[x] = level[out[x]];
  }
  bool aligned = (srcRect->left & 7) == 0 && (rx == 2 || rx == 4);
  return aligned ? 1 : dh;
}
