// Stand-ins until the compositing kernels land (their files replace this one): each tier-0
// kernel copies in the normal mode, every other kernel leaves the destination alone.
#include <cstring>

#include "composite/row_kernels.h"

namespace {

bool IsNormalMode(int32_t mode) { return mode == 0 || mode > 21 || mode < 0; }

void CopyNormal(uint8_t* dst, const uint8_t* src, int32_t count, int32_t mode, size_t pixelBytes) {
  if (count > 0 && IsNormalMode(mode)) std::memmove(dst, src, static_cast<size_t>(count) * pixelBytes);
}

}  // namespace

#define RELIEVO_STANDIN_ARGS                                                                               \
  uint8_t *dst, PixelArg, const uint8_t *src, PixelArg, const uint8_t *, const uint8_t *, uint32_t, \
      int32_t count, int32_t mode
#define RELIEVO_STANDIN_IDLE(name) \
  void name(RELIEVO_STANDIN_ARGS) {}

void CompositeRowGrey(RELIEVO_STANDIN_ARGS) { CopyNormal(dst, src, count, mode, 1); }
void CompositeRowBgr(RELIEVO_STANDIN_ARGS) { CopyNormal(dst, src, count, mode, 3); }
void CompositeRowCmyk(RELIEVO_STANDIN_ARGS) { CopyNormal(dst, src, count, mode, 4); }
RELIEVO_STANDIN_IDLE(CompositeRowGreyMask)
RELIEVO_STANDIN_IDLE(CompositeRowGreyOpacity)
RELIEVO_STANDIN_IDLE(CompositeRowGreyMaskOpacity)
RELIEVO_STANDIN_IDLE(CompositeRowGreyTwoMasks)
RELIEVO_STANDIN_IDLE(CompositeRowGreyTwoMasksOpacity)
RELIEVO_STANDIN_IDLE(CompositeRowBgrMask)
RELIEVO_STANDIN_IDLE(CompositeRowBgrOpacity)
RELIEVO_STANDIN_IDLE(CompositeRowBgrMaskOpacity)
RELIEVO_STANDIN_IDLE(CompositeRowBgrTwoMasks)
RELIEVO_STANDIN_IDLE(CompositeRowBgrTwoMasksOpacity)
RELIEVO_STANDIN_IDLE(CompositeRowCmykMask)
RELIEVO_STANDIN_IDLE(CompositeRowCmykOpacity)
RELIEVO_STANDIN_IDLE(CompositeRowCmykMaskOpacity)
RELIEVO_STANDIN_IDLE(CompositeRowCmykTwoMasks)
RELIEVO_STANDIN_IDLE(CompositeRowCmykTwoMasksOpacity)
