#include "controls/tab_strip_logic.h"

#include <algorithm>

int32_t TabRowHeightFor(int32_t spacerHeight, int32_t tallestBitmap) {
  return std::max(spacerHeight, tallestBitmap) + spacerHeight / 2 + 6;
}

int32_t TabWidthFor(int32_t widestLabel, int32_t spacerWidth) { return widestLabel + 2 * spacerWidth + 6; }

KitRect ComputeTabRowRect(KitRect c, int32_t count, int32_t tabWidth, int32_t tabRowHeight) {
  const int64_t right = c.left + static_cast<int64_t>(std::max(count, 0)) * tabWidth + 1;
  return {c.left, c.top, static_cast<int32_t>(std::min<int64_t>(right, INT32_MAX)), c.top + tabRowHeight + 1};
}

int32_t TabIndexAtX(int32_t x, int32_t tabWidth, int32_t count) {
  if (count <= 0 || tabWidth <= 0) return -1;
  const uint32_t index = static_cast<uint32_t>(x) / static_cast<uint32_t>(tabWidth);
  return static_cast<int32_t>(std::min<uint32_t>(index, static_cast<uint32_t>(count - 1)));
}

int32_t TabIndexForKey(bool back, int32_t selected, int32_t count) {
  if (count <= 0) return -1;
  if (back) return std::max(selected - 1, 0);
  return std::min(count - 1, selected + 1);
}

KitRect TabFocusRect(int32_t s, int32_t W, int32_t H, bool textLabel, int32_t cx, int32_t cy) {
  KitRect r{s * W + 1, 1, (s + 1) * W, H - 1};
  if (!textLabel) return r;
  r.top = 3;
  const int32_t left = (r.right - cx - r.left) / 2 + r.left - 2;
  const int32_t top = (r.bottom - cy - 3) / 2 + 3 - 2;
  return {left, top, left + cx + 4, top + cy + 4};
}

KitRect TabLabelRect(int32_t i, int32_t W, int32_t H, int32_t selected) {
  return {i * W, i == selected ? 0 : 2, (i + 1) * W, H - 1};
}

std::vector<TabLine> LayoutTabStripLines(KitRect c, int32_t W, int32_t H, int32_t s, int32_t count) {
  std::vector<TabLine> lines;
  const int32_t l = c.left, R = c.right - 1, B = c.bottom - 1, y0 = c.top + H - 2;
  const bool tabs = count > 0 && s >= 0;
  const auto add = [&](TabPen pen, int32_t x0, int32_t ya, int32_t x1, int32_t yb) {
    lines.push_back({pen, x0, ya, x1, yb});
  };
  // Black: the baseline with a gap under the selected tab, the page frame, each tab.
  if (tabs) {
    add(TabPen::Black, l + 1, y0, s * W + l, y0);
    add(TabPen::Black, (s + 1) * W + l + 1, y0, R, y0);
  } else {
    add(TabPen::Black, l + 1, y0, R, y0);
  }
  add(TabPen::Black, R, y0, R, B);
  add(TabPen::Black, l, y0 + 1, l, B);
  add(TabPen::Black, l, B, R + 1, B);
  for (int32_t i = 0; tabs && i < count; ++i) {
    const int32_t x0 = i * W, x1 = x0 + W, top = i == s ? 0 : 2, bottom = H - 1;
    add(TabPen::Black, x0 + 1, top, x1, top);
    add(TabPen::Black, x0, top + 1, x0, bottom);
    add(TabPen::Black, x1, top + 1, x1, bottom);
  }
  // White: the highlight inside the black lines.
  if (tabs) {
    add(TabPen::White, l + 1, y0 + 1, s * W + l + 2, y0 + 1);
    add(TabPen::White, (s + 1) * W + l, y0 + 1, R - 1, y0 + 1);
  } else {
    add(TabPen::White, l + 1, y0 + 1, R - 1, y0 + 1);
  }
  add(TabPen::White, l + 1, y0 + 1, l + 1, B - 1);
  for (int32_t i = 0; tabs && i < count; ++i) {
    const int32_t x0 = i * W, x1 = x0 + W, top = i == s ? 0 : 2, bottom = i == s ? H - 1 : H - 2;
    add(TabPen::White, x0 + 1, top + 1, x1 - 1, top + 1);
    add(TabPen::White, x0 + 1, top + 1, x0 + 1, bottom);
  }
  // Shadow: inside the right and bottom edges, and each tab's right side.
  add(TabPen::Shadow, R - 1, y0 + 2, R - 1, B);
  add(TabPen::Shadow, l + 2, B - 1, R, B - 1);
  for (int32_t i = 0; tabs && i < count; ++i) {
    const int32_t x1 = (i + 1) * W, top = i == s ? 0 : 2, bottom = i == s ? H - 1 : H - 2;
    add(TabPen::Shadow, x1 - 1, top + 2, x1 - 1, bottom);
  }
  return lines;
}
