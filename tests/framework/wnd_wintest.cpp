/*
 * Drives the window and GDI wrappers against real windows and device contexts. Subclasses of CWnd
 * note or answer messages in WindowProc, so a test can follow a message from the system to the
 * object and on to the procedure behind it. The window tests check that object and handle are
 * linked and unlinked together, whichever of the two ends first. The GDI tests check who releases
 * a handle and that drawing lands in the selected bitmap. FrameworkClass has to run before a
 * window of either registered test class is created.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "framework/gdi.h"
#include "framework/wnd.h"

namespace {

// Records what reaches it and passes everything on.
class CRecordingWnd : public CWnd {
 public:
  std::vector<UINT> seen;
  // Optional flag owned by the test; it must still exist when the window is destroyed.
  bool* deleted = nullptr;

 protected:
  // A message is recorded before it is handled, so seen also holds those answered here. Default
  // takes no arguments and passes on the message in hand, which lets WM_GETDLGCODE add a flag to
  // the previous answer.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    seen.push_back(message);
    if (message == WM_GETDLGCODE) return DLGC_WANTTAB | Default();
    if (message == WM_USER + 1) return 42;
    return CWnd::WindowProc(message, wParam, lParam);
  }
  // Does not delete the object, because the tests keep theirs on the stack.
  void PostNcDestroy() override {
    if (deleted != nullptr) *deleted = true;
  }
};

// DefWindowProc returns 0 for WM_USER + 2, so a 7 proves that this procedure was reached.
LRESULT CALLBACK PlainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_USER + 2) return 7;
  return ::DefWindowProcA(w, m, wp, lp);
}

// The first call registers both classes, the plain one as a copy with its own procedure and name,
// but only the framework class's name is returned. The flag avoids registering a name twice, which
// would fail.
const char* FrameworkClass() {
  static bool registered = false;
  if (!registered) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &CWnd::FrameworkWndProc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "RelievoFrameworkTest";
    registered = ::RegisterClassA(&wc) != 0;
    WNDCLASSA plain = wc;
    plain.lpfnWndProc = PlainProc;
    plain.lpszClassName = "RelievoPlainTest";
    ::RegisterClassA(&plain);
  }
  return "RelievoFrameworkTest";
}

TEST(FrameworkWnd, AFrameworkClassRoutesFromTheFirstMessage) {
  CRecordingWnd wnd;
  bool deleted = false;
  wnd.deleted = &deleted;
  ASSERT_TRUE(wnd.CreateEx(0, FrameworkClass(), "x", WS_POPUP, RECT{0, 0, 50, 40}, nullptr, 0));
  ASSERT_FALSE(wnd.seen.empty());
  // Both messages arrive before the creation call returns, so the object must already be attached
  // while the window is being made.
  EXPECT_TRUE(wnd.seen.front() == WM_NCCREATE || wnd.seen.front() == WM_GETMINMAXINFO);
  EXPECT_EQ(CWnd::FromHandlePermanent(wnd.m_hWnd), &wnd);
  EXPECT_EQ(wnd.SendMessage(WM_USER + 1), 42);
  // Saved because destruction clears m_hWnd, and the lookup below needs the old value.
  HWND handle = wnd.m_hWnd;
  EXPECT_TRUE(wnd.DestroyWindow());
  EXPECT_TRUE(deleted);
  EXPECT_EQ(wnd.m_hWnd, nullptr);
  EXPECT_EQ(CWnd::FromHandlePermanent(handle), nullptr);
  EXPECT_EQ(wnd.seen.back(), static_cast<UINT>(WM_NCDESTROY));
}

TEST(FrameworkWnd, SubclassingKeepsTheOldProcedureBehind) {
  // Called only for its side effect of registering the plain class.
  FrameworkClass();
  HWND plain = ::CreateWindowExA(0, "RelievoPlainTest", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 ::GetModuleHandleA(nullptr), nullptr);
  CRecordingWnd wnd;
  ASSERT_TRUE(wnd.SubclassWindow(plain));
  // The refused temporary is destroyed at once and must leave the window alone, since the rest of
  // the test still uses it.
  EXPECT_FALSE(CRecordingWnd().SubclassWindow(plain));  // one object per window
  // The message passes through the object, which records it, and then reaches PlainProc, whose 7
  // comes back.
  EXPECT_EQ(::SendMessageA(plain, WM_USER + 2, 0, 0), 7);
  EXPECT_EQ(wnd.seen.back(), static_cast<UINT>(WM_USER + 2));
  EXPECT_EQ(wnd.UnsubclassWindow(), plain);
  EXPECT_EQ(reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(plain, GWLP_WNDPROC)), PlainProc);
  ::DestroyWindow(plain);
}

TEST(FrameworkWnd, ButtonsAndStaticsAreSubclassedSystemControls) {
  HWND parent = ::CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr,
                                  ::GetModuleHandleA(nullptr), nullptr);
  class CTabbingButton : public CButton {
   protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
      if (message == WM_GETDLGCODE) return Default() | DLGC_WANTTAB;
      return CButton::WindowProc(message, wParam, lParam);
    }
  } button;
  ASSERT_TRUE(button.Create("Go", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, RECT{0, 0, 40, 20}, parent, 10));
  EXPECT_EQ(button.GetDlgCtrlID(), 10);
  EXPECT_EQ(button.GetParent(), parent);
  const LRESULT code = button.SendMessage(WM_GETDLGCODE);
  EXPECT_TRUE(code & DLGC_WANTTAB);
  EXPECT_TRUE(code & DLGC_BUTTON);  // the system button's own answer came through Default
  button.SetCheck(0);
  CStatic label;
  ASSERT_TRUE(label.Create("Label", WS_CHILD | WS_VISIBLE, RECT{0, 30, 60, 45}, parent));
  char text[16] = {};
  label.GetWindowText(text, sizeof text);
  EXPECT_STREQ(text, "Label");
  EXPECT_TRUE(label.IsKindOf(RUNTIME_CLASS(CWnd)));
  ::DestroyWindow(parent);
  // Destroying the parent destroys its children too, and the objects must notice, so that their
  // destructors do not act on dead handles.
  EXPECT_EQ(button.m_hWnd, nullptr);
  EXPECT_EQ(label.m_hWnd, nullptr);
}

TEST(FrameworkWnd, AnObjectThatDiesFirstTakesItsWindowAlong) {
  HWND handle;
  {
    // The subclass part is already gone when the base destructor runs, so messages sent while it
    // destroys the window no longer reach the recording override.
    CRecordingWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, FrameworkClass(), "", WS_POPUP, RECT{0, 0, 10, 10}, nullptr, 0));
    handle = wnd.m_hWnd;
  }
  EXPECT_FALSE(::IsWindow(handle));
}

TEST(FrameworkGdi, ObjectsOwnAndReleaseTheirHandles) {
  HGDIOBJ penHandle;
  {
    CPen pen(PS_SOLID, 2, RGB(1, 2, 3));
    penHandle = pen.GetSafeHandle();
    EXPECT_EQ(::GetObjectType(penHandle), static_cast<DWORD>(OBJ_PEN));
    LOGPEN info{};
    EXPECT_EQ(pen.GetObject(sizeof info, &info), static_cast<int>(sizeof info));
    // LOGPEN stores the width in a POINT of which only x is used.
    EXPECT_EQ(info.lopnWidth.x, 2);
  }
  EXPECT_EQ(::GetObjectType(penHandle), 0u);
  CBrush brush(RGB(10, 20, 30));
  // After Detach the handle belongs to the test, which has to delete it itself.
  HGDIOBJ detached = brush.Detach();
  EXPECT_EQ(brush.GetSafeHandle(), nullptr);
  EXPECT_EQ(::GetObjectType(detached), static_cast<DWORD>(OBJ_BRUSH));
  ::DeleteObject(detached);

  CDC memory;
  ASSERT_TRUE(memory.CreateCompatibleDC(nullptr));
  CBitmap bitmap;
  // With no window this is the screen's DC. The bitmap is matched to it because a fresh memory DC
  // holds a monochrome bitmap, and one made to match that could not store red.
  CClientDC screen(nullptr);
  ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 8, 8));
  HGDIOBJ saved = memory.SelectObject(&bitmap);
  CBrush red(RGB(255, 0, 0));
  const RECT all{0, 0, 8, 8};
  memory.FillRect(&all, &red);
  EXPECT_EQ(memory.GetPixel(3, 3), RGB(255, 0, 0));
  memory.SelectStockObject(BLACK_PEN);
  memory.MoveTo(0, 0);
  // LineTo leaves out its end point, so going to x = 8 covers pixels 0 to 7.
  memory.LineTo(8, 0);
  EXPECT_EQ(memory.GetPixel(4, 0), RGB(0, 0, 0));
  // The bitmap is declared after the memory DC and destroyed before it, and a bitmap cannot be
  // deleted while selected, so the old one goes back first.
  memory.SelectObject(saved);
  EXPECT_TRUE(RUNTIME_CLASS(CPaintDC)->IsDerivedFrom(RUNTIME_CLASS(CDC)));
}

class CPaintingWnd : public CWnd {
 public:
  int painted = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_PAINT) {
      // Beginning and ending the paint is what validates the window; without it Windows would keep
      // sending WM_PAINT.
      CPaintDC dc(this);
      painted += dc.GetSafeHdc() != nullptr;
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

TEST(FrameworkGdi, PaintDCValidatesTheWindow) {
  CPaintingWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, FrameworkClass(), "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 30, 30}, nullptr, 0));
  wnd.Invalidate();
  // UpdateWindow sends WM_PAINT directly, so no message loop is needed and the count is up to date
  // on return. Showing the window may already have painted it, hence at least 1 and not exactly 1.
  wnd.UpdateWindow();
  EXPECT_GE(wnd.painted, 1);
  RECT update;
  EXPECT_FALSE(::GetUpdateRect(wnd.m_hWnd, &update, FALSE));
  wnd.DestroyWindow();
}

}  // namespace
