/*
 * Registers control window classes and recognises their windows by class atom.
 */
#include "framework/control_class.h"

ATOM RegisterControlWindowClass(HINSTANCE instance, const char* className, WNDPROC proc, UINT style) {
  WNDCLASSA wc{};
  wc.style = style;
  wc.lpfnWndProc = proc;
  wc.cbWndExtra = sizeof(LONG_PTR);
  wc.hInstance = instance;
  wc.hCursor = ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512) /* IDC_ARROW */);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
  wc.lpszClassName = className;
  return ::RegisterClassA(&wc);
}

bool IsWindowOfClass(HWND window, ATOM atom) {
  // GetClassLongA returns 0 on failure, which would equal the atom of an unregistered class
  // without the first test.
  return atom != 0 && static_cast<ATOM>(::GetClassLongA(window, GCW_ATOM)) == atom;
}
