#include "controls/spin_field.h"

#include "controls/control_window_win.h"
#include "controls/drawing_kit.h"
#include "controls/spin_field_logic.h"
#include "framework/control_class.h"
#include "framework/handle.h"
#include "services/install_paths.h"
#include "services/module_instance.h"

const char kSpinFieldClassName[] = "RelievoSpinField";

namespace {

ControlClass<SpinFieldState> g_spinClass{kSpinFieldClassName};
WNDPROC g_editProc = nullptr;
HCURSOR g_dragCursor = nullptr;
HCURSOR g_arrowCursor = nullptr;

SpinFieldState* StateOf(HWND w) { return ControlClass<SpinFieldState>::StateOf(w); }

// Sent, not posted: the owner's handler runs before this returns and may read the value from
// inside it, so the state must be up to date before the call.
void Notify(HWND w, int code) {
  ::SendMessageA(::GetParent(w), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(w), code), reinterpret_cast<LPARAM>(w));
}

// Worked out afresh from the client area on each call, with the same split that OnCreate uses to
// size the edit, so painting and hit testing agree with the edit's place.
SpinArrows Arrows(HWND w) {
  RECT client;
  ::GetClientRect(w, &client);
  SIZE base{};
  GetControlBaseUnits(&base);
  return SplitSpinArrows(SplitSpinFieldRect(ToKitRect(client), base.cx, UseThreeDLook() != 0).arrows);
}

void DrawArrow(HDC dc, const KitRect& r, ButtonDrawFlags flags) {
  const RECT rect = ToRect(r);
  if (::RectVisible(dc, &rect)) DrawArrowButton(dc, &rect, flags);
}

void DrawStrip(HDC dc, const KitRect& strip, bool enabled) {
  RECT r = ToRect(strip);
  if (!::RectVisible(dc, &r)) return;
  ::FillRect(dc, &r, GetFrameBrush());
  // The frame colour stays visible where the inner fill is smaller: one pixel on all four sides
  // when enabled, only the top and bottom lines when disabled.
  if (enabled) {
    ::InflateRect(&r, -1, -1);
  } else {
    r.top += 1, r.bottom -= 1;
  }
  ::FillRect(dc, &r, GetShadowBrush());
}

void PaintArrows(HWND w, HDC dc, bool upperPushed, bool lowerPushed) {
  const SpinArrows a = Arrows(w);
  const bool enabled = ::IsWindowEnabled(w) != 0;
  const ButtonDrawFlags look = kDrawFlat | (enabled ? 0u : ButtonDrawFlags{kDrawDisabled});
  DrawArrow(dc, a.upper, kArrowUp | look | (upperPushed ? ButtonDrawFlags{kDrawChecked} : 0u));
  DrawArrow(dc, a.lower, kArrowDown | look | (lowerPushed ? ButtonDrawFlags{kDrawChecked} : 0u));
  DrawStrip(dc, a.strip, enabled);
}

void DrawArrowsNow(HWND w, bool upperPushed, bool lowerPushed) {
  const WindowDC dc(w);
  if (dc) PaintArrows(w, dc, upperPushed, lowerPushed);
}

// Setting the text makes the edit send EN_CHANGE before SetWindowTextA returns. announceTyping is
// 0 for that time, so OnEditCommand doesn't take the program's own text for typing, mark it as
// changed or announce it.
void WriteText(SpinFieldState* s) {
  char text[kSpinTextChars + 1];
  FormatSpinText(s->value, s->unitCode, s->resolution, s->decimals, text, sizeof text);
  s->announceTyping = 0;
  ::SetWindowTextA(s->edit, text);
  s->announceTyping = 1;
}

