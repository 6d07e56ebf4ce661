// The pens, brushes and bitmap that every direction view shares: created by the first user's
// Acquire, deleted by the last user's Release; the button colours are read again before each
// paint of a view's background.
#pragma once

#include <windows.h>

#include <cstdint>

#include "controls/drawing_kit.h"
#include "framework/gdi.h"

constexpr uint32_t kDirectionButtonsBitmapId = 20624;

class SharedGdiSet {
 public:
  SharedGdiSet() = default;
  ~SharedGdiSet();
  SharedGdiSet(const SharedGdiSet&) = delete;
  SharedGdiSet& operator=(const SharedGdiSet&) = delete;

  CPen blackPen;
  CPen whitePen;
  COLORREF faceColor = 0;
  COLORREF shadowColor = 0;
  COLORREF highlightColor = 0;
  CBrush faceBrush;
  CBrush shadowBrush;
  CBrush highlightBrush;
  BitmapCache cachedBitmaps = 0;
  int32_t useCount = 0;

  void Acquire();
  void Release();
  void RefreshColors();

 private:
  void CreateBrushes();
};

extern SharedGdiSet g_SharedGdiSet;
