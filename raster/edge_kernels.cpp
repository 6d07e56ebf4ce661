/*
 * Computes eight output pixels at a time by shifting whole bytes so that each pixel's neighbours
 * fall on the pixel's own bit. Window gathers the bits of a row around the current byte, Split
 * turns them into left, centre and right bytes, and Kernel combines these and writes under a mask.
 * The exported functions only pick a Kernel variant. Kernel advances the pointers in the caller's
 * BitKernelRows, so they must be set again for another row.
 */
#include "raster/edge_kernels.h"

namespace {

// Outline and Edge use all eight neighbours; PairEdge compares a pixel only with its right
// neighbour and with the centre and right pixels of rowA.
enum class Compute { Outline, Edge, PairEdge };

// The window of one row for the current output byte.
template <bool Aligned>
uint32_t Window(const uint8_t* row, const BitKernelRows* r) {
  // Ten bits that start at the last bit of a byte spread over three bytes, hence the third read.
  // Split drops the bits above the tenth.
  if constexpr (Aligned) {
    return static_cast<uint32_t>(row[0]) << 9 | static_cast<uint32_t>(row[1]) << 1 | row[2] >> 7;
  } else {
    return (static_cast<uint32_t>(row[0]) << r->leftShift | row[1] >> r->rightShift);
  }
}

struct Neighbours {
  uint8_t left, centre, right;
};
// For bytes 01, 80, 80 (hex) the aligned window is 0x301, giving left C0, centre 80 and right 01.
Neighbours Split(uint32_t w) {
  return {static_cast<uint8_t>(w >> 2), static_cast<uint8_t>(w >> 1), static_cast<uint8_t>(w)};
}

template <Compute C, bool Aligned, bool Or>
void Kernel(BitKernelRows* r, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    const Neighbours a = Split(Window<Aligned>(r->rowA, r)), b = Split(Window<Aligned>(r->rowB, r));
    const uint8_t c = b.centre;
    uint8_t result;
    if constexpr (C == Compute::PairEdge) {
      result = static_cast<uint8_t>((a.centre ^ c) | (b.right ^ c) | (a.right ^ c));
    } else {
      const Neighbours cc = Split(Window<Aligned>(r->rowC, r));
      if constexpr (C == Compute::Outline) {
        // A lone set pixel 0x10 in rowB, with the other rows clear, gives 0x28 here, its two side
        // pixels; Edge gives 0x38, the pixel included.
        const uint8_t any = a.left | a.centre | a.right | b.left | b.right | cc.left | cc.centre | cc.right;
        result = static_cast<uint8_t>(~c & any);
      } else {
        result = static_cast<uint8_t>((a.left ^ c) | (a.centre ^ c) | (a.right ^ c) | (b.left ^ c) | (b.right ^ c) |
                                      (cc.left ^ c) | (cc.centre ^ c) | (cc.right ^ c));
      }
      ++r->rowC;
    }
    // With count 1 only firstMask applies, so it must also carry the limit at the right end.
    const uint8_t mask = i == 0 ? r->firstMask : i == count - 1 ? r->lastMask : 0xFF;
    uint8_t& out = *r->output;
    out = Or ? static_cast<uint8_t>(out | (result & mask)) : static_cast<uint8_t>((result & mask) | (out & ~mask));
    ++r->rowA;
    ++r->rowB;
    ++r->output;
  }
}

}  // namespace

void OutlineShifted(BitKernelRows* r, int32_t n) { Kernel<Compute::Outline, false, false>(r, n); }
void OutlineShiftedOr(BitKernelRows* r, int32_t n) { Kernel<Compute::Outline, false, true>(r, n); }
void OutlineAligned(BitKernelRows* r, int32_t n) { Kernel<Compute::Outline, true, false>(r, n); }
void OutlineAlignedOr(BitKernelRows* r, int32_t n) { Kernel<Compute::Outline, true, true>(r, n); }
// The B functions share the instantiations of the four above, so a change to Kernel reaches both
// sets.
void OutlineShiftedB(BitKernelRows* r, int32_t n) { Kernel<Compute::Outline, false, false>(r, n); }
void OutlineShiftedOrB(BitKernelRows* r, int32_t n) { Kernel<Compute::Outline, false, true>(r, n); }
void OutlineAlignedB(BitKernelRows* r, int32_t n) { Kernel<Compute::Outline, true, false>(r, n); }
void OutlineAlignedOrB(BitKernelRows* r, int32_t n) { Kernel<Compute::Outline, true, true>(r, n); }
void EdgeShifted(BitKernelRows* r, int32_t n) { Kernel<Compute::Edge, false, false>(r, n); }
void EdgeShiftedOr(BitKernelRows* r, int32_t n) { Kernel<Compute::Edge, false, true>(r, n); }
void EdgeAligned(BitKernelRows* r, int32_t n) { Kernel<Compute::Edge, true, false>(r, n); }
void EdgeAlignedOr(BitKernelRows* r, int32_t n) { Kernel<Compute::Edge, true, true>(r, n); }
void PairEdgeShifted(BitKernelRows* r, int32_t n) { Kernel<Compute::PairEdge, false, false>(r, n); }
void PairEdgeShiftedOr(BitKernelRows* r, int32_t n) { Kernel<Compute::PairEdge, false, true>(r, n); }
void PairEdgeAligned(BitKernelRows* r, int32_t n) { Kernel<Compute::PairEdge, true, false>(r, n); }
void PairEdgeAlignedOr(BitKernelRows* r, int32_t n) { Kernel<Compute::PairEdge, true, true>(r, n); }
