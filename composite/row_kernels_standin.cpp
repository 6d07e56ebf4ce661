// Stand-ins until the compositing kernels land (their file replaces this one): tier 0
// copies in the normal mode, every other entry leaves the destination alone.
#include <cstring>

#include "composite/row_kernels.h"
#include "composite/select_row_function.h"

namespace {

bool IsNormalMode(int32_t mode) { return mode == 0 || mode > 21 || mode < 0; }

template <int32_t PixelBytes>
void CopyRowNormal(uint8_t* dst, PixelArg, const uint8_t* src, PixelArg, const uint8_t*, const uint8_t*, uint32_t,
                   int32_t count, int32_t mode) {
  if (count > 0 && IsNormalMode(mode)) std::memmove(dst, src, static_cast<size_t>(count) * PixelBytes);
}

}  // namespace

const RowFunction kGreyRowKernels[kWeightTierCount] = {CopyRowNormal<1>, EmptyRowFunction, EmptyRowFunction,
                                                       EmptyRowFunction, EmptyRowFunction, EmptyRowFunction};
const RowFunction kBgrRowKernels[kWeightTierCount] = {CopyRowNormal<3>, EmptyRowFunction, EmptyRowFunction,
                                                      EmptyRowFunction, EmptyRowFunction, EmptyRowFunction};
const RowFunction kCmykRowKernels[kWeightTierCount] = {CopyRowNormal<4>, EmptyRowFunction, EmptyRowFunction,
                                                       EmptyRowFunction, EmptyRowFunction, EmptyRowFunction};