void SpinArrowsEndTracking(HWND w, SpinFieldState* s) {
  if (!s->tracking) return;
  s->tracking = 0;  // first: releasing the capture brings a capture change here again
  ::ReleaseCapture();
  ::KillTimer(w, kSpinRepeatTimer);
  ::SendMessageA(w, WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
  s->dragging = 0;
  ::InvalidateRect(w, nullptr, FALSE);
  ::UpdateWindow(w);
}

// Starts a strip drag or an arrow press; a press anywhere else leaves without taking the capture.
void SpinArrowsButtonDown(HWND w, SpinFieldState* s, POINT p) {
  const SpinArrows a = Arrows(w);
  const RECT strip = ToRect(a.strip), upper = ToRect(a.upper), lower = ToRect(a.lower);
  if (::PtInRect(&strip, p)) {
    s->dragging = 1;
    DrawArrowsNow(w, true, true);
    s->dragPoint = p;
    s->pressedRect = strip;
  } else if (::PtInRect(&upper, p) || ::PtInRect(&lower, p)) {
    s->dragging = 0;
    s->arrow = ::PtInRect(&upper, p) ? 0 : 1;
    // Starting at "not over" makes the first SpinArrowsRepeat see a change and draw the arrow
    // pushed.
    s->overPressed = 0;
    s->pressedRect = s->arrow == 0 ? upper : lower;
  } else {
    return;
  }
  // Set before the WM_TIMER below is sent, because the window procedure ignores the repeat timer
  // unless tracking is on.
  s->tracking = 1;
  ::SetCapture(w);
  if (!s->dragging) {
    s->repeatInterval = 0;
    ::SendMessageA(w, WM_TIMER, kSpinRepeatTimer, 0);  // the first step, at once
  }
}

void SpinArrowsRepeat(HWND w, SpinFieldState* s) {
  const DWORD pos = ::GetMessagePos();
  POINT p{static_cast<int16_t>(LOWORD(pos)), static_cast<int16_t>(HIWORD(pos))};
  ::ScreenToClient(w, &p);
  const int32_t over = ::PtInRect(&s->pressedRect, p) ? 1 : 0;
  if (over != s->overPressed) {
    s->overPressed = over;
    DrawArrowsNow(w, s->arrow == 0 && over, s->arrow == 1 && over);
  }
  // Off the arrow the timer runs on at its period, so moving back resumes stepping.
  if (!over) return;
  if (s->repeatInterval != 100) {
    s->repeatInterval = s->repeatInterval == 0 ? 500 : 100;
    // Set before the step sets the notice timer: with the same 500 ms the repeat tick comes
    // first and restarts the notice timer, so a held arrow gives one notice.
    ::SetTimer(w, kSpinRepeatTimer, static_cast<UINT>(s->repeatInterval), nullptr);
  }
  ::SendMessageA(w, WM_VSCROLL, MAKEWPARAM(s->arrow == 0 ? SB_LINEUP : SB_LINEDOWN, 0), 0);
}

void SpinArrowsMouseMove(HWND w, SpinFieldState* s, POINT p) {
  if (g_dragCursor == nullptr) {
    g_dragCursor = ::LoadCursorA(g_ModuleInstance, MAKEINTRESOURCEA(kSpinDragCursorId));
    g_arrowCursor = ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
  }
  // The class has no cursor of its own, so the pointer's shape is chosen here on each move.
  if (!s->tracking) {
    const RECT strip = ToRect(Arrows(w).strip);
    ::SetCursor(::PtInRect(&strip, p) ? g_dragCursor : g_arrowCursor);
    return;
  }
  if (!s->dragging) return;
  ::SetCursor(g_dragCursor);
  // With a result of 0 dragPoint stays where it was, so small movements add up until they make a
  // step. Otherwise the scroll message carries the number of steps less one: 3 steps up go out as
  // SB_LINEUP with 2, 3 steps down as SB_LINEDOWN with 2.
  const int32_t d = SpinDragSteps(s->dragPoint.y, p.y, s->pressedRect.bottom - s->pressedRect.top);
  if (d == 0) return;
  s->dragPoint = p;
  if (d > 0) {
    ::SendMessageA(w, WM_VSCROLL, MAKEWPARAM(SB_LINEUP, d - 1), 0);
  } else {
    ::SendMessageA(w, WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, -d - 1), 0);
  }
}

