// One-bit edge kernels: from two or three neighbouring 1-bit rows (most significant bit
// first), byte by byte, the outline (clear pixels next to a set one) or the edge (pixels
// that differ from a neighbour) of a 1-bit image, replacing or OR-ing into the output.
#pragma once

#include <cstdint>

// The row pointers move on by one byte per output byte. Shifted kernels read the window
// (current << leftShift) | (next >> rightShift), so each row needs count + 1 bytes from
// its pointer; aligned kernels read (previous << 9) | (current << 1) | (next >> 7) with the
// pointer standing on the previous byte, so each row needs count + 2 bytes from it. Output
// bit k takes the centre from window bit k + 1, the left neighbour from k + 2, the right
// from k. The first output byte is written through firstMask, the last through lastMask.
struct BitKernelRows {
  const uint8_t* rowA;
  const uint8_t* rowB;  // the centre row
  const uint8_t* rowC;  // unused by the two-row kernels
  uint8_t* output;
  uint8_t leftShift;
  uint8_t rightShift;
  uint8_t firstMask;
  uint8_t lastMask;
};

void OutlineShifted(BitKernelRows* rows, int32_t count);
void OutlineShiftedOr(BitKernelRows* rows, int32_t count);
void OutlineAligned(BitKernelRows* rows, int32_t count);
void OutlineAlignedOr(BitKernelRows* rows, int32_t count);
void OutlineShiftedB(BitKernelRows* rows, int32_t count);
void OutlineShiftedOrB(BitKernelRows* rows, int32_t count);
void OutlineAlignedB(BitKernelRows* rows, int32_t count);
void OutlineAlignedOrB(BitKernelRows* rows, int32_t count);
void EdgeShifted(BitKernelRows* rows, int32_t count);
void EdgeShiftedOr(BitKernelRows* rows, int32_t count);
void EdgeAligned(BitKernelRows* rows, int32_t count);
void EdgeAlignedOr(BitKernelRows* rows, int32_t count);
void PairEdgeShifted(BitKernelRows* rows, int32_t count);
void PairEdgeShiftedOr(BitKernelRows* rows, int32_t count);
void PairEdgeAligned(BitKernelRows* rows, int32_t count);
void PairEdgeAlignedOr(BitKernelRows* rows, int32_t count);
