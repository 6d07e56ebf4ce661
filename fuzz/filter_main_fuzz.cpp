// Random host sessions over the selector protocol: random stored settings, rectangles,
// plane counts, image modes, extension records, stops, allocation failures and selector
// orders on small images. A broken promise of the protocol aborts; the sanitizers catch
// the rest.
#include <cstdio>
#include <cstdlib>

#include "tests/filter/protocol/random_session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string problem = fake_host::RunRandomSession(data, size);
  if (!problem.empty()) {
    std::fprintf(stderr, "filter_main_fuzz: %s\n", problem.c_str());
    std::abort();
  }
  return 0;
}