LRESULT OnCreate(HWND w, const CREATESTRUCTA* cs) {
  SpinFieldState* s = g_spinClass.CreateState(w);
  // Returning -1 from WM_CREATE makes the creation of the whole control fail.
  if (s == nullptr) return -1;
  RECT client;
  ::GetClientRect(w, &client);
  SIZE base{};
  GetControlBaseUnits(&base);
  const KitRect edit = SplitSpinFieldRect(ToKitRect(client), base.cx, UseThreeDLook() != 0).edit;
  s->edit = ::CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 0, 0, edit.Width(), edit.Height(), w,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(kSpinEditId)), cs->hInstance, nullptr);
  if (s->edit == nullptr) {
    g_spinClass.DestroyState(w);  // no state pointer is left for the destruction that follows
    return -1;
  }
  if (HFONT font = ParentDialogFont(w)) ::SendMessageA(s->edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  WNDPROC previous =
      reinterpret_cast<WNDPROC>(::SetWindowLongPtrA(s->edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SpinEditProc)));
  // The edit's former procedure is shared by all spin fields. The test keeps SpinEditProc from
  // being stored as its own predecessor, which would make PassToEdit call it without end.
  if (previous != SpinEditProc) g_editProc = previous;
  return 0;
}

LRESULT OnEditCommand(HWND w, SpinFieldState* s, WPARAM wParam, LPARAM lParam) {
  switch (HIWORD(wParam)) {
    case EN_SETFOCUS:
      if (s->announceFocus) Notify(w, kSpinFocusNotice);
      return 0;
    case EN_KILLFOCUS:
      // The commit comes before the leave notice, so an owner that reads the value on that notice
      // finds it already limited and the text rewritten.
      CommitSpinText(w);
      if (s->announceFocus) Notify(w, kSpinLeaveNotice);
      return 0;
    case EN_CHANGE:
      if (!s->tracking && s->announceTyping) {
        // Marked first: an owner that reads the value on the notice gets the typed one.
        s->textChanged = 1;
        Notify(w, kSpinChangeNotice);
      }
      return 0;
    default: return ::DefWindowProcA(w, WM_COMMAND, wParam, lParam);
  }
}

}  // namespace

SpinFieldState* GetSpinFieldState(HWND spinField) { return g_spinClass.CheckedStateOf(spinField); }

void SetSpinValue(SpinFieldState* s, double value) {
  s->value = ClampSpinValue(value, s->minimum, s->maximum);
  WriteText(s);
}

int ParseSpinText(HWND edit, UnitCode unitCode, double resolution, double minimum, double maximum, double scale,
                  double* out) {
  char text[kSpinTextChars + 1] = {};
  ::GetWindowTextA(edit, text, sizeof text);
  return ParseSpinNumber(text, unitCode, resolution, minimum, maximum, scale, out);
}

// A result of 0 from the parser means a usable number, which is then limited and written back in
// standard form. On any other result both the value and the text stay as they are.
void CommitSpinText(HWND window) {
  SpinFieldState* s = StateOf(window);
  if (s == nullptr) return;
  double out = 0.0;
  if (!ParseSpinText(s->edit, s->unitCode, s->resolution, s->minimum, s->maximum, s->scale, &out)) {
    SetSpinValue(s, out);
  }
}

// The value changes at once but the notice can wait: each step restarts a 500 ms timer, so a run
// of quick steps is announced once, after a pause. SB_ENDSCROLL cancels that timer and announces
// immediately; other codes just cancel it.
void OnSpinScroll(SpinFieldState* s, HWND window, int code, int count) {
  switch (code) {
    case SB_ENDSCROLL:
      ::KillTimer(window, kSpinNoticeTimer);
      Notify(window, kSpinChangeNotice);
      return;
    case SB_LINEUP:
    case SB_LINEDOWN: {
      double value = s->value;
      // A step starts from what the user has typed, not from the older stored value. The flag is
      // cleared because SetSpinValue below replaces the typed text.
      if (s->textChanged) {
        ParseSpinText(s->edit, s->unitCode, s->resolution, s->minimum, s->maximum, s->scale, &value);
        s->textChanged = 0;
      }
      const bool up = code == SB_LINEUP;
      if (s->unitCode == 0) {
        value = StepSpinValue(value, s->step, count, up, s->scale, s->minimum, s->maximum);
      } else {
        // count is the number of steps less one, so a plain arrow step arrives as 0 and is passed
        // on here as 1. No range is passed in this branch; the limits are applied by SetSpinValue.
        StepUnitValue(s->unitCode, &value, s->step, count + 1, up ? 1 : 0, s->resolution, s->scale);
      }
      SetSpinValue(s, value);
      if (s->noticeFlags & kSpinNoticeEveryStep) Notify(window, kSpinChangeNotice);
      ::SetTimer(window, kSpinNoticeTimer, 500, nullptr);
      return;
    }
    default: ::KillTimer(window, kSpinNoticeTimer); return;
  }
}

