// The window-free half of the settings dialogs: which ids are the host's menu commands, and
// the arithmetic of placing a dialog over its host.
#pragma once

#include <cstdint>

#include "filter/exchange/host_record.h"

// Ids from hostFirstCommand to hostFirstCommand + hostCommandCount (both ends included) are
// the host's menu commands, as long as the host gave any.
bool IsHostCommand(const FilterParams& params, int32_t id);

// Where a dialog goes over the window that owns it (see CenterDialogOnHost).
struct DialogPlacement {
  int32_t refLeft, refTop, refRight, refBottom;  // the owner's window, or the screen less 1
  int32_t width, height;                         // the dialog's window size
  bool ownerIsHost;                              // the owner is the host's window
  int32_t captionHeight;
  int32_t eightUnitsDown;  // 8 dialog units, vertically, in pixels
  int32_t sixteenUnitsAcross, sixteenUnitsDown;
  int32_t screenWidth, screenHeight;
};
struct DialogPosition {
  int32_t x, y;
};
DialogPosition PlaceDialog(const DialogPlacement& p);
