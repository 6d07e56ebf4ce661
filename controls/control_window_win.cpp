/*
 * Passes keys, focus and notices between a parent dialog, a control and the control's optional
 * EDIT child, and measures how large that child must be. CreateNumberBox builds the edit and swaps
 * in the control's own procedure; that procedure can offer each message to ForwardNumberBoxKey
 * first and give the rest to PassToEdit with the saved edit procedure. HandleNumberBoxHost is the
 * other half, run from the control's procedure. Number texts for showing and measuring both come
 * from FormatControlInteger, so the width fits what is displayed.
 */
#include "controls/control_window_win.h"

#include <cstring>

#include "controls/control_text.h"
#include "controls/dialog_utils.h"
#include "controls/drawing_kit.h"
#include "framework/handle.h"
#include "services/install_paths.h"

void NotifyParentCommand(HWND control) {
  ::SendMessageA(::GetParent(control), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(control), 0),
                 reinterpret_cast<LPARAM>(control));
}

bool IsDialogKey(WPARAM key) { return key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE; }

// The focus moves before the key is sent, so the parent handles the key with the focus already off
// the control.
bool HandDialogKey(HWND control, WPARAM key, LPARAM lParam) {
  if (!IsDialogKey(key)) return false;
  HWND parent = ::GetParent(control);
  ::SetFocus(parent);
  ::SendMessageA(parent, WM_KEYDOWN, key, lParam);
  return true;
}

bool ForwardNumberBoxKey(HWND box, UINT message, WPARAM key, LPARAM lParam) {
  if (message != WM_KEYDOWN) return false;
  switch (key) {
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_UP:
    case VK_DOWN: ::SendMessageA(::GetParent(box), WM_KEYDOWN, key, lParam); return true;
    default: return false;  // Left and Right stay with the edit for moving the caret
  }
}

LRESULT PassToEdit(WNDPROC editProc, HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  // A null procedure means the subclassing has not been recorded yet; the message is then dropped
  // with 0.
  if (editProc == nullptr || !::IsWindow(box)) return 0;
  return ::CallWindowProcA(editProc, box, message, wParam, lParam);
}

void SetNumberBoxValue(HWND box, int32_t value) {
  char text[16];
  FormatControlInteger(value, text, sizeof text);
  ::SetWindowTextA(box, text);
}

HFONT ParentDialogFont(HWND control) { return WindowFont(::GetParent(control)); }

namespace {
int32_t TextWidth(HDC dc, int32_t value, int32_t* length) {
  char text[16];
  FormatControlInteger(value, text, sizeof text);
  SIZE size{};
  const int n = static_cast<int>(std::strlen(text));
  ::GetTextExtentPoint32A(dc, text, n, &size);
  if (length != nullptr) *length = n;
  return size.cx;
}
}  // namespace

HFONT WindowFont(HWND window) {
  HFONT font = reinterpret_cast<HFONT>(::SendMessageA(window, WM_GETFONT, 0, 0));
  // WM_GETFONT may answer with null or a handle that is no longer a font; both become null, which
  // callers take as no font of its own.
  return font != nullptr && ::GetObjectType(font) == OBJ_FONT ? font : nullptr;
}

namespace {
int32_t MeasureNumberBoxWidthOn(HDC dc, HFONT font, int32_t min, int32_t max) {
  const SelectedObject selected(dc, font);
  int32_t maxLength = 0;
  const int32_t minWidth = TextWidth(dc, min, nullptr);
  const int32_t maxWidth = TextWidth(dc, max, &maxLength);
  return NumberBoxWidth(minWidth, maxWidth, maxLength);
}
}  // namespace

int32_t MeasureNumberBoxWidth(HDC dc, HFONT font, int32_t min, int32_t max) {
  if (dc != nullptr) return MeasureNumberBoxWidthOn(dc, font, min, max);
  // The temporary screen DC lives until the end of this full expression, so it outlasts the
  // measuring.
  return MeasureNumberBoxWidthOn(WindowDC(nullptr), font, min, max);
}

int32_t FitNumberBoxWidth(HWND box, int32_t min, int32_t max) {
  const int32_t text = MeasureNumberBoxWidth(WindowDC(box), WindowFont(box), min, max);
  RECT window, client;
  ::GetWindowRect(box, &window);
  ::GetClientRect(box, &client);
  const LRESULT margins = ::SendMessageA(box, EM_GETMARGINS, 0, 0);
  // With text 30, a window 60 wide, a client area of 56 and margins of 3 and 3, the box needs 30 +
  // 4 + 6 = 40.
  return text + (window.right - window.left) - (client.right - client.left) + LOWORD(margins) + HIWORD(margins);
}

int32_t MeasureNumberTextHeight(int32_t max) {
  char text[16];
  FormatControlInteger(max, text, sizeof text);
  SIZE size{};
  ::GetTextExtentPoint32A(WindowDC(nullptr), text, static_cast<int>(std::strlen(text)), &size);
  return size.cy;
}

HWND CreateNumberBox(HWND control, DWORD exStyle, const RECT& rect, WNDPROC proc, WNDPROC* editProc) {
  HINSTANCE instance = reinterpret_cast<HINSTANCE>(::GetWindowLongPtrA(control, GWLP_HINSTANCE));
  HWND box = ::CreateWindowExA(exStyle, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER, rect.left, rect.top,
                               rect.right - rect.left, rect.bottom - rect.top, control, nullptr, instance, nullptr);
  if (box == nullptr) return nullptr;
  if (UseThreeDLook()) ApplyThreeDLookToChild(box);
  if (HFONT font = ParentDialogFont(control)) ::SendMessageA(box, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  // Swapped in after the font is set, so WM_SETFONT reaches the edit's own procedure directly.
  WNDPROC previous =
      reinterpret_cast<WNDPROC>(::SetWindowLongPtrA(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc)));
  // Storing proc as its own predecessor would make PassToEdit call it without end.
  if (previous != proc) *editProc = previous;
  return box;
}

void InvalidateControlArea(HWND control, int grow, BOOL erase) {
  HWND parent = ::GetParent(control);
  RECT r;
  if (!GetDlgItemRect(parent, ::GetDlgCtrlID(control), &r)) return;
  ::InflateRect(&r, grow, grow);
  ::InvalidateRect(parent, &r, erase);
}

bool HandleNumberBoxHost(HWND window, const NumberBoxHost& host, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETFOCUS:
      if (host.box != nullptr) {
        ::SetFocus(host.box);
        ::SendMessageA(host.box, EM_SETSEL, 0, -1);
      }
      ::InvalidateRect(window, nullptr, host.eraseOnFocus);
      return true;
    case WM_KILLFOCUS: ::InvalidateRect(window, nullptr, host.eraseOnFocus); return true;
    case WM_ENABLE:
      if (host.box != nullptr) {
        ::EnableWindow(host.box, static_cast<BOOL>(wParam));
        ::InvalidateRect(window, nullptr, FALSE);
      }
      return true;
    case WM_SHOWWINDOW:
      // Only hiding needs the parent's repaint; showing returns false so the caller goes on with
      // it.
      if (wParam != 0) return false;
      InvalidateControlArea(window, host.hideGrow, host.hideErase);
      return true;
    case WM_WINDOWPOSCHANGING:
      // This arrives before the window changes, so its rectangle is still the area to repaint.
      if (!(reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_HIDEWINDOW)) return false;
      InvalidateControlArea(window, host.hideGrow, host.hideErase);
      return true;
    default: return false;
  }
}
