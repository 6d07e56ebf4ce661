/*
 * Follows an offscreen surface through its life: Begin creates a DC and a bitmap, drawing goes to
 * that bitmap, CopyToTarget puts it on the target, and End or the destructor frees both. Target
 * supplies a real DC whose pixels can be read back after a copy. CopyToTarget returns 1 only
 * between a successful Begin that was given a target and the matching End.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "display/offscreen_dc.h"
#include "framework/offscreen_dib.h"

namespace {

// A target DC over a 32-bit picture.
class Target : public CDC {
 public:
  Target() : dib_(40, 30) { Attach(dib_.Dc()); }
  // CDC's destructor deletes an attached DC, so the handle is detached first and stays dib_'s to
  // free.
  ~Target() override { Detach(); }
  // The mask drops the unused top byte. Red then reads as 0xFF0000, whereas RGB(255, 0, 0) is
  // 0x0000FF.
  uint32_t Pixel(int x, int y) const { return dib_.Pixels()[y * dib_.Width() + x] & 0xFFFFFF; }

 private:
  OffscreenDib dib_;
};

TEST(OffscreenDC, ComposesAndCopiesToItsTarget) {
  Target target;
  COffscreenDC surface;
  EXPECT_EQ(surface.CopyToTarget(), 0);  // idle: nothing to copy to
  EXPECT_EQ(surface.GetRect().right, 1);
  const RECT rect{10, 5, 30, 25};
  ASSERT_EQ(surface.Begin(&target, rect), 1);
  HBRUSH red = ::CreateSolidBrush(RGB(255, 0, 0));
  const RECT all{0, 0, 20, 20};
  surface.FillRect(&all, red);
  ::DeleteObject(red);
  EXPECT_EQ(surface.CopyToTarget(), 1);
  EXPECT_EQ(target.Pixel(10, 5), 0xFF0000u);  // the surface's (0, 0) is the rectangle's corner
  // Right and bottom are exclusive: 10 + 19 and 5 + 19 give the last copied pixel.
  EXPECT_EQ(target.Pixel(29, 24), 0xFF0000u);
  EXPECT_NE(target.Pixel(9, 5), 0xFF0000u);
  EXPECT_EQ(surface.End(), &target);
  EXPECT_EQ(surface.GetSafeHdc(), nullptr);
  EXPECT_EQ(surface.GetRect().left, 0);
  EXPECT_EQ(surface.GetRect().bottom, 1);
  EXPECT_EQ(surface.CopyToTarget(), 0);
}

TEST(OffscreenDC, ASecondBeginKeepsTheDCAndTheBitmap) {
  Target target;
  COffscreenDC surface;
  ASSERT_EQ(surface.Begin(&target, {0, 0, 20, 20}), 1);
  const HDC dc = surface.GetSafeHdc();
  const HGDIOBJ bitmap = ::GetCurrentObject(dc, OBJ_BITMAP);
  ASSERT_EQ(surface.Begin(&target, {0, 0, 5, 5}), 1);
  EXPECT_EQ(surface.GetSafeHdc(), dc);
  EXPECT_EQ(::GetCurrentObject(dc, OBJ_BITMAP), bitmap);
  EXPECT_EQ(surface.GetRect().right, 20);  // the rectangle it was made for
  surface.End();
  // GetObjectType returns 0 for a handle that is no longer valid, so End has deleted both.
  EXPECT_EQ(::GetObjectType(dc), 0u);
  EXPECT_EQ(::GetObjectType(bitmap), 0u);
  // A new Begin makes a bitmap of the new size.
  ASSERT_EQ(surface.Begin(&target, {0, 0, 7, 3}), 1);
  BITMAP info{};
  ::GetObjectA(::GetCurrentObject(surface.GetSafeHdc(), OBJ_BITMAP), sizeof info, &info);
  EXPECT_EQ(info.bmWidth, 7);
  EXPECT_EQ(info.bmHeight, 3);
  surface.End();
}

TEST(OffscreenDC, AnEmptyRectangleFailsAndLeavesNoDC) {
  Target target;
  COffscreenDC surface;
  EXPECT_EQ(surface.Begin(&target, {5, 5, 5, 5}), 0);
  EXPECT_EQ(surface.GetSafeHdc(), nullptr);
  EXPECT_FALSE(surface.IsComposing());
  // The width is 2 - 5 = -3: an inverted rectangle is refused like an empty one.
  EXPECT_EQ(surface.Begin(&target, {5, 5, 2, 9}), 0);
  EXPECT_EQ(surface.GetSafeHdc(), nullptr);
}

TEST(OffscreenDC, WithoutATargetTheBitmapMatchesTheScreen) {
  COffscreenDC surface;
  ASSERT_EQ(surface.Begin(nullptr, {0, 0, 8, 8}), 1);
  BITMAP info{};
  ::GetObjectA(::GetCurrentObject(surface.GetSafeHdc(), OBJ_BITMAP), sizeof info, &info);
  HDC screen = ::GetDC(nullptr);
  EXPECT_EQ(info.bmBitsPixel, ::GetDeviceCaps(screen, BITSPIXEL));
  ::ReleaseDC(nullptr, screen);
  EXPECT_EQ(surface.CopyToTarget(), 0);
  surface.End();
}

TEST(OffscreenDC, DestroyingASurfaceStillComposingEndsIt) {
  Target target;
  // Declared outside the block so that the handles can be queried once the surface is gone.
  HDC dc;
  HGDIOBJ bitmap;
  {
    COffscreenDC surface;
    ASSERT_EQ(surface.Begin(&target, {0, 0, 10, 10}), 1);
    dc = surface.GetSafeHdc();
    bitmap = ::GetCurrentObject(dc, OBJ_BITMAP);
  }
  EXPECT_EQ(::GetObjectType(dc), 0u);
  EXPECT_EQ(::GetObjectType(bitmap), 0u);
}

}  // namespace
