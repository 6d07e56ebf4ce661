// An off-screen drawing surface: a memory DC over a bitmap matching a rectangle of another DC,
// so a picture is composed without flicker and copied to its target in one blit. Each
// composition runs Begin ... CopyToTarget ... End.
#pragma once

#include <windows.h>

#include "framework/gdi.h"

class COffscreenDC : public CDC {
  DECLARE_RUNTIME_CLASS(COffscreenDC)
 public:
  COffscreenDC() = default;
  ~COffscreenDC() override;

  // 1 when composing may start: a memory DC compatible with target (the screen when null)
  // holding a bitmap of rect's size. A second Begin before End keeps the DC and the bitmap.
  int Begin(CDC* target, const RECT& rect);
  // Copies the surface to the target at rect's top-left; 0 while idle.
  int CopyToTarget();
  // Back to idle; returns the former target.
  CDC* End();

  CDC* GetTarget() const { return target_; }
  const RECT& GetRect() const { return rect_; }
  bool IsComposing() const { return bitmap_ != nullptr; }

 private:
  CDC* target_ = nullptr;
  CBitmap* bitmap_ = nullptr;
  HGDIOBJ previousBitmap_ = nullptr;
  RECT rect_{0, 0, 1, 1};
};
