// The tab strip's arithmetic, free of any window: the measured sizes, the tab row, which tab a
// click or key selects, the focus rectangle and the lines of the strip in its three pens.
#pragma once

#include <cstdint>
#include <vector>

#include "controls/kit_geometry.h"

int32_t TabRowHeightFor(int32_t spacerHeight, int32_t tallestBitmap);
int32_t TabWidthFor(int32_t widestLabel, int32_t spacerWidth);
// left and top of the client area, count x tabWidth + 1 wide, tabRowHeight + 1 high.
KitRect ComputeTabRowRect(KitRect client, int32_t count, int32_t tabWidth, int32_t tabRowHeight);

// The tab a click at client x (taken as unsigned) selects; -1 when there is none to select.
int32_t TabIndexAtX(int32_t x, int32_t tabWidth, int32_t count);
// The tab Left/Up (back) or Right/Down selects from selected; -1 when there is none.
int32_t TabIndexForKey(bool back, int32_t selected, int32_t count);

// The focus rectangle of the selected tab s; a text label of extent (cx, cy) gets one around it.
KitRect TabFocusRect(int32_t s, int32_t tabWidth, int32_t tabRowHeight, bool textLabel, int32_t cx, int32_t cy);
// The label rectangle of tab i.
KitRect TabLabelRect(int32_t i, int32_t tabWidth, int32_t tabRowHeight, int32_t selected);

enum class TabPen : uint8_t { Black, White, Shadow };
struct TabLine {
  TabPen pen;
  int32_t x0, y0, x1, y1;  // from (x0, y0) up to, not including, (x1, y1)
  bool operator==(const TabLine&) const = default;
};
// Every line of the strip, black first, then white, then shadow. With no tabs only the frame.
std::vector<TabLine> LayoutTabStripLines(KitRect client, int32_t tabWidth, int32_t tabRowHeight, int32_t selected,
                                         int32_t count);
