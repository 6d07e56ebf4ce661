// The filter's error dialog procedure.
#pragma once

#include <windows.h>

// Error dialog 4005: the creation parameter is the text for item 132.
INT_PTR CALLBACK FilterErrorDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
