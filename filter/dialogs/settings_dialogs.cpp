/*
 * Decides from plain numbers alone whether a command id belongs to the host and at which pixel a
 * dialog opens.
 */
#include "filter/dialogs/settings_dialogs.h"

#include <algorithm>

bool IsHostCommand(const FilterParams& params, int32_t id) {
  // Without a menu both numbers are 0, and id 0 must not cancel the dialog.
  if (params.hostCommandCount <= 0) return false;
  const int32_t first = params.hostFirstCommand;
  return id >= first && id <= first + params.hostCommandCount;
}

DialogPosition PlaceDialog(const DialogPlacement& p) {
  const int32_t w = p.width + 1, h = p.height + 1;
  int32_t x = (p.refLeft + p.refRight - w) / 2;
  int32_t y = (p.refTop + p.refBottom - h) / 2;
  if (p.ownerIsHost) {
    y = p.refTop + 2 * p.captionHeight + p.eightUnitsDown;
  } else if (p.refRight - p.refLeft < w || p.refBottom - p.refTop < h) {
    x = p.refLeft + p.sixteenUnitsAcross;
    y = p.refTop + p.sixteenUnitsDown;
  }
  // A 300-wide dialog counts as 301; on an 800-wide screen an x of 600 would end at 901, so both
  // axes are recentred and x becomes 249.
  if (x + w > p.screenWidth || y + h > p.screenHeight) {
    x = (p.screenWidth - w) / 2;
    y = (p.screenHeight - h) / 2;
  }
  return {std::max(x, 0), std::max(y, 0)};
}
