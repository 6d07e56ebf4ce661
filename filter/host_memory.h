// Movable blocks of the filter module and the host rectangle helpers that change rectangles.
#pragma once

#include <cstdint>

#include "filter/host_record.h"

// Master block + zero-filled data block of size bytes, both locked; null on failure.
ParamsMaster* NewParamsHandle(int32_t size);
// The FilterParams of a record, or null when it has no parameters handle.
FilterParams* ParamsOf(const HostFilterRecord* record);

void* NewBlockPtr(int32_t size);
void DisposeBlockPtr(void* p);

void SetHostRect(HostRect& rect, int16_t left, int16_t top, int16_t right, int16_t bottom);
int IntersectHostRects(const HostRect& a, const HostRect& b, HostRect& out);
void OffsetHostRect(HostRect& rect, int16_t dx, int16_t dy);
void EmptyHostRect(HostRect& rect);
