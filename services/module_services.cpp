/*
 * Runs step tables under a use count that the caller owns.
 */
#include "services/module_services.h"
#include "services/module_services_testing.h"

namespace {
int g_failStep = -1;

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
    // A forced failure skips the step's own start, and the undo covers just the steps before it:
    // failing at i = 2 stops step 1, then step 0.
    bool ok = i != g_failStep && steps[i].start();
    if (!ok) {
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

void SetServiceStepFailureForTest(int index) { g_failStep = index; }
