// Small helpers that the settings dialogs and the controls share: item rectangles, the
// host's pop-up menu and context help through WinHelp.
#pragma once

#include <windows.h>

#include <cstdint>

#include "platform/display_info.h"  // GetDisplayColorCount

int GetDlgItemRect(HWND dialog, int controlId, RECT* rectOut);
int ShowPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);

const uint32_t* LoadHelpIdTable(HINSTANCE instance, uint32_t tableId, HGLOBAL* resourceOut);
int ShowDialogItemHelp(HINSTANCE instance, const char* helpFile, HWND dialog, const HELPINFO* helpInfo,
                       uint32_t tableId);
int ShowContextMenuHelp(HINSTANCE instance, const char* helpFile, HWND window, LPARAM screenPoint, uint32_t tableId);
int ShowHelpContext(const char* helpFile, HWND window, uint32_t contextId);

// Every help call goes through this function (WinHelpA unless a test puts its own in);
// returns the one it replaces.
using WinHelpFunction = BOOL(WINAPI*)(HWND, LPCSTR, UINT, ULONG_PTR);
WinHelpFunction SetWinHelpFunction(WinHelpFunction function);
