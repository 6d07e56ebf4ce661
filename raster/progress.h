// The progress counter of long row loops: about twenty reports to the graphics state's
// progress callback per operation, each of which may ask the operation to stop.
#pragma once

#include <cstdint>

#include "raster/graphics_state.h"

struct ProgressCounter {
  int32_t rowsToNextReport;
  int32_t chunk;  // rows that the next report adds to done
  int32_t done;
  int32_t interval;
  int32_t total;
  int32_t enabled;
  ProgressCallback callback;
  uint32_t userWord;
};

void InitProgressCounter(ProgressCounter* counter, const GraphicsState* state, int32_t total);

// Called before each row; false when the callback asks the operation to stop.
inline bool TickProgressCounter(ProgressCounter* counter) {
  if (!counter->enabled || --counter->rowsToNextReport != 0) return true;
  counter->done += counter->chunk;
  counter->chunk = counter->rowsToNextReport = counter->interval;
  return counter->callback(counter->done, counter->total, counter->userWord) != 0;
}
