// String-table texts handed out from a ring, so callers need not own them: a text stays
// valid until the ring wraps over it (about nine further texts of full length).
#pragma once

#include <cstdint>

const char* LoadStr(uint32_t stringId);

// Tests: the ring's write position and start.
uint32_t GetStringRingPosition();
const char* GetStringRingStart();
