// The selector dispatcher behind the three entry points and its handlers.
#pragma once

#include <cstdint>

#include "filter/exchange/host_record.h"

// Answers one selector of the host protocol for filter kind; the result is the host's
// 16-bit code (0, 1, 5 or -108).
int16_t FilterMain(int16_t selector, HostFilterRecord* record, void* data, int32_t kind);

int16_t DoParameters(HostFilterRecord* record, int32_t kind);
int16_t DoStart(HostFilterRecord* record, int32_t kind);
int16_t DoContinue(HostFilterRecord* record, int32_t kind);
int16_t DoFinish(HostFilterRecord* record);
