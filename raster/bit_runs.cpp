/*
 * Copies and fills runs of single bits in packed rows, leaving the bits around a run as they were.
 * Plain runs work by bytes, with masks at the edges and memcpy or memset for whole bytes where
 * possible. Runs gated by one or two masks, which hold one byte per bit, go through WriteGatedBits
 * bit by bit. The opacity variants only decide whether the matching fill runs at all.
 */
#include "raster/bit_runs.h"

#include <algorithm>
#include <cstring>

#include "raster/bit_span.h"

namespace {

// Writes value(i) into bit i of the run wherever gate(i) holds.
template <class Gate, class Value>
void WriteGatedBits(uint8_t* dst, int32_t dstBit, int32_t count, Gate gate, Value value) {
  if (count <= 0 || !NormalizeBitOffset(dst, dstBit)) return;
  BitRowWriter out(dst, dstBit);
  for (int32_t i = 0; i < count; ++i) {
    if (gate(i)) {
      out.Put(value(i));
    } else {
      // Keeps the writer in step with i; without it, later bits would land too early.
      out.Skip();
    }
  }
}

// Single bits cannot be blended, so any nonzero low byte writes in full. Higher bits do not count:
// 256 writes nothing.
bool Opaque(int32_t opacity) { return (opacity & 0xFF) != 0; }

}  // namespace

int32_t CopyBitRun(uint8_t* dst, int32_t dstBit, const uint8_t* src, int32_t srcBit, int32_t count) {
  if (count <= 0 || !NormalizeBitOffset(dst, dstBit) || !NormalizeBitOffset(src, srcBit)) return 1;
  // The last byte that holds a source bit of the run: srcBit 5 with count 4 gives (5 + 4 - 1) >> 3
  // = 1.
  const int32_t lastSrcByte = (srcBit + count - 1) >> 3;
  const int32_t end = dstBit + count;  // in destination bits
  for (int32_t pos = dstBit; pos < end;) {
    int32_t offset = pos & 7, n = std::min(8 - offset, end - pos);
    int32_t srcPos = srcBit + (pos - dstBit);
    // n == 8 means at least one whole byte is left. With both offsets 3 and count 20, the steps
    // are 5 bits, one byte by memcpy, then 7 bits.
    if (offset == 0 && (srcPos & 7) == 0 && n == 8) {
      // Both sides on a byte boundary: the whole bytes go at once.
      int32_t bytes = (end - pos) >> 3;
      std::memcpy(dst + (pos >> 3), src + (srcPos >> 3), bytes);
      pos += bytes * 8;
      continue;
    }
    uint8_t mask = BitRangeMask(offset, n);
    // The shift lines the fetched bits up with their place in the destination byte.
    uint8_t bits = static_cast<uint8_t>(FetchBits8(src, srcPos, lastSrcByte) >> offset);
    uint8_t& d = dst[pos >> 3];
    d = static_cast<uint8_t>((d & ~mask) | (bits & mask));
    pos += n;
  }
  return 1;
}

void CopyBitRunMasked(uint8_t* dst, int32_t dstBit, const uint8_t* src, int32_t srcBit, const uint8_t* mask,
                      int32_t count) {
  if (!NormalizeBitOffset(src, srcBit)) return;
  WriteGatedBits(
      dst, dstBit, count, [&](int32_t i) { return mask[i] != 0; },
      [&](int32_t i) { return GetRowBit(src, srcBit + i); });
}

void CopyBitRunTwoMasks(uint8_t* dst, int32_t dstBit, const uint8_t* src, int32_t srcBit, const uint8_t* mask1,
                        const uint8_t* mask2, int32_t count) {
  if (!NormalizeBitOffset(src, srcBit)) return;
  WriteGatedBits(
      dst, dstBit, count, [&](int32_t i) { return mask1[i] != 0 && mask2[i] != 0; },
      [&](int32_t i) { return GetRowBit(src, srcBit + i); });
}

void FillBitRun(uint8_t* dst, int32_t startBit, int32_t count, int32_t set) {
  if (count <= 0 || !NormalizeBitOffset(dst, startBit)) return;
  const uint8_t fill = set ? 0xFF : 0x00;
  int32_t end = startBit + count;
  if (startBit != 0) {
    int32_t n = std::min(8 - startBit, count);
    uint8_t mask = BitRangeMask(startBit, n);
    *dst = static_cast<uint8_t>((*dst & ~mask) | (fill & mask));
    ++dst;
    // Takes off the whole first byte, the bits before startBit included, so that end counts from
    // the new dst. Start 5 with count 14: end goes from 19 to 11, leaving one whole byte and 3
    // bits.
    end -= 8;
  }
  if (end <= 0) return;
  std::memset(dst, fill, end >> 3);
  if (int32_t rest = end & 7) {
    uint8_t mask = BitRangeMask(0, rest);
    dst[end >> 3] = static_cast<uint8_t>((dst[end >> 3] & ~mask) | (fill & mask));
  }
}

void FillBitRunMasked(uint8_t* dst, int32_t startBit, const uint8_t* mask, int32_t count, int32_t set) {
  WriteGatedBits(
      dst, startBit, count, [&](int32_t i) { return mask[i] != 0; }, [&](int32_t) { return set != 0; });
}

void FillBitRunTwoMasks(uint8_t* dst, int32_t startBit, const uint8_t* mask1, const uint8_t* mask2, int32_t count,
                        int32_t set) {
  WriteGatedBits(
      dst, startBit, count, [&](int32_t i) { return mask1[i] != 0 && mask2[i] != 0; },
      [&](int32_t) { return set != 0; });
}

void FillBitRunOpacity(uint8_t* dst, int32_t startBit, int32_t opacity, int32_t count, int32_t set) {
  if (Opaque(opacity)) FillBitRun(dst, startBit, count, set);
}

void FillBitRunMaskedOpacity(uint8_t* dst, int32_t startBit, const uint8_t* mask, int32_t opacity, int32_t count,
                             int32_t set) {
  if (Opaque(opacity)) FillBitRunMasked(dst, startBit, mask, count, set);
}

void FillBitRunTwoMasksOpacity(uint8_t* dst, int32_t startBit, const uint8_t* mask1, const uint8_t* mask2,
                               int32_t opacity, int32_t count, int32_t set) {
  if (Opaque(opacity)) FillBitRunTwoMasks(dst, startBit, mask1, mask2, count, set);
}
