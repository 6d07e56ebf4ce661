// The benches' pseudo-random pixels: one generator, so every bench times the same kind of bytes.
#pragma once

#include <cstddef>
#include <cstdint>

inline void FillPseudoRandom(uint8_t* bytes, size_t count, uint32_t seed = 12345) {
  uint32_t s = seed;
  for (size_t i = 0; i < count; ++i) {
    s = s * 1103515245u + 12345u;
    bytes[i] = static_cast<uint8_t>(s >> 16);
  }
}