LRESULT CALLBACK SpinEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
  // Characters typed with Ctrl held skip the filter, so the edit's own shortcuts such as copy and
  // paste still reach it. Pasted text is therefore not checked here, only when it is parsed.
  if (message == WM_CHAR && !(::GetKeyState(VK_CONTROL) & 0x8000)) {
    const SpinFieldState* s = StateOf(::GetParent(edit));
    const UnitCode unit = s != nullptr ? s->unitCode : 0;
    const double minimum = s != nullptr ? s->minimum : 0.0;
    if (!SpinCharAllowed(static_cast<uint32_t>(wParam), unit, minimum)) {
      ::MessageBeep(0);
      return 0;
    }
  }
  return PassToEdit(g_editProc, edit, message, wParam, lParam);
}

LRESULT CALLBACK SpinFieldWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) return OnCreate(window, reinterpret_cast<const CREATESTRUCTA*>(lParam));
  SpinFieldState* s = StateOf(window);
  // Messages that come before WM_CREATE or after WM_DESTROY find no state and get the default
  // handling.
  if (s == nullptr) return ::DefWindowProcA(window, message, wParam, lParam);
  if (HandlePaintMessage(window, message, wParam,
                         [&](HDC dc, const RECT&) { PaintArrows(window, dc, false, false); })) {
    return 0;
  }
  const POINT p{MouseX(lParam), MouseY(lParam)};
  switch (message) {
    case WM_DESTROY: g_spinClass.DestroyState(window); return 0;
    case WM_SETFOCUS:
      ::SetFocus(s->edit);
      ::SendMessageA(s->edit, EM_SETSEL, 0, -1);
      return 0;
    case WM_ENABLE:
      ::EnableWindow(s->edit, static_cast<BOOL>(wParam));
      ::InvalidateRect(window, nullptr, FALSE);
      return 0;
    case WM_SHOWWINDOW:
      if (wParam != 0) break;
      InvalidateControlArea(window, 1, TRUE);
      return 0;
    case WM_WINDOWPOSCHANGING:
      if (reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_HIDEWINDOW) InvalidateControlArea(window, 1, TRUE);
      break;
    case WM_SETFONT: return ::SendMessageA(s->edit, WM_SETFONT, wParam, lParam);
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_COMMAND:
      if (LOWORD(wParam) == kSpinEditId) return OnEditCommand(window, s, wParam, lParam);
      break;
    case WM_TIMER:
      if (wParam == kSpinNoticeTimer) {
        ::KillTimer(window, kSpinNoticeTimer);
        Notify(window, kSpinChangeNotice);
      } else if (wParam == kSpinRepeatTimer && s->tracking && !s->dragging) {
        SpinArrowsRepeat(window, s);
      }
      return 0;
    case WM_VSCROLL: OnSpinScroll(s, window, LOWORD(wParam), HIWORD(wParam)); return 0;
    case WM_MOUSEMOVE: SpinArrowsMouseMove(window, s, p); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: SpinArrowsButtonDown(window, s, p); return 0;
    case WM_LBUTTONUP:
    case WM_CANCELMODE: SpinArrowsEndTracking(window, s); return 0;
    case WM_CAPTURECHANGED:
      // Another window took the mouse: tracking ends as on a release, and timer 1 stops.
      if (reinterpret_cast<HWND>(lParam) != window) SpinArrowsEndTracking(window, s);
      return 0;
    default: break;
  }
  return ::DefWindowProcA(window, message, wParam, lParam);
}

