/*
 * Composes a picture in a memory DC with its own bitmap and blits it to a borrowed target DC.
 * Begin remembers the bitmap it displaces, and End selects that one back before it deletes the DC
 * and the surface's bitmap. CopyToTarget changes no member, so it may run repeatedly in between.
 */
#include "display/offscreen_dc.h"

#include <new>

#include "framework/handle.h"

IMPLEMENT_RUNTIME_CLASS(COffscreenDC, CDC)

COffscreenDC::~COffscreenDC() {
  // A surface still composing is ended first, so its bitmap is not deleted while selected.
  if (GetSafeHdc() != nullptr || bitmap_ != nullptr) End();
}

int COffscreenDC::Begin(CDC* target, const RECT& rect) {
  const bool hadDC = GetSafeHdc() != nullptr;
  if (!hadDC && !CreateCompatibleDC(target)) return 0;
  if (bitmap_ == nullptr) {
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    CBitmap* bitmap = width > 0 && height > 0 ? new (std::nothrow) CBitmap : nullptr;
    bool made = false;
    if (bitmap != nullptr) {
      if (target != nullptr) {
        made = bitmap->CreateCompatibleBitmap(target, width, height);
      } else {
        // Compatible with the screen, not with the fresh memory DC (which holds a 1-bit bitmap).
        const WindowDC screen(nullptr);
        made = screen && bitmap->Attach(::CreateCompatibleBitmap(screen, width, height));
      }
    }
    if (!made) {
      delete bitmap;
      // Only a memory DC made by this call is undone; one that existed before stays for the
      // caller.
      if (!hadDC) DeleteDC();
      return 0;
    }
    bitmap_ = bitmap;
    rect_ = rect;
    previousBitmap_ = SelectObject(bitmap_);
  }
  target_ = target;
  return 1;
}

int COffscreenDC::CopyToTarget() {
  // A surface begun with a null target can be drawn on but has nowhere to go, so it gives 0 too.
  if (target_ == nullptr || GetSafeHdc() == nullptr) return 0;
  ::BitBlt(target_->GetSafeHdc(), rect_.left, rect_.top, rect_.right - rect_.left, rect_.bottom - rect_.top,
           GetSafeHdc(), 0, 0, SRCCOPY);
  return 1;
}

CDC* COffscreenDC::End() {
  if (GetSafeHdc() != nullptr && previousBitmap_ != nullptr) SelectObject(previousBitmap_);
  previousBitmap_ = nullptr;
  DeleteDC();
  CDC* former = target_;
  target_ = nullptr;
  delete bitmap_;
  bitmap_ = nullptr;
  rect_ = {0, 0, 1, 1};
  return former;
}
