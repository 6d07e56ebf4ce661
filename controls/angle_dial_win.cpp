/*
 * Runs the dial window and its optional number box, keeping the angle in one DialState per window.
 * Mouse and key input is snapped or clamped by the angle functions and goes through SetDialValue,
 * which stores, shows and reports it. Typed text takes another path: DialBoxProc hands it to
 * CommitDialText, first as a draft on each key release, then as final after a pause or when the
 * box loses focus. The drag flag, the needle icons and the edit procedure are shared by all dials.
 */
#include "controls/angle_dial.h"

#include "controls/control_text.h"
#include "controls/control_window_win.h"
#include "framework/control_class.h"
#include "resources/controls_ids.h"
#include "services/module_instance.h"

const char kAngleDialClassName[] = "RelievoAngleDial";

namespace {

ControlClass<DialState> g_dialClass{kAngleDialClassName};
// CreateNumberBox receives the address of this pointer, and DialBoxProc passes messages on through
// it.
WNDPROC g_editProc = nullptr;
// Only one dial can be dragged at a time.
bool g_dragging = false;
// One handle per needle icon, so dials of both styles show their own.
HICON g_needleIcons[2] = {nullptr, nullptr};

// Keeps the low 16 bits, where a window class has its own style flags; the general WS_ flags lie
// above them.
uint32_t StyleOf(HWND window) { return static_cast<uint32_t>(::GetWindowLongA(window, GWL_STYLE)) & 0xFFFF; }

// The part of the client area left for the dial: the box's width and a one-pixel gap are taken off
// on the box's side. It bounds mouse presses and the focus frame.
RECT DialRect(HWND window, const DialState* state) {
  RECT client;
  ::GetClientRect(window, &client);
  const uint32_t style = StyleOf(window);
  if (!(style & (kDialBoxRight | kDialBoxLeft))) return client;
  int width;
  if (state->numberBox != nullptr) {
    RECT box;
    ::GetClientRect(state->numberBox, &box);
    width = box.right - box.left;
  } else {
    width = MeasureNumberBoxWidth(nullptr, nullptr, state->range.min, state->range.max);
  }
  RECT dial = client;
  if (style & kDialBoxRight) {
    dial.right -= width + 1;
  } else {
    dial.left += width + 1;
  }
  return dial;
}

RECT BoxRect(HWND window, const DialState* state) {
  RECT client;
  ::GetClientRect(window, &client);
  const int width = MeasureNumberBoxWidth(nullptr, nullptr, state->range.min, state->range.max);
  // A quarter more than the text height, in whole pixels: 13 gives 65 / 4 = 16.
  const int height = MeasureNumberTextHeight(state->range.max) * 5 / 4;
  if (StyleOf(window) & kDialBoxRight) return {client.right - width, client.top, client.right, client.top + height};
  return {client.left, client.top, client.left + width, client.top + height};
}

void ShowBoxValue(const DialState* state) {
  if (state->numberBox != nullptr) SetNumberBoxValue(state->numberBox, state->value);
}

LRESULT CALLBACK DialBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND dial = ::GetParent(box);
  DialState* state = GetDialState(dial);
  // A parent gets WM_DESTROY before its children, so the box can still receive messages after the
  // dial's state is gone; they then go straight to the edit.
  if (state != nullptr) {
    if (ForwardNumberBoxKey(box, message, wParam, lParam)) return 0;
    switch (message) {
      // By key release the edit has already taken in the character, so the text read here is
      // current.
      case WM_KEYUP: CommitDialText(dial, state, false); break;
      case WM_KILLFOCUS:
        CommitDialText(dial, state, true);
        ::InvalidateRect(dial, nullptr, FALSE);  // its focus rectangle goes
        break;
      case WM_SETFOCUS: ::InvalidateRect(dial, nullptr, FALSE); break;
      case WM_TIMER:
        // The edit runs timers of its own while selecting with the mouse.
        if (wParam == kDialCommitTimer) CommitDialText(dial, state, true);
        break;
      default: break;
    }
  }
  return PassToEdit(g_editProc, box, message, wParam, lParam);
}

LRESULT OnCreate(HWND window, const CREATESTRUCTA* cs) {
  DialState* state = g_dialClass.CreateState(window);
  // Returning -1 from WM_CREATE makes the window creation fail. The state must exist before the
  // box, because BoxRect measures with its range.
  if (state == nullptr) return -1;
  state->bitmapCache = NewBitmapCache(g_ModuleInstance);
  g_dragging = false;
  if (static_cast<uint32_t>(cs->style) & (kDialBoxRight | kDialBoxLeft)) {
    state->numberBox = CreateNumberBox(window, 0, BoxRect(window, state), DialBoxProc, &g_editProc);
    if (state->numberBox == nullptr) {
      DisposeBitmapCache(state->bitmapCache);
      g_dialClass.DestroyState(window);
      return -1;
    }
    ShowBoxValue(state);
  }
  return 0;
}

