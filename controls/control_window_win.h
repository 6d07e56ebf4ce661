// What the module's control classes share: finding a control of a class in a dialog, the
// notices to the parent, the keys handed to the dialog and the number-box edit child.
#pragma once

#include <windows.h>

#include <cstdint>

#include "controls/kit_geometry.h"

inline RECT ToRect(const KitRect& r) { return {r.left, r.top, r.right, r.bottom}; }
inline KitRect ToKitRect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }
inline int MouseX(LPARAM lParam) { return static_cast<int16_t>(lParam & 0xFFFF); }
inline int MouseY(LPARAM lParam) { return static_cast<int16_t>((lParam >> 16) & 0xFFFF); }

// The dialog's item controlId when it is a window of the class registered as atom, else null:
// another class's window word 0 is no state of ours.
HWND FindControlOfClass(HWND dialog, int controlId, ATOM atom);

template <class State>
State* ControlState(HWND control) {
  return control != nullptr ? reinterpret_cast<State*>(::GetWindowLongPtrA(control, 0)) : nullptr;
}

// WM_COMMAND (control id, code 0) with the control's window to its parent.
void NotifyParentCommand(HWND control);
// Tab, Enter and Escape: focus to the parent and the same key sent to it. True when handled.
bool HandDialogKey(HWND control, WPARAM key, LPARAM lParam);
bool IsDialogKey(WPARAM key);
// The keys a number box hands to its control instead of seeing them itself.
bool IsNumberBoxForwardedKey(WPARAM key);

// The parent dialog's font when it is a valid font, else null.
HFONT ParentDialogFont(HWND control);
// Width of a number box for the texts of min and max, measured on dc (the screen's when null).
int32_t MeasureNumberBoxWidth(HDC dc, int32_t min, int32_t max);
// Height of the max text on the screen.
int32_t MeasureNumberTextHeight(int32_t max);

// An edit child with id 0 at rect, given the parent's font and the 3D look when it is on,
// subclassed by proc; the edit class's own procedure goes to *editProc. Null on failure.
HWND CreateNumberBox(HWND control, DWORD exStyle, const RECT& rect, WNDPROC proc, WNDPROC* editProc);
