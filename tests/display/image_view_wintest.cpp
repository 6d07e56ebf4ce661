// The image-view control driven by messages, as a dialog and a person drive it.
#include "display/image_view.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "color/color_value.h"
#include "display/display_renderer.h"
#include "framework/offscreen_dib.h"
#include "raster/graphics_state.h"
#include "raster/pixmap.h"
#include "services/module_instance.h"
#include "tests/display/draw_fixture.h"
#include "tests/raster/raster_test_support.h"

namespace {

// Passed as the child's menu handle on creation; it comes back in WM_COMMAND's low word and in a
// notice's idFrom.
constexpr int kViewId = 301;

// Holds what the view sends its parent, in order of arrival. Notices are kept by value, since the
// sender's structure need not outlive the call.
struct ParentLog {
  std::vector<WPARAM> commands;
  std::vector<ViewColorNotice> picks;
};
// ParentProc has no test object to reach, so SetUp points this at the fixture's log and TearDown
// clears it once the windows are gone. While it is null, messages are not recorded.
ParentLog* g_Log = nullptr;

LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && g_Log) g_Log->commands.push_back(wParam);
  if (message == WM_NOTIFY && g_Log) g_Log->picks.push_back(*reinterpret_cast<ViewColorNotice*>(lParam));
  return DefWindowProcA(window, message, wParam, lParam);
}

// A parent window with one image view of client size 156 x 156 (inner area 150 x 150).
class ImageViewTest : public RasterTest {
 protected:
  // The view class must be registered before MakeView can create a view. The count of 1 also shows
  // that no earlier test left a registration behind.
  void SetUp() override {
    RasterTest::SetUp();
    g_ModuleInstance = g_ClassInstance = GetModuleHandleA(nullptr);
    instance_ = static_cast<HINSTANCE>(g_ClassInstance);
    ASSERT_EQ(RegisterPreviewClass(instance_), 1);
    WNDCLASSA wc{};
    wc.lpfnWndProc = ParentProc;
    wc.hInstance = instance_;
    wc.lpszClassName = "ImageViewTestParent";
    RegisterClassA(&wc);
    g_Log = &log_;
    parent_ = CreateWindowExA(0, "ImageViewTestParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, nullptr, nullptr,
                              instance_, nullptr);
    ASSERT_NE(parent_, nullptr);
    params_.displayBits = 32;
    params_.background[0] = 10, params_.background[1] = 20, params_.background[2] = 30;
    // At 1:1 the image is larger than the 150 x 150 inner area on both axes, which leaves room to
    // pan.
    image_ = NewPixmap(PixelBgr24, 300, 200, 0, 0);
    TestRandom random(5);
    for (int i = 0; i < image_->imageBytes; ++i) image_->pixels[i] = random.Byte();
  }
  // Windows go first, because a class can't be unregistered while a window of it exists. The image
  // goes after the view, which holds a pointer to it. view_ is null in a test that made no view.
  void TearDown() override {
    if (view_) DestroyWindow(view_);
    DestroyWindow(parent_);
    g_Log = nullptr;
    UnregisterClassA("ImageViewTestParent", instance_);
    EXPECT_EQ(UnregisterPreviewClass(instance_), 1);
    DisposePixmap(image_);
    RasterTest::TearDown();
  }
  // The 156 pixels are 150 inner ones plus a 3-pixel frame on each side, so the inner area runs
  // from 3 up to 153. A second call overwrites view_, so the earlier view has to be destroyed
  // first.
  HWND MakeView(DWORD styleBits) {
    view_ = CreateWindowExA(0, kImageViewClassName, "", WS_CHILD | WS_VISIBLE | styleBits, 0, 0, 156, 156, parent_,
                            reinterpret_cast<HMENU>(kViewId), instance_, nullptr);
    return view_;
  }
  // Reads the pointer from the window's extra bytes on each call, so it follows view_ when a test
  // makes a new view.
  PreviewState* State() { return reinterpret_cast<PreviewState*>(GetWindowLongPtrA(view_, 0)); }
  // Hands back the x axis only; GetScale gives both numerators before both denominators.
  void Scale(int32_t* xn, int32_t* xd) {
    int32_t yn, yd;
    GetScale(State()->state, xn, &yn, xd, &yd);
  }
  // SendMessage returns after the window procedure has run, so a test can check the state straight
  // away, without a message loop.
  void Click(UINT down, UINT up, int x, int y) {
    SendMessageA(view_, down, 0, MAKELPARAM(x, y));
    SendMessageA(view_, up, 0, MAKELPARAM(x, y));
  }

  HINSTANCE instance_ = nullptr;
  HWND parent_ = nullptr;
  HWND view_ = nullptr;
  RenderParams params_{};
  Pixmap* image_ = nullptr;
  ParentLog log_;
};

