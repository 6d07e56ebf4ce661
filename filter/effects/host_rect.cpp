/*
 * Rectangle results go out through a reference parameter, and an empty intersection is stored as
 * all zeros.
 */
#include "filter/effects/host_rect.h"

#include <algorithm>

void SetHostRect(HostRect& rect, int16_t left, int16_t top, int16_t right, int16_t bottom) {
  rect.top = top;
  rect.left = left;
  rect.bottom = bottom;
  rect.right = right;
}

int IntersectHostRects(const HostRect& a, const HostRect& b, HostRect& out) {
  // Built in a local, so out may be the same object as a or b.
  HostRect r;
  r.top = std::max(a.top, b.top);
  r.left = std::max(a.left, b.left);
  r.bottom = std::min(a.bottom, b.bottom);
  r.right = std::min(a.right, b.right);
  if (HostRectIsEmpty(r)) {
    EmptyHostRect(out);
    return 0;
  }
  out = r;
  return 1;
}

void OffsetHostRect(HostRect& rect, int16_t dx, int16_t dy) {
  // Sums are taken in int, then narrowed without clamping: an edge at 32760 moved by 10 wraps to
  // -32766.
  rect.left = static_cast<int16_t>(rect.left + dx);
  rect.right = static_cast<int16_t>(rect.right + dx);
  rect.top = static_cast<int16_t>(rect.top + dy);
  rect.bottom = static_cast<int16_t>(rect.bottom + dy);
}

void EmptyHostRect(HostRect& rect) { rect = HostRect{.top = 0, .left = 0, .bottom = 0, .right = 0}; }
