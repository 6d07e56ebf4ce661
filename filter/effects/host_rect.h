// The host rectangle helpers that change rectangles.
#pragma once

#include <cstdint>

#include "filter/exchange/host_record.h"

void SetHostRect(HostRect& rect, int16_t left, int16_t top, int16_t right, int16_t bottom);
int IntersectHostRects(const HostRect& a, const HostRect& b, HostRect& out);
void OffsetHostRect(HostRect& rect, int16_t dx, int16_t dy);
void EmptyHostRect(HostRect& rect);
