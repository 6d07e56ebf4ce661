// The tab strip: a row of tabs along the top of a 3D frame. Each tab owns a page of dialog
// controls lying under the frame as the strip's siblings (a range of control ids, or a list of
// windows); selecting a tab switches the pages in one deferred batch and tells the parent.
#pragma once

#include <windows.h>

#include <cstdint>

extern const char kTabStripClassName[];
// WM_COMMAND code sent to the parent when the selection moves from one tab to another.
constexpr int kTabChangedNotice = 1;

struct TabEntry {
  char* label = nullptr;  // owned by the strip
  int32_t bitmapId = 0;   // low 16 bits: a bitmap label; 0 for a text label
  uint32_t firstId = 1, lastId = 0;
  HWND* windows = nullptr;  // null-ended, owned by the strip
  int32_t* savedVisible = nullptr;
  int32_t* savedEnabled = nullptr;
};

struct TabStripData {
  HINSTANCE instance = nullptr;
  HWND window = nullptr;
  HWND parent = nullptr;
  RECT tabRowRect{};
  int32_t tabWidth = 0;
  int32_t tabRowHeight = 0;
  int32_t count = 0;
  int32_t selected = -1;
  int32_t pagesAreIdRanges = 0;
  int32_t pagesAreWindowLists = 0;
  HFONT font = nullptr;
  TabEntry* tabs = nullptr;
  int32_t capacity = 0;
};

ATOM RegisterTabStripClass(HINSTANCE instance);
void UnregisterTabStripClass(HINSTANCE instance);
LRESULT CALLBACK TabStripWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void SelectTab(TabStripData* state, int32_t index, bool byUser);
void MarkTabbedControl(HWND window, int show);
// The text put in front of a page control's text while its page is hidden.
extern const char kTabMarker[];

TabStripData* GetTabStripData(HWND strip);

// Dialog side: tabs whose pages are ranges of the dialog's control ids (inclusive; no control
// when lastId < firstId), or lists of windows. A strip takes one kind of page: a tab of the
// other kind is refused. Labels and lists are copied; the strip frees them. Each returns the
// new tab's index, or -1 when the strip is missing, refuses or cannot allocate.
int32_t AddDlgTab(HWND dialog, int controlId, const char* label, int32_t bitmapId, uint32_t firstId, uint32_t lastId);
int32_t AddDlgWindowListTab(HWND dialog, int controlId, const char* label, int32_t bitmapId, const HWND* windows,
                            int32_t windowCount);
int32_t GetDlgTabSelection(HWND dialog, int controlId);
void SelectDlgTab(HWND dialog, int controlId, int32_t index);
