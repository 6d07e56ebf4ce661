/*
 * Runs a table of start steps in order and unwinds it backwards, with the caller's counter as the
 * only state kept between calls.
 */
#include "services/module_services.h"

namespace {
void StopInReverse(const ServiceStep* steps, int end) {
  for (int i = end - 1; i >= 0; --i)
    if (steps[i].stop) steps[i].stop();
}
}  // namespace

int StartServiceSteps(const ServiceStep* steps, int count, int* useCount) {
  if (*useCount > 0) {
    ++*useCount;
    return 1;
  }
  *useCount = 0;
  for (int i = 0; i < count; ++i) {
    if (!steps[i].start()) {
      // A failure at step 2 stops 1, then 0; step 2's own stop is not called.
      StopInReverse(steps, i);
      return 0;
    }
  }
  *useCount = 1;
  return 1;
}

void StopServiceSteps(const ServiceStep* steps, int count, int* useCount) {
  if (*useCount <= 0) {
    *useCount = 0;
    return;
  }
  if (--*useCount == 0) StopInReverse(steps, count);
}