TEST_F(ImageViewTest, RegistrationIsCounted) {
  // SetUp already registered once. The register and unregister here cancel out and leave that
  // registration for TearDown.
  EXPECT_EQ(RegisterPreviewClass(instance_), 2);
  EXPECT_EQ(UnregisterPreviewClass(instance_), 1);
  // Missing controls and null dialogs do nothing and give 0.
  IntRect r{9, 9, 9, 9};
  EXPECT_EQ(SetDlgPreviewImage(parent_, 999, image_, &params_), 0);
  EXPECT_EQ(GetDlgPreviewImage(parent_, 999), nullptr);
  EXPECT_EQ(GetDlgPreviewVisibleImageRect(parent_, 999, &r), 0);
  // The rectangle was preset to 9s, so a 0 shows that the failed call still clears it.
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(IsDlgPreviewMagnified(nullptr, kViewId), 0);
  EXPECT_EQ(CancelDlgPreviewRefresh(nullptr, kViewId), 0);
  EXPECT_EQ(RenderDlgPreviewOnce(parent_, 999, image_, 1), 0);
  EXPECT_EQ(SetPreviewMode(nullptr, 1), nullptr);
  // parent_ is a real window of another class: a valid handle alone is not enough.
  EXPECT_EQ(SetPreviewMode(parent_, 1), nullptr);
}

TEST_F(ImageViewTest, FittedAndOneToOneViewsAndTheirVisibleParts) {
  MakeView(kViewFitImage);
  ASSERT_EQ(SetDlgPreviewImage(parent_, kViewId, image_, &params_), 1);
  int32_t xn, yn, xd, yd;
  GetScale(State()->state, &xn, &yn, &xd, &yd);
  // Each axis is fitted by itself, 150 window pixels to 300 columns and to 200 rows, so the
  // proportions are not kept. The y denominator is negative because image rows count upwards and
  // window rows downwards.
  EXPECT_EQ(xn, 150);
  EXPECT_EQ(yn, 150);
  EXPECT_EQ(xd, 300);
  EXPECT_EQ(yd, -200);
  EXPECT_EQ(IsDlgPreviewMagnified(parent_, kViewId), 0);
  // The first view must go before another takes the same control ID, or the lookup by ID could
  // find the old one.
  DestroyWindow(view_);
  MakeView(0);
  ASSERT_EQ(SetDlgPreviewImage(parent_, kViewId, image_, &params_), 1);
  EXPECT_EQ(GetDlgPreviewImage(parent_, kViewId), image_);
  IntRect image, window;
  ASSERT_EQ(GetDlgPreviewVisibleImageRect(parent_, kViewId, &image), 1);
  EXPECT_EQ(image.left, 0);
  // Bounds are inclusive and rows count from the bottom: 199 down to 50 is 150 rows, just as
  // columns 0 to 149 are 150.
  EXPECT_EQ(image.top, 199);
  EXPECT_EQ(image.right, 149);
  EXPECT_EQ(image.bottom, 50);
  ASSERT_EQ(GetDlgPreviewVisibleRect(parent_, kViewId, &window), 1);
  EXPECT_EQ(window.left, 3);
  EXPECT_EQ(window.top, 3);
  EXPECT_EQ(window.right, 152);
  EXPECT_EQ(window.bottom, 152);
  // The window shows what the drawing code draws, framed.
  UpdateWindow(view_);
  OffscreenDib shown(156, 156), drawn(156, 156);
  HDC dc = GetDC(view_);
  BitBlt(shown.Dc(), 0, 0, 156, 156, dc, 0, 0, SRCCOPY);
  ReleaseDC(view_, dc);
  ViewGeometry geometry;
  IntRect bounds;
  GetPixmapBounds(&bounds, image_);
  BuildViewGeometry(State()->state, &geometry, &bounds, 0, 0);
  // Drawn at (3, 3), where the inner area starts in the window, so both pictures share
  // coordinates. The comparison leaves out the frame, which only the window has.
  ASSERT_EQ(DrawPixmapInWindow(&params_, State()->state, drawn.Dc(), 3, 3, 150, 150, image_, &geometry, nullptr), 1);
  for (int y = 3; y < 153; ++y)
    for (int x = 3; x < 153; ++x)
      ASSERT_EQ(shown.Pixels()[y * 156 + x] & 0xFFFFFF, drawn.Pixels()[y * 156 + x] & 0xFFFFFF) << x << "," << y;
}

