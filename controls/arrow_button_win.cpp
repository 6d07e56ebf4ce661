/*
 * Turns mouse and space-key messages into a push button that reports a click to its parent with
 * NotifyParentCommand. Two pieces of state decide the pressed look: the system's mouse capture
 * says which button is being held, and g_shownPressed says whether that button looks pushed in at
 * the moment. A press takes the capture, moves flip the look as the pointer crosses the edge, and
 * the release drops the capture and then notifies. Window word 0 holds the flags that choose the
 * arrow, the text form and firing on the press.
 */
#include "controls/arrow_button.h"

#include "controls/control_window_win.h"
#include "controls/drawing_kit.h"
#include "framework/control_class.h"

const char kArrowButtonClassName[] = "RelievoArrowButton";

namespace {

// The flag word sits in window word 0 itself.
ControlClass<uint32_t> g_arrowClass{kArrowButtonClassName};
// Whether the button holding the mouse capture is shown pressed (only one can hold it).
bool g_shownPressed = false;

uint32_t FlagsOf(HWND window) { return g_arrowClass.Word(window); }
bool HoldsCapture(HWND window) { return ::GetCapture() == window; }

void RedrawNow(HWND window) {
  ::InvalidateRect(window, nullptr, FALSE);
  ::UpdateWindow(window);
}

bool InClient(HWND window, LPARAM lParam) {
  RECT client;
  ::GetClientRect(window, &client);
  const POINT p{MouseX(lParam), MouseY(lParam)};
  return ::PtInRect(&client, p) != 0;
}

// Pressed needs both the capture and g_shownPressed, because the flag is shared by all arrow
// buttons and would otherwise push in the others too.
void Paint(HWND window, HDC dc) {
  RECT client;
  ::GetClientRect(window, &client);
  const uint32_t flags = FlagsOf(window);
  const bool pressed = HoldsCapture(window) && g_shownPressed;
  const bool disabled = !::IsWindowEnabled(window);
  const ButtonDrawFlags draw = ArrowButtonDrawFlags(flags, pressed, disabled);
  if (flags & kArrowButtonText) {
    // A longer caption is cut to 78 characters plus the terminator.
    char text[79] = {};
    ::GetWindowTextA(window, text, sizeof text);
    DrawTextArrowButton(dc, &client, draw, text);
  } else {
    DrawArrowButton(dc, &client, draw);
  }
  if (::GetFocus() == window && !pressed && !disabled) {
    const RECT focus{client.left + 2, client.top + 2, client.right - 3, client.bottom - 3};
    ::DrawFocusRect(dc, &focus);
  }
}

void OnButtonDown(HWND window) {
  g_shownPressed = true;
  ::SetFocus(window);
  ::SetCapture(window);
  RedrawNow(window);
  // Firing on the press releases the capture here, so the later button-up finds no capture in
  // OnButtonUp and does not notify a second time. The command may already have moved the capture,
  // hence the test before the release.
  if (FlagsOf(window) & kArrowButtonFireOnPress) {
    NotifyParentCommand(window);
    if (HoldsCapture(window)) ::ReleaseCapture();
    RedrawNow(window);
  }
}

void OnButtonUp(HWND window, UINT message, LPARAM lParam) {
  if (!HoldsCapture(window)) return;
  const bool wasPressed = g_shownPressed;
  g_shownPressed = false;  // before the release, so the capture change finds nothing to undo
  ::ReleaseCapture();
  if (wasPressed) RedrawNow(window);
  // WM_CANCELMODE shares the cleanup but never counts as a click, and neither does a release
  // outside the client area.
  if (message == WM_LBUTTONUP && InClient(window, lParam)) NotifyParentCommand(window);
}

}  // namespace

LRESULT CALLBACK ArrowButtonWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (HandlePaintMessage(window, message, wParam, [&](HDC dc, const RECT&) { Paint(window, dc); })) return 0;
  switch (message) {
    case WM_CREATE:
      // A new button starts as kArrowButtonUp until SetDlgArrowButtonFlags replaces the word.
      g_arrowClass.SetWord(window, 1);
      RedrawNow(window);
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: ::InvalidateRect(window, nullptr, FALSE); return 0;
    case WM_LBUTTONDOWN: OnButtonDown(window); return 0;
    case WM_MOUSEMOVE:
      if (HoldsCapture(window)) {
        const bool inside = InClient(window, lParam);
        if (inside != g_shownPressed) {
          g_shownPressed = inside;
          RedrawNow(window);
        }
      }
      return 0;
    case WM_LBUTTONUP:
    case WM_CANCELMODE: OnButtonUp(window, message, lParam); return 0;
    case WM_CAPTURECHANGED:
      // Another window took the mouse (a menu, a message box): show the button raised again.
      if (reinterpret_cast<HWND>(lParam) != window && g_shownPressed) {
        g_shownPressed = false;
        RedrawNow(window);
      }
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE) {
        // The key's character is already queued: left there, it would reach the menu that
        // the command may open and close it at once.
        MSG typed;
        while (::PeekMessageA(&typed, window, WM_CHAR, WM_CHAR, PM_REMOVE | PM_NOYIELD)) {
          if (typed.wParam != ' ') {
            ::PostMessageA(window, typed.message, typed.wParam, typed.lParam);
            // Stop after reposting: the character is back in the queue, and the loop would fetch
            // it again without end.
            break;
          }
        }
        NotifyParentCommand(window);
        RedrawNow(window);
      }
      return 0;
    default: break;
  }
  return ::DefWindowProcA(window, message, wParam, lParam);
}

void SetDlgArrowButtonFlags(HWND dialog, int controlId, uint32_t flags) {
  HWND window = g_arrowClass.Find(dialog, controlId);
  if (window == nullptr) return;
  // The whole word is replaced, so the caller passes the direction together with any option bits.
  g_arrowClass.SetWord(window, flags);
  RedrawNow(window);
}

ATOM RegisterArrowButtonClass(HINSTANCE instance) {
  return g_arrowClass.Register(instance, ArrowButtonWndProc, CS_HREDRAW | CS_VREDRAW);
}

void UnregisterArrowButtonClass(HINSTANCE instance) { g_arrowClass.Unregister(instance); }