void OnDestroy(HWND window, DialState* state) {
  DisposeBitmapCache(state->bitmapCache);
  g_dialClass.DestroyState(window);
  // Icons from LoadIcon are shared; dropping the handles is enough.
  g_needleIcons[0] = g_needleIcons[1] = nullptr;
}

// Only an exact 90 or 180 has its own picture; an arc of 270, for example, uses the full circle.
uint32_t DialBitmapId(int32_t max) {
  if (max == 90) return IDB_DIAL_QUARTER;
  if (max == 180) return IDB_DIAL_HALF;
  return IDB_DIAL_FULL;
}

void PaintDial(HWND window, DialState* state, HDC dc) {
  RECT client;
  ::GetClientRect(window, &client);
  DrawButtonBitmap(state->bitmapCache, dc, &client, DialBitmapId(state->range.max), 0, 0, 0, 0, kDrawChecked);
  const int cx = (client.right - client.left) / 2, cy = (client.bottom - client.top) / 2;
  auto at = [&](int32_t radius, int32_t angle) {
    const DialPoint p = PolarPoint(radius, angle);
    // Screen y grows downwards, so the y offset is subtracted: radius 29 at 90 degrees lands 29
    // pixels above the centre. SetAngleFromPoint measures from the same centre, which keeps the
    // needle under the pointer.
    return POINT{cx + p.x, cy - p.y};
  };
  const int32_t a = state->value;
  // The barbs may leave the range 0 to 359, as -7 does for angle 0; IntCos accepts this because it
  // folds any angle into one turn.
  const POINT tip = at(29, a), base = at(13, a), left = at(17, a + 7), right = at(17, a - 7);
  HGDIOBJ savedPen = ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
  ::MoveToEx(dc, tip.x, tip.y, nullptr);
  ::LineTo(dc, base.x, base.y);
  ::LineTo(dc, left.x, left.y);
  ::MoveToEx(dc, base.x, base.y, nullptr);
  ::LineTo(dc, right.x, right.y);
  ::SelectObject(dc, savedPen);
  const int which = (StyleOf(window) & kDialSecondNeedle) ? 1 : 0;
  if (g_needleIcons[which] == nullptr) {
    g_needleIcons[which] =
        ::LoadIconA(g_ModuleInstance, MAKEINTRESOURCEA(which ? IDI_NEEDLE_END_SECOND : IDI_NEEDLE_END));
  }
  if (g_needleIcons[which] != nullptr) ::DrawIcon(dc, tip.x - 6, tip.y - 6, g_needleIcons[which]);
  // The focus, on the dial or in its box, shows as the other controls show it.
  HWND focus = ::GetFocus();
  if (focus != nullptr && (focus == window || (state->numberBox != nullptr && focus == state->numberBox)) &&
      ::IsWindowEnabled(window)) {
    RECT frame = DialRect(window, state);
    ::InflateRect(&frame, -1, -1);
    ::DrawFocusRect(dc, &frame);
  }
}

void SetAngleFromPoint(HWND window, DialState* state, int x, int y) {
  RECT client;
  ::GetClientRect(window, &client);
  const int32_t angle = DialAngleAtPoint(x, y, client.right - client.left, client.bottom - client.top, state->range);
  // Moves within one step send nothing: with step 45, pointer angles 40 and 50 both snap to 45.
  if (angle != state->value) SetDialValue(window, state, angle, true);
}

// The end of a drag, by the button's release or by losing the capture to another window.
void EndDrag(HWND window) {
  g_dragging = false;
  NotifyParentCommand(window);
}

}  // namespace

DialState* GetDialState(HWND dial) { return g_dialClass.CheckedStateOf(dial); }

void SetDialValue(HWND window, DialState* state, int32_t angle, bool notify) {
  // A full turn is stored as 0, so stepping up from 315 by 45 wraps round to 0.
  if (angle == 360) angle = 0;
  state->value = angle;
  ShowBoxValue(state);
  ::InvalidateRect(window, nullptr, FALSE);
  // SendMessage returns only after the parent has handled the notice, so the value is stored first
  // and a parent that asks for it gets the new angle.
  if (notify) {
    NMHDR notice{window, static_cast<UINT_PTR>(::GetDlgCtrlID(window)), static_cast<UINT>(angle)};
    ::SendMessageA(::GetParent(window), WM_NOTIFY, notice.idFrom, reinterpret_cast<LPARAM>(&notice));
  }
  ::UpdateWindow(window);
}

