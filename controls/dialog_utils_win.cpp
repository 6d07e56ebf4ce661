/*
 * Finds a dialog item's rectangle and opens pop-up menus and WinHelp topics for dialogs. Both
 * table-driven help calls load their control-to-topic table from the module's resources through
 * LoadHelpIdTable and hand it to WinHelp. The help calls go through g_winHelp, one shared pointer
 * that SetWinHelpFunction replaces.
 */
#include "controls/dialog_utils.h"

namespace {

constexpr WORD kHelpIdTableType = 4096;
WinHelpFunction g_winHelp = &::WinHelpA;

}  // namespace

WinHelpFunction SetWinHelpFunction(WinHelpFunction function) {
  WinHelpFunction old = g_winHelp;
  // Null puts WinHelpA back, so the pointer is not left null.
  g_winHelp = function != nullptr ? function : &::WinHelpA;
  return old;
}

// The rectangle comes out in the dialog's client coordinates; without such an item the result is 0
// and *rectOut is untouched.
int GetDlgItemRect(HWND dialog, int controlId, RECT* rectOut) {
  HWND item = ::GetDlgItem(dialog, controlId);
  if (item == nullptr) return 0;
  RECT r;
  ::GetWindowRect(item, &r);
  ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  *rectOut = r;
  return 1;
}

int ShowPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect) {
  return ::TrackPopupMenu(menu, flags, x, y, reserved, owner, rect);
}

const uint32_t* LoadHelpIdTable(HINSTANCE instance, uint32_t tableId, HGLOBAL* resourceOut) {
  // The mask keeps the id within 16 bits, which MAKEINTRESOURCE needs to pass a number instead of
  // a name.
  HRSRC found = ::FindResourceA(instance, MAKEINTRESOURCEA(tableId & 0xFFFF), MAKEINTRESOURCEA(kHelpIdTableType));
  if (found == nullptr) return nullptr;
  HGLOBAL loaded = ::LoadResource(instance, found);
  if (loaded == nullptr) return nullptr;
  if (resourceOut != nullptr) *resourceOut = loaded;
  return static_cast<const uint32_t*>(::LockResource(loaded));
}

int ShowDialogItemHelp(HINSTANCE instance, const char* helpFile, HWND dialog, const HELPINFO* helpInfo,
                       uint32_t tableId) {
  HGLOBAL resource = nullptr;
  const uint32_t* table = LoadHelpIdTable(instance, tableId, &resource);
  if (table != nullptr && helpInfo != nullptr) {
    g_winHelp(static_cast<HWND>(helpInfo->hItemHandle), helpFile, HELP_WM_HELP, reinterpret_cast<ULONG_PTR>(table));
    ::FreeResource(resource);
  }
  return 1;
}

int ShowContextMenuHelp(HINSTANCE instance, const char* helpFile, HWND window, LPARAM screenPoint, uint32_t tableId) {
  // The packed point is signed: (-1, -1) comes from the keyboard.
  POINT p{static_cast<int16_t>(screenPoint & 0xFFFF), static_cast<int16_t>((screenPoint >> 16) & 0xFFFF)};
  ::ScreenToClient(window, &p);
  RECT client;
  ::GetClientRect(window, &client);
  // A point outside the client area, such as one on the title bar, gets no help and returns 0.
  if (!::PtInRect(&client, p)) return 0;
  HGLOBAL resource = nullptr;
  const uint32_t* table = LoadHelpIdTable(instance, tableId, &resource);
  if (table != nullptr) {
    g_winHelp(window, helpFile, HELP_CONTEXTMENU, reinterpret_cast<ULONG_PTR>(table));
    ::FreeResource(resource);
  }
  return 1;
}

int ShowHelpContext(const char* helpFile, HWND window, uint32_t contextId) {
  return g_winHelp(window, helpFile, HELP_CONTEXT, contextId);
}
