// The filter's error dialog: a string-table text in a small modal box.
#pragma once

#include <cstdint>

#include "platform/module_handle.h"

// 119 characters and the terminator.
constexpr int32_t kFilterErrorTextSize = 120;

// Shows string-table text textId in the error dialog (template 4005) owned by the window
// that has the keyboard focus; a text that cannot be loaded is replaced by a fallback that
// names the number.
void ShowFilterError(int32_t textId);

// The text that ShowFilterError shows for textId, into text[kFilterErrorTextSize].
void FilterErrorText(int32_t textId, char* text);

// Platform side (filter_error_win.cpp, filter_error_native.cpp).
// Runs the modal error dialog for text (which came from textId).
void RunFilterErrorDialog(int32_t textId, const char* text);
// The module whose resources hold the filter's texts and dialogs: g_ModuleInstance once the
// application has started, else the module that contains the code.
ModuleHandle FilterResourceModule();

#if !defined(_WIN32)
// Native tree: the dialog only records what it would have shown.
int32_t ShownFilterErrorCount();
int32_t ShownFilterError(int32_t index);  // the text id of the index-th dialog, 0 past the end
void ClearShownFilterErrors();
#endif
