#include "filter/effects/fixed_point.h"

namespace {
constexpr int32_t kModulus = 2147483647;  // 2^31 - 1
constexpr int32_t kMultiplier = 16807;
constexpr int32_t kQuotient = 127773;  // kModulus / kMultiplier
constexpr int32_t kRemainder = 2836;   // kModulus % kMultiplier
}  // namespace

void SeedRandom(RandomGenerator& random, int32_t seed) { random.state = seed == 0 ? 1 : seed; }

int32_t NextRandom(RandomGenerator& random) {
  // Schrage's decomposition keeps 16807 * state mod (2^31 - 1) inside 32 bits, for any
  // state (a negative seed too: |16807 lo| and |2836 hi| stay below 2^31 - 1).
  int32_t hi = random.state / kQuotient;
  int32_t lo = random.state % kQuotient;
  int32_t t = kMultiplier * lo - kRemainder * hi;
  if (t <= 0) t += kModulus;
  random.state = t;
  return t;
}

Fixed RandomWord(RandomGenerator& random) { return NextRandom(random) & 0xFFFF; }

Fixed RandomRange(RandomGenerator& random, Fixed lo, Fixed hi) { return FixMul(RandomWord(random), hi - lo) + lo; }
