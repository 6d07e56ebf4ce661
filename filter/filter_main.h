// The selector dispatcher behind the three entry points.
#pragma once

#include "filter/host_record.h"

int16_t FilterMain(int16_t selector, HostFilterRecord* record, void* data, int32_t kind);
