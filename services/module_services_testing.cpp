// Start-up's test hook. Only the test builds link this file, and they link the function
// below in place of the step engine's own (-Wl,--wrap, see CMakeLists.txt): a step chosen
// to fail runs as a start that returns 0.
#include "services/module_services.h"
#include "services/module_services_testing.h"

#include <vector>

namespace {
int g_failStep = -1;

int FailedStart() { return 0; }
}  // namespace

extern "C" {
int __real__Z17StartServiceStepsPK11ServiceStepiPi(const ServiceStep* steps, int count, int* useCount);

// StartServiceSteps
int __wrap__Z17StartServiceStepsPK11ServiceStepiPi(const ServiceStep* steps, int count, int* useCount) {
  if (g_failStep < 0 || g_failStep >= count)
    return __real__Z17StartServiceStepsPK11ServiceStepiPi(steps, count, useCount);
  std::vector<ServiceStep> chosen(steps, steps + count);
  chosen[g_failStep].start = FailedStart;
  return __real__Z17StartServiceStepsPK11ServiceStepiPi(chosen.data(), count, useCount);
}
}

void SetServiceStepFailureForTest(int index) { g_failStep = index; }
