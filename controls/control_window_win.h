// What the module's control classes share (beside framework/control_class.h): the notices
// to the parent, the keys handed to the dialog and the number-box edit child.
#pragma once

#include <windows.h>

#include <cstdint>

#include "controls/kit_geometry.h"
#include "controls/kit_shared_win.h"
#include "framework/handle.h"

inline int MouseX(LPARAM lParam) { return static_cast<int16_t>(lParam & 0xFFFF); }
inline int MouseY(LPARAM lParam) { return static_cast<int16_t>((lParam >> 16) & 0xFFFF); }

// WM_COMMAND (control id, code 0) with the control's window to its parent.
void NotifyParentCommand(HWND control);
// Tab, Enter and Escape: focus to the parent and the same key sent to it. True when handled.
bool HandDialogKey(HWND control, WPARAM key, LPARAM lParam);
bool IsDialogKey(WPARAM key);
// The keys a number box hands to its control instead of seeing them itself: true when the
// message was such a key, now sent to the control (the box's parent).
bool ForwardNumberBoxKey(HWND box, UINT message, WPARAM key, LPARAM lParam);
// Everything else reaches the edit's own procedure, as long as the edit still exists.
LRESULT PassToEdit(WNDPROC editProc, HWND box, UINT message, WPARAM wParam, LPARAM lParam);
// Shows value as decimal text in the box.
void SetNumberBoxValue(HWND box, int32_t value);

// The parent dialog's font when it is a valid font, else null.
HFONT ParentDialogFont(HWND control);
// Width of a number box for the texts of min and max, measured on dc (the screen's when null)
// in font, the font the box shows its text in (the DC's own when null): a DC starts with the
// system font, whatever font the box was given.
int32_t MeasureNumberBoxWidth(HDC dc, HFONT font, int32_t min, int32_t max);
// The font a window draws its text in (WM_GETFONT), null when it has none of its own.
HFONT WindowFont(HWND window);
// The window width box needs to show every number of min..max whole: the width measured in
// the box's own font, plus its frame and the edit's margins, where no text goes.
int32_t FitNumberBoxWidth(HWND box, int32_t min, int32_t max);
// Height of the max text on the screen.
int32_t MeasureNumberTextHeight(int32_t max);

// The control's rectangle in its parent, grown by grow on every side, invalidated there.
void InvalidateControlArea(HWND control, int grow, BOOL erase);

// What a control with an optional number box answers alike: the focus is handed on to the
// box with its text selected, the box is enabled with the control, and hiding the control
// has the parent repaint its area. True when the message was one of these and is handled.
struct NumberBoxHost {
  HWND box;
  BOOL eraseOnFocus;  // the control's repaint when the focus comes or goes
  int hideGrow;       // how far beyond the control the parent repaints
  BOOL hideErase;
};
bool HandleNumberBoxHost(HWND window, const NumberBoxHost& host, UINT message, WPARAM wParam, LPARAM lParam);

// WM_PAINT through BeginPaint, and WM_PRINTCLIENT into the DC given (for pictures of the
// control), both handed to paint(dc, updateRect). True when the message was one of these.
template <class Paint>
bool HandlePaintMessage(HWND window, UINT message, WPARAM wParam, Paint paint) {
  if (message == WM_PAINT) {
    const WindowPaint painting(window);
    if (painting.Dc() != nullptr) paint(painting.Dc(), painting.Area());
    return true;
  }
  if (message == WM_PRINTCLIENT) {
    RECT client;
    ::GetClientRect(window, &client);
    paint(reinterpret_cast<HDC>(wParam), client);
    return true;
  }
  return false;
}

// An edit child with id 0 at rect, given the parent's font and the 3D look when it is on,
// subclassed by proc; the edit class's own procedure goes to *editProc. Null on failure.
HWND CreateNumberBox(HWND control, DWORD exStyle, const RECT& rect, WNDPROC proc, WNDPROC* editProc);
