// The colour transforms' state, shared by the transforms' file and their test hooks.
#pragma once

#include <cstdint>

#include "color/color_transforms.h"

struct TransformStatus {
  int32_t loaded;
  int32_t failed;
  uint8_t* lookup;  // one block: the B, G and R output tables
  int32_t lookupBuilt;
};

struct ColorState {
  TransformStatus status[kColorTransformCount];
  ColorTransform* transform[kColorTransformCount];
  // Statuses of the database header: 1 on until read, 3 off, anything else on. Whether
  // they were read is kept apart, so a header byte of 1 is not read again and again.
  int32_t displayStatus = 1;
  int32_t separationStatus = 1;
  int32_t thirdStatus = 1;
  int32_t directSeparation = -1;
  int32_t headerRead = 0;
  int32_t forcedSet = 0;
  int32_t gamutWarning = 0;
  uint8_t gamutColor[3] = {0, 255, 0};  // B, G, R
};
extern ColorState g_colorState;
extern ColorSettings g_defaultSettings;
extern ColorSettings g_proofSettings;
