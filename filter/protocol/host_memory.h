// The parameters handle of the filter module, kept by the host between calls.
#pragma once

#include <cstdint>

#include "filter/exchange/host_record.h"

// Master block + zero-filled data block of size bytes, both locked; null on failure.
ParamsMaster* NewParamsHandle(int32_t size);
// The FilterParams of a record, or null when it has no parameters handle.
FilterParams* ParamsOf(const HostFilterRecord* record);