void CommitDialText(HWND dial, DialState* state, bool final) {
  HWND box = state->numberBox;
  if (box == nullptr) return;
  char text[16] = {};
  ::GetWindowTextA(box, text, sizeof text);
  // With step 45, a typed 50 stays in the box as a draft while the value becomes 45; the final
  // commit then rewrites the text as 45.
  const DialCommit c = DecideDialCommit(text, state->range, final);
  if (!c.hasText) return;
  if (final) ::KillTimer(box, kDialCommitTimer);
  if (c.replaceText) ::SetWindowTextA(box, c.newText);
  // Setting the same timer id again restarts the delay, so the final commit waits for a pause
  // after the last key.
  if (!final) ::SetTimer(box, kDialCommitTimer, kDialCommitDelay, nullptr);
  // SetDialValue is not used here, since it would write the snapped value over the text still
  // being typed.
  if (c.value != state->value) {
    state->value = c.value;
    ::InvalidateRect(dial, nullptr, FALSE);
    ::UpdateWindow(dial);
  }
  NotifyParentCommand(dial);
}

LRESULT CALLBACK AngleDialWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) return OnCreate(window, reinterpret_cast<const CREATESTRUCTA*>(lParam));
  DialState* state = g_dialClass.StateOf(window);
  if (state == nullptr) return ::DefWindowProcA(window, message, wParam, lParam);
  if (HandleNumberBoxHost(window, {state->numberBox, FALSE, 1, FALSE}, message, wParam, lParam)) return 0;
  if (HandlePaintMessage(window, message, wParam, [&](HDC dc, const RECT&) { PaintDial(window, state, dc); })) return 0;
  switch (message) {
    case WM_DESTROY: OnDestroy(window, state); return 0;
    // Without this, a dialog would use the arrow keys to move the focus between controls.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_KEYDOWN: {
      if (HandDialogKey(window, wParam, lParam)) return 0;
      const int32_t v = DialKeyValue(static_cast<uint32_t>(wParam), state->value, state->range);
      if (v != state->value) SetDialValue(window, state, v, true);
      return 0;
    }
    case WM_KEYUP: NotifyParentCommand(window); return 0;
    case WM_LBUTTONDOWN:
    // With CS_DBLCLKS the second press of a quick pair arrives as a double click, and it must
    // start a drag too.
    case WM_LBUTTONDBLCLK: {
      const POINT p{MouseX(lParam), MouseY(lParam)};
      const RECT dial = DialRect(window, state);
      if (!::PtInRect(&dial, p)) return 0;
      g_dragging = true;
      ::SetCapture(window);
      ::SetFocus(window);
      // SetFocus has by now made a focused number box commit its text, so the angle under the
      // mouse is set last and wins.
      SetAngleFromPoint(window, state, p.x, p.y);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (g_dragging && ::GetCapture() == window) SetAngleFromPoint(window, state, MouseX(lParam), MouseY(lParam));
      return 0;
    case WM_LBUTTONUP:
      // The drag flag must be cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at
      // once; otherwise the parent would be told twice.
      EndDrag(window);
      ::ReleaseCapture();
      return 0;
    case WM_CAPTURECHANGED:
      if (g_dragging && reinterpret_cast<HWND>(lParam) != window) EndDrag(window);
      return 0;
    default: break;
  }
  return ::DefWindowProcA(window, message, wParam, lParam);
}

void SetDlgDial(HWND dialog, int controlId, int32_t min, int32_t max, int32_t step, int32_t value) {
  HWND window = g_dialClass.Find(dialog, controlId);
  DialState* state = g_dialClass.StateOf(window);
  if (state == nullptr) return;
  (void)min;  // the arc always starts at 0
  const DialSetting s = NormalizeDialSetting(max, step, value);
  // The range goes in before the value, because the repaint picks its picture by range.max.
  // Passing false sends no WM_NOTIFY for a value the program itself sets.
  state->range = s.range;
  SetDialValue(window, state, s.value, false);
}

void RefreshDlgDial(HWND dialog, int controlId) {
  HWND window = g_dialClass.Find(dialog, controlId);
  DialState* state = g_dialClass.StateOf(window);
  // Setting the present value again rewrites the box text and repaints, which discards an
  // unfinished entry.
  if (state != nullptr) SetDialValue(window, state, state->value, false);
}

int32_t GetDlgDialValue(HWND dialog, int controlId) {
  const DialState* state = g_dialClass.ItemState(dialog, controlId);
  // The answer 0 can mean a missing dial as well as the angle 0.
  return state != nullptr ? state->value : 0;
}

ATOM RegisterAngleDialClass(HINSTANCE instance) {
  // The redraw styles repaint the whole dial on a size change, since the needle's centre moves
  // with the size.
  return g_dialClass.Register(instance, AngleDialWndProc, CS_PARENTDC | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
}

void UnregisterAngleDialClass(HINSTANCE instance) { g_dialClass.Unregister(instance); }
