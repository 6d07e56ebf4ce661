// The protocol's run: the host calls one entry point at a time, and between its calls the
// run lives here. Its base is the relief or refraction run, and it holds the smear's.
#pragma once

#include <cstdint>

#include "filter/effects/effects.h"

enum FilterPass : int32_t { PassIdle = 0, PassMask = 1, PassImage = 2 };

struct FilterRunState : HeightFieldRun {
  int32_t pass;
  int32_t rowsPerChunk;
  SmearRun smear;
  int32_t lastPercent;
};

extern FilterRunState g_RunState;