namespace {
SpinFieldState* DialogSpin(HWND dialog, int controlId, HWND* window) {
  *window = g_spinClass.Find(dialog, controlId);
  return *window != nullptr ? StateOf(*window) : nullptr;
}
}  // namespace

void SetDlgSpinRange(HWND dialog, int controlId, double minimum, double maximum) {
  HWND w;
  SpinFieldState* s = DialogSpin(dialog, controlId, &w);
  if (s == nullptr) return;
  const SpinRange r = NormalizeSpinRange(minimum, maximum, s->unitCode);
  s->minimum = r.minimum;
  s->maximum = r.maximum;
  SetSpinValue(s, s->value);
}

void SetDlgSpinUnit(HWND dialog, int controlId, UnitCode unitCode, double resolution, int32_t decimals) {
  HWND w;
  SpinFieldState* s = DialogSpin(dialog, controlId, &w);
  // An unknown unit code changes nothing at all, not even the resolution or the decimals.
  if (s == nullptr || unitCode < 0 || unitCode >= kUnitCount) return;
  s->unitCode = unitCode;
  s->resolution = resolution;
  s->decimals = decimals;
  // The range already set is normalized again under the new unit. The stored number is not
  // converted: it is only limited to that range and written out in the new unit's format.
  const SpinRange r = NormalizeSpinRange(s->minimum, s->maximum, unitCode);
  s->minimum = r.minimum;
  s->maximum = r.maximum;
  SetSpinValue(s, s->value);
}

// Returns 0 both for a missing control and for a scale that is refused; the old scale then stays.
int SetDlgSpinScale(HWND dialog, int controlId, double scale) {
  HWND w;
  SpinFieldState* s = DialogSpin(dialog, controlId, &w);
  if (s == nullptr || !SpinScaleAccepted(scale)) return 0;
  s->scale = scale;
  return 1;
}

void SetDlgSpinNotices(HWND dialog, int controlId, int32_t noticeFlags, int32_t announceFocus) {
  HWND w;
  if (SpinFieldState* s = DialogSpin(dialog, controlId, &w)) {
    s->noticeFlags = noticeFlags;
    s->announceFocus = announceFocus != 0;
  }
}

void SetDlgSpinValue(HWND dialog, int controlId, double value) {
  HWND w;
  if (SpinFieldState* s = DialogSpin(dialog, controlId, &w)) PutSpinValue(s, value);
}

double GetDlgSpinValue(HWND dialog, int controlId) {
  HWND w;
  SpinFieldState* s = DialogSpin(dialog, controlId, &w);
  return s != nullptr ? ReadSpinValue(s) : 0.0;
}

void PutSpinValue(SpinFieldState* s, double value) {
  SetSpinValue(s, value);
  s->textChanged = 0;
}

// Stores the limited number without touching the text and leaves textChanged set, so further reads
// parse the text again until a step or PutSpinValue clears the flag.
double ReadSpinValue(SpinFieldState* s) {
  if (s->textChanged) {
    // The typed text is the value until it is committed; it keeps its typed form.
    double out = s->value;
    ParseSpinText(s->edit, s->unitCode, s->resolution, s->minimum, s->maximum, s->scale, &out);
    s->value = ClampSpinValue(out, s->minimum, s->maximum);
  }
  return s->value;
}

// The instance argument is not used: the class is registered under g_ModuleInstance, and
// UnregisterSpinFieldClass has to name the same module.
ATOM RegisterSpinFieldClass(HINSTANCE) {
  WNDCLASSA wc{};
  wc.style = CS_PARENTDC | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = SpinFieldWndProc;
  wc.cbWndExtra = sizeof(LONG_PTR);
  wc.hInstance = g_ModuleInstance;  // no cursor and no background: the edit and the arrows cover it
  return g_spinClass.Register(wc);
}

void UnregisterSpinFieldClass(HINSTANCE) { g_spinClass.Unregister(g_ModuleInstance); }