TEST_F(ImageViewTest, ClicksZoomAlongTheLadderAndTheNoticeFollowsTheLastRelease) {
  MakeView(kViewStartPanning | kViewZoomLabel);
  ASSERT_EQ(SetDlgPreviewImage(parent_, kViewId, image_, &params_), 1);
  EXPECT_EQ(State()->mode, PreviewPanZoom);
  int32_t xn, xd;
  for (int expected : {2, 3, 4, 6, 16}) {
    // (78, 78) is the centre of the inner area, 3 + 150 / 2, so centring on the clicked point
    // leaves that point in place.
    Click(WM_LBUTTONDOWN, WM_LBUTTONUP, 78, 78);
    Scale(&xn, &xd);
    EXPECT_EQ(xn, expected);
    EXPECT_EQ(xd, 1);
  }
  EXPECT_EQ(IsDlgPreviewMagnified(parent_, kViewId), 1);
  Click(WM_LBUTTONDOWN, WM_LBUTTONUP, 78, 78);  // the top of the ladder: a beep, no change
  Scale(&xn, &xd);
  EXPECT_EQ(xn, 16);
  Click(WM_RBUTTONDOWN, WM_RBUTTONUP, 78, 78);
  Scale(&xn, &xd);
  EXPECT_EQ(xn, 6);
  // One notice a second after the last release, none before.
  EXPECT_EQ(State()->noticePending, 1);
  EXPECT_TRUE(log_.commands.empty());
  // Windows delivers timer messages only through a message loop, and none runs here, so the test
  // sends the timer's message itself.
  SendMessageA(view_, WM_TIMER, kViewNoticeTimer, 0);
  // Seven clicks came before, yet only one command arrives.
  ASSERT_EQ(log_.commands.size(), 1u);
  EXPECT_EQ(log_.commands[0], MAKEWPARAM(kViewId, kViewChangeNotice));
  EXPECT_EQ(State()->noticePending, 0);
  // Cancelling a pending notice.
  Click(WM_RBUTTONDOWN, WM_RBUTTONUP, 78, 78);
  EXPECT_EQ(CancelDlgPreviewRefresh(parent_, kViewId), 1);
  EXPECT_EQ(State()->noticePending, 0);
}

TEST_F(ImageViewTest, DragsPanSmallMovesZoomAndALostCaptureEndsTheDrag) {
  MakeView(kViewStartPanning | kViewZoomLabel);
  ASSERT_EQ(SetDlgPreviewImage(parent_, kViewId, image_, &params_), 1);
  UpdateWindow(view_);
  IntPoint before, after;
  GetDeviceOrigin(&before, State()->state);
  SendMessageA(view_, WM_LBUTTONDOWN, 0, MAKELPARAM(80, 80));
  // Five pixels from the press is enough to start a drag; the 2-pixel move further down is not.
  SendMessageA(view_, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(75, 80));
  EXPECT_EQ(State()->dragging, 1);
  SendMessageA(view_, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(60, 80));
  SendMessageA(view_, WM_LBUTTONUP, 0, MAKELPARAM(60, 80));
  GetDeviceOrigin(&after, State()->state);
  // The pan counts from the press at 80, not from where the drag was recognised: 60 - 80 = -20.
  // The 300-pixel image can go left as far as 153 - 300 = -147, so nothing is cut off.
  EXPECT_EQ(after.x, before.x - 20);
  EXPECT_EQ(after.y, before.y);
  int32_t xn, xd;
  Scale(&xn, &xd);
  EXPECT_EQ(xn, 1);
  EXPECT_EQ(State()->noticePending, 1);
  // A move of 2 pixels is still a click: it zooms.
  SendMessageA(view_, WM_LBUTTONDOWN, 0, MAKELPARAM(80, 80));
  SendMessageA(view_, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(82, 80));
  SendMessageA(view_, WM_LBUTTONUP, 0, MAKELPARAM(82, 80));
  Scale(&xn, &xd);
  EXPECT_EQ(xn, 2);
  // A drag whose capture is taken away ends as a release would.
  SendMessageA(view_, WM_LBUTTONDOWN, 0, MAKELPARAM(80, 80));
  SendMessageA(view_, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(90, 90));
  ASSERT_EQ(State()->dragging, 1);
  // Windows itself sends WM_CAPTURECHANGED to a window that loses the capture, so the one sent
  // next may be the second, and handling it again must do no harm.
  ReleaseCapture();
  SendMessageA(view_, WM_CAPTURECHANGED, 0, 0);
  EXPECT_EQ(State()->dragging, 0);
  EXPECT_EQ(State()->buttonDown, 0);
  EXPECT_EQ(State()->labelShown, 1);
  EXPECT_EQ(State()->noticePending, 1);
}

TEST_F(ImageViewTest, APickSendsTheColourUnderThePress) {
  MakeView(0);
  ASSERT_EQ(SetDlgPreviewImage(parent_, kViewId, image_, &params_), 1);
  ASSERT_NE(SetPreviewMode(view_, PreviewPick), nullptr);
  // Less the 3-pixel frame, the press is at image column 10, row 5 from the top, which is row 199
  // - 5 = 194 counted from the bottom, as ReadPixelColor is given it.
  Click(WM_LBUTTONDOWN, WM_LBUTTONUP, 13, 8);
  ASSERT_EQ(log_.picks.size(), 1u);
  EXPECT_EQ(log_.picks[0].header.code, kViewColorPicked);
  EXPECT_EQ(log_.picks[0].header.idFrom, static_cast<UINT_PTR>(kViewId));
  ColorValue expected;
  ReadPixelColor(&expected, image_, 10, 199 - 5);
  EXPECT_EQ(std::memcmp(log_.picks[0].color, &expected, sizeof expected), 0);
  // A pick leaves the view as it was, so no change notice goes out with it.
  EXPECT_TRUE(log_.commands.empty());
}

}  // namespace
