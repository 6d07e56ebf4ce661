/*
 * Keeps one set of pens, brushes and a bitmap cache alive while somebody uses it. Acquire builds
 * the set when the count is zero and Release frees it when the count returns there, so the calls
 * must pair. RefreshColors replaces only the brushes and leaves the count alone.
 */
#include "controls/shared_gdi_set.h"

#include "services/module_instance.h"

SharedGdiSet g_SharedGdiSet;

SharedGdiSet::~SharedGdiSet() {
  // Members go in reverse order: the brushes, then the pens, each deleting a handle it still has.
  if (cachedBitmaps != 0) {
    RemoveCachedBitmap(cachedBitmaps, kDirectionButtonsBitmapId);
    DisposeBitmapCache(cachedBitmaps);
    cachedBitmaps = 0;
  }
}

void SharedGdiSet::CreateBrushes() {
  faceColor = ::GetSysColor(COLOR_BTNFACE);
  shadowColor = ::GetSysColor(COLOR_BTNSHADOW);
  highlightColor = ::GetSysColor(COLOR_BTNHIGHLIGHT);
  faceBrush.CreateSolidBrush(faceColor);
  shadowBrush.CreateSolidBrush(shadowColor);
  highlightBrush.CreateSolidBrush(highlightColor);
}

void SharedGdiSet::Acquire() {
  if (useCount == 0) {
    blackPen.CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
    whitePen.CreatePen(PS_SOLID, 2, RGB(255, 255, 255));
    CreateBrushes();
    cachedBitmaps = NewBitmapCache(g_ModuleInstance);
    if (cachedBitmaps != 0) CacheBitmap(cachedBitmaps, kDirectionButtonsBitmapId);
  }
  ++useCount;
}

void SharedGdiSet::Release() {
  // A surplus Release is ignored, so the count does not fall below zero.
  if (useCount <= 0) return;
  if (--useCount > 0) return;
  blackPen.DeleteObject();
  whitePen.DeleteObject();
  faceBrush.DeleteObject();
  shadowBrush.DeleteObject();
  highlightBrush.DeleteObject();
  // A cache that could not be made is neither emptied nor disposed.
  if (cachedBitmaps != 0) {
    RemoveCachedBitmap(cachedBitmaps, kDirectionButtonsBitmapId);
    DisposeBitmapCache(cachedBitmaps);
    cachedBitmaps = 0;
  }
}

void SharedGdiSet::RefreshColors() {
  // The old brushes go first, leaving the three objects empty for the new handles that
  // CreateBrushes attaches.
  faceBrush.DeleteObject();
  shadowBrush.DeleteObject();
  highlightBrush.DeleteObject();
  CreateBrushes();
}
