#include "filter/effects/fixed_point.h"

namespace {
// The generator's state, module-wide: the effects reseed it at the start of each run.
int32_t g_RandomState = 1;

constexpr int32_t kModulus = 2147483647;  // 2^31 - 1
constexpr int32_t kMultiplier = 16807;
constexpr int32_t kQuotient = 127773;  // kModulus / kMultiplier
constexpr int32_t kRemainder = 2836;   // kModulus % kMultiplier
}  // namespace

void SeedRandom(int32_t seed) { g_RandomState = seed == 0 ? 1 : seed; }

int32_t NextRandom() {
  // Schrage's decomposition keeps 16807 * state mod (2^31 - 1) inside 32 bits, for any
  // state (a negative seed too: |16807 lo| and |2836 hi| stay below 2^31 - 1).
  int32_t hi = g_RandomState / kQuotient;
  int32_t lo = g_RandomState % kQuotient;
  int32_t t = kMultiplier * lo - kRemainder * hi;
  if (t <= 0) t += kModulus;
  g_RandomState = t;
  return t;
}

Fixed RandomWord() { return NextRandom() & 0xFFFF; }

Fixed RandomRange(Fixed lo, Fixed hi) { return FixMul(RandomWord(), hi - lo) + lo; }
