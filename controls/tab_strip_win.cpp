#include "controls/tab_strip.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "controls/control_window_win.h"
#include "controls/drawing_kit.h"
#include "controls/tab_strip_logic.h"
#include "framework/control_class.h"
#include "framework/handle.h"
#include "services/diagnostics.h"

const char kTabStripClassName[] = "RelievoTabStrip";
const char kTabMarker[] = "\x01";

namespace {

// Its extent in the current font is the padding unit for both the row height and the tab width.
const char kSpacer[] = "0";
// The classes whose texts the marker goes in front of (their mnemonics must not reach a hidden page).
const char* const kMarkedClasses[] = {"Button", "Static"};
constexpr UINT kShowFlags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW;  // 0x57
constexpr UINT kHideFlags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW;  // 0x97

ControlClass<TabStripData> g_tabClass{kTabStripClassName};

// A page control's own visibility: a dialog still hidden (pages chosen while it starts) must
// not make every control count as hidden.
bool OwnVisible(HWND w) { return (::GetWindowLongA(w, GWL_STYLE) & WS_VISIBLE) != 0; }
OwnedPen g_shadowPen;

TabStripData* StateOf(HWND w) { return ControlClass<TabStripData>::StateOf(w); }

// Frees what the entry owns and resets it, so a second call finds only null pointers.
void FreeTab(TabEntry& t) {
  std::free(t.label);
  std::free(t.windows);
  std::free(t.savedVisible);
  std::free(t.savedEnabled);
  t = TabEntry{};
}

// Without a font of its own the strip uses the parent's. A null *previous means nothing was
// selected, and RestoreFont then leaves the DC alone.
HFONT SelectTabFont(TabStripData* s, HDC dc, HGDIOBJ* previous) {
  HFONT font = s->font != nullptr ? s->font : reinterpret_cast<HFONT>(::SendMessageA(s->parent, WM_GETFONT, 0, 0));
  *previous = font != nullptr ? ::SelectObject(dc, font) : nullptr;
  return font;
}

void RestoreFont(HDC dc, HGDIOBJ previous) {
  if (previous != nullptr) ::SelectObject(dc, previous);
}

SIZE TextExtent(HDC dc, const char* text) {
  SIZE size{};
  ::GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
  return size;
}

SIZE BitmapSize(HINSTANCE instance, int32_t id) {
  SIZE size{};
  const OwnedBitmap bitmap(::LoadBitmapA(instance, MAKEINTRESOURCEA(id & 0xFFFF)));
  if (!bitmap) return size;
  BITMAP info{};
  if (::GetObjectA(bitmap, sizeof info, &info)) size = {info.bmWidth, info.bmHeight};
  return size;
}

void MeasureTabRowHeight(TabStripData* s) {
  const WindowDC dc(s->parent);
  if (!dc) return;
  HFONT font = s->font != nullptr ? s->font : reinterpret_cast<HFONT>(::SendMessageA(s->parent, WM_GETFONT, 0, 0));
  HGDIOBJ previous = font != nullptr ? ::SelectObject(dc, font) : nullptr;
  const int32_t cy = TextExtent(dc, kSpacer).cy;
  int32_t tallest = 0;
  for (int32_t i = 0; i < s->count; ++i) {
    if (s->tabs[i].bitmapId != 0) tallest = std::max<int32_t>(tallest, BitmapSize(s->instance, s->tabs[i].bitmapId).cy);
  }
  RestoreFont(dc, previous);
  s->tabRowHeight = TabRowHeightFor(cy, tallest);
}

// The DC must already hold the tab font, or the widths would belong to another one; PaintTabStrip
// selects it first. All tabs get the width of the widest label.
void MeasureTabWidth(TabStripData* s, HDC dc) {
  int32_t widest = 0;
  for (int32_t i = 0; i < s->count; ++i) {
    const TabEntry& t = s->tabs[i];
    const int32_t w =
        t.bitmapId != 0 ? BitmapSize(s->instance, t.bitmapId).cx : TextExtent(dc, t.label ? t.label : "").cx;
    widest = std::max(widest, w);
  }
  s->tabWidth = TabWidthFor(widest, TextExtent(dc, kSpacer).cx);
}

// Needs both sizes measured. Until the first paint the rectangle is empty, so hit tests report the
// strip as transparent.
void ComputeTabRowRectOf(TabStripData* s) {
  RECT client;
  ::GetClientRect(s->window, &client);
  s->tabRowRect = ToRect(ComputeTabRowRect(ToKitRect(client), s->count, s->tabWidth, s->tabRowHeight));
}

void DrawTabFocus(HDC given, TabStripData* s) {
  if (s->selected < 0 || s->selected >= s->count) return;
  if (given == nullptr) {
    const WindowDC own(s->window);
    if (own) DrawTabFocus(own, s);
    return;
  }
  HDC dc = given;
  HGDIOBJ previous;
  SelectTabFont(s, dc, &previous);
  const TabEntry& t = s->tabs[s->selected];
  SIZE extent{};
  if (t.bitmapId == 0) extent = TextExtent(dc, t.label ? t.label : "");
  const RECT r = ToRect(TabFocusRect(s->selected, s->tabWidth, s->tabRowHeight, t.bitmapId == 0, extent.cx, extent.cy));
  ::DrawFocusRect(dc, &r);
  RestoreFont(dc, previous);
}

void DrawTabBitmap(TabStripData* s, HDC dc, int32_t id, RECT r) {
  const OwnedBitmap bitmap(::LoadBitmapA(s->instance, MAKEINTRESOURCEA(id & 0xFFFF)));
  if (!bitmap) return;
  BITMAP info{};
  ::GetObjectA(bitmap, sizeof info, &info);
  const MemoryDC memory = NewMemoryDC(dc);
  if (memory) {
    const SelectedObject selected(memory, bitmap);
    ::InflateRect(&r, -2, -2);
    ::StretchBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, memory, 0, 0, info.bmWidth, info.bmHeight,
                 SRCCOPY);
  }
}

void PaintTabStrip(TabStripData* s, HDC dc) {
  const bool hadFocus = ::GetFocus() == s->window;
  HGDIOBJ previousFont;
  SelectTabFont(s, dc, &previousFont);
  if (s->tabRowHeight == 0) MeasureTabRowHeight(s);
  if (s->tabWidth == 0) MeasureTabWidth(s, dc);
  ComputeTabRowRectOf(s);
  if (s->selected < 0 && s->count > 0) {
    SelectTab(s, 0, false);
    if (::IsWindowVisible(s->window)) ::SetFocus(s->window);
  }
  RECT client;
  ::GetClientRect(s->window, &client);
  const auto lines = LayoutTabStripLines(ToKitRect(client), s->tabWidth, s->tabRowHeight, s->selected, s->count);
  const COLORREF oldText = ::SetTextColor(dc, RGB(0, 0, 0));
  const int oldMode = ::SetBkMode(dc, TRANSPARENT);
  HGDIOBJ oldPen = ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
  TabPen current = TabPen::Black;
  bool labelsDrawn = false;
  for (const TabLine& l : lines) {
    if (l.pen != current) {
      if (!labelsDrawn) {
        // The labels follow the black lines.
        for (int32_t i = 0; i < s->count; ++i) {
          const RECT r = ToRect(TabLabelRect(i, s->tabWidth, s->tabRowHeight, s->selected));
          if (s->tabs[i].bitmapId != 0) {
            DrawTabBitmap(s, dc, s->tabs[i].bitmapId, r);
          } else if (s->tabs[i].label != nullptr) {
            RECT text{r.left, r.top, r.right, r.bottom + 2};
            ::DrawTextA(dc, s->tabs[i].label, -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
          }
        }
        labelsDrawn = true;
      }
      current = l.pen;
      ::SelectObject(dc, current == TabPen::White
                             ? ::GetStockObject(WHITE_PEN)
                             : static_cast<HGDIOBJ>(g_shadowPen ? g_shadowPen.Get() : ::GetStockObject(BLACK_PEN)));
    }
    ::MoveToEx(dc, l.x0, l.y0, nullptr);
    ::LineTo(dc, l.x1, l.y1);
  }
  if (hadFocus) DrawTabFocus(dc, s);
  ::SetBkMode(dc, oldMode);
  ::SetTextColor(dc, oldText);
  ::SelectObject(dc, oldPen);
  RestoreFont(dc, previousFont);
}

// One window shown or hidden, in the batch when there is one. Returns the batch (null when the
// batch failed, the window handled without one otherwise).
HDWP PositionWindow(HDWP batch, HWND window, bool show, bool* failed) {
  const UINT flags = show ? kShowFlags : kHideFlags;
  if (batch == nullptr) {
    ::SetWindowPos(window, nullptr, 0, 0, 0, 0, flags);
    return nullptr;
  }
  // The batch may be moved in memory as it grows, so callers must carry on with the returned
  // handle. After a null the batch is gone and must not be passed to EndDeferWindowPos.
  HDWP next = ::DeferWindowPos(batch, window, nullptr, 0, 0, 0, 0, flags);
  if (next == nullptr) *failed = true;
  return next;
}

// Shows or hides one page. Only the position change waits for the batch; enabling and marking take
// effect at once. Id-range pages are enabled and shown whole, whereas window-list pages get back
// the flags saved for each window. With a null batch each window changes immediately.
HDWP ShowTabPage(HDWP batch, TabStripData* s, int32_t index, bool show, bool remember, bool* failed) {
  if (index < 0 || index >= s->count) return batch;
  TabEntry& t = s->tabs[index];
  if (s->pagesAreIdRanges) {
    // The 64-bit counter lets the loop end when lastId is the largest 32-bit value, where a 32-bit
    // id would wrap to 0. The default 1..0 runs no pass.
    for (uint64_t id = t.firstId; id <= t.lastId && !*failed; ++id) {
      HWND item = ::GetDlgItem(s->parent, static_cast<int>(id));
      if (item == nullptr) continue;  // a gap in the range: nothing to switch
      ::EnableWindow(item, show);
      MarkTabbedControl(item, show);
      batch = PositionWindow(batch, item, show, failed);
    }
    return batch;
  }
  if (t.windows == nullptr) return batch;
  for (int32_t i = 0; t.windows[i] != nullptr && !*failed; ++i) {
    HWND w = t.windows[i];
    if (show) {
      ::EnableWindow(w, t.savedEnabled[i]);
      MarkTabbedControl(w, 1);
      batch = PositionWindow(batch, w, t.savedVisible[i] != 0, failed);
    } else {
      // A retry after a failed batch must not save again: the first pass has already disabled
      // these windows, and a window that was enabled would be remembered as disabled.
      if (remember) {
        // Has to be read before redraw is switched off, because the default handling of
        // WM_SETREDRAW clears WS_VISIBLE.
        t.savedVisible[i] = OwnVisible(w) ? 1 : 0;
        t.savedEnabled[i] = ::IsWindowEnabled(w) ? 1 : 0;
      }
      ::SendMessageA(w, WM_SETREDRAW, 0, 0);
      ::EnableWindow(w, FALSE);
      MarkTabbedControl(w, 0);
      ::SendMessageA(w, WM_SETREDRAW, 1, 0);
      // Hiding comes after redraw is switched on again, since that sets WS_VISIBLE and would bring
      // back a window already hidden.
      batch = PositionWindow(batch, w, false, failed);
    }
  }
  return batch;
}

// Runs once, before the first selection. Controls created hidden are disabled and marked so that
// their mnemonics do not act; visible ones are left as they are. Window lists saved their flags
// when the tab was added, so disabling here does not lose them.
void PrepareTabPages(TabStripData* s) {
  const auto prepare = [](HWND w) {
    if (w == nullptr || OwnVisible(w)) return;
    ::EnableWindow(w, FALSE);
    MarkTabbedControl(w, 0);
  };
  for (int32_t i = 0; i < s->count; ++i) {
    const TabEntry& t = s->tabs[i];
    if (s->pagesAreIdRanges) {
      for (uint64_t id = t.firstId; id <= t.lastId; ++id) prepare(::GetDlgItem(s->parent, static_cast<int>(id)));
    } else if (t.windows != nullptr) {
      for (int32_t k = 0; t.windows[k] != nullptr; ++k) prepare(t.windows[k]);
    }
  }
}

LRESULT OnCreate(HWND w, const CREATESTRUCTA* cs) {
  TabStripData* s = g_tabClass.CreateState(w);
  TabEntry* tabs = s != nullptr ? new (std::nothrow) TabEntry[1] : nullptr;
  if (s == nullptr || tabs == nullptr) {
    g_tabClass.DestroyState(w);
    ReportDiagnostic(kDiagnosticNoMemory, __FILE__, __LINE__, nullptr, 1);
    // -1 from WM_CREATE makes the window creation fail.
    return -1;
  }
  s->instance = cs->hInstance;
  s->window = w;
  s->parent = cs->hwndParent;
  s->tabs = tabs;
  // Must start above zero, because AppendTab grows by doubling and 0 would stay 0.
  s->capacity = 1;
  return 0;
}

void OnDestroy(HWND w, TabStripData* s) {
  // Every tab's copies belong to the strip, whatever its page kind.
  for (int32_t i = 0; i < s->count; ++i) FreeTab(s->tabs[i]);
  delete[] s->tabs;
  g_tabClass.DestroyState(w);
}

// Returns the slot after the last tab without counting it; FinishTab does that. A caller that
// fails in between therefore leaves the strip with its old tabs. The pointer holds only until the
// array next grows.
TabEntry* AppendTab(TabStripData* s) {
  if (s->count == s->capacity) {
    const int32_t capacity = s->capacity * 2;
    TabEntry* grown = new (std::nothrow) TabEntry[capacity];
    if (grown == nullptr) return nullptr;
    // Copies the pointers, not what they point to. TabEntry has no destructor, so deleting the old
    // array frees no label or list, and the new entries become the owners.
    for (int32_t i = 0; i < s->count; ++i) grown[i] = s->tabs[i];
    delete[] s->tabs;
    s->tabs = grown;
    s->capacity = capacity;
  }
  return &s->tabs[s->count];
}

char* CopyLabel(const char* label) {
  if (label == nullptr) return nullptr;
  const size_t n = std::strlen(label) + 1;
  char* copy = static_cast<char*>(std::malloc(n));
  if (copy != nullptr) std::memcpy(copy, label, n);
  return copy;
}

int32_t FinishTab(TabStripData* s) {
  // Sizes follow the labels: measure again at the next paint.
  s->tabWidth = 0;
  s->tabRowHeight = 0;
  ::InvalidateRect(s->window, nullptr, TRUE);
  // The count before the increment is the new tab's index.
  return s->count++;
}

}  // namespace

// Puts the marker before the text when hiding and takes it off when showing, for the listed
// classes only: "&Save" becomes marker + "&Save" and back. Text already in the wanted state stays
// untouched, so the second pass after a failed batch adds no second marker.
void MarkTabbedControl(HWND window, int show) {
  char className[128] = {};
  if (!::GetClassNameA(window, className, sizeof className)) return;
  bool marked = false;
  for (const char* name : kMarkedClasses) marked |= ::lstrcmpiA(className, name) == 0;
  if (!marked) return;
  const int n = static_cast<int>(std::strlen(kTabMarker));
  char text[128] = {};
  const int length = ::GetWindowTextA(window, text, sizeof text);
  const bool hasMarker =
      ::CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, text, std::min(length, n), kTabMarker, n) == CSTR_EQUAL;
  if (hasMarker && show) {
    ::SetWindowTextA(window, text + n);
  } else if (!hasMarker && !show && length < 128 - 2 * n) {
    // The text has at most 125 characters here, so it was read whole and, with the marker, still
    // fits the 127 a later call can read. Longer text stays unmarked, as writing back a cut copy
    // would lose its end.
    char markedText[128 + 8];
    std::memcpy(markedText, kTabMarker, static_cast<size_t>(n));
    std::memcpy(markedText + n, text, static_cast<size_t>(length) + 1);
    ::SetWindowTextA(window, markedText);
  }
}

// Selecting the current tab only takes the focus. The first selection shows its page without a
// notice; later changes send one whether the user or the program made them.
void SelectTab(TabStripData* s, int32_t index, bool byUser) {
  // With no tabs, or an index outside them, there is nothing to select.
  if (index < 0 || index >= s->count) return;
  if (index == s->selected) {
    ::SetFocus(s->window);
    return;
  }
  if (s->selected < 0) {
    PrepareTabPages(s);
    bool failed = false;
    ShowTabPage(nullptr, s, index, true, true, &failed);
    s->selected = index;
  } else {
    const int32_t old = s->selected;
    bool failed = false;
    // Gathering the hides and shows lets the old page give way to the new one in a single update.
    // The 30 is only a starting size, and the batch grows as needed.
    HDWP batch = ::BeginDeferWindowPos(30);
    if (batch == nullptr) failed = true;
    if (!failed) batch = ShowTabPage(batch, s, old, false, true, &failed);
    if (!failed) batch = ShowTabPage(batch, s, index, true, true, &failed);
    if (!failed && batch != nullptr && !::EndDeferWindowPos(batch)) failed = true;
    if (failed) {
      // One window at a time instead, keeping the flags already remembered.
      bool unused = false;
      ShowTabPage(nullptr, s, old, false, false, &unused);
      ShowTabPage(nullptr, s, index, true, false, &unused);
    }
    // Set before the notice, so a parent that asks for the selection while handling it gets the
    // new tab.
    s->selected = index;
    ::SendMessageA(s->parent, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(s->window), kTabChangedNotice),
                   reinterpret_cast<LPARAM>(s->window));
  }
  // Only the tab row is redrawn, as the rest of the frame does not depend on the selection.
  // Callers passing false are already painting or invalidate the row themselves.
  if (byUser) {
    ::InvalidateRect(s->window, &s->tabRowRect, TRUE);
    ::UpdateWindow(s->window);
    ::SetFocus(s->window);
  }
}

TabStripData* GetTabStripData(HWND strip) { return g_tabClass.CheckedStateOf(strip); }

LRESULT CALLBACK TabStripWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) return OnCreate(window, reinterpret_cast<const CREATESTRUCTA*>(lParam));
  TabStripData* s = StateOf(window);
  if (s == nullptr) return ::DefWindowProcA(window, message, wParam, lParam);
  switch (message) {
    case WM_DESTROY: OnDestroy(window, s); return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: DrawTabFocus(nullptr, s); return 0;
    case WM_PAINT: {
      const WindowPaint paint(window);
      if (paint.Dc() != nullptr) PaintTabStrip(s, paint.Dc());
      return 1;
    }
    case WM_PRINTCLIENT: PaintTabStrip(s, reinterpret_cast<HDC>(wParam)); return 0;
    case WM_ERASEBKGND: ::FillRect(reinterpret_cast<HDC>(wParam), &s->tabRowRect, GetFaceBrush()); return 0;
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(lParam) != 0) ::InvalidateRect(window, &s->tabRowRect, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_NCHITTEST: {
      POINT p{MouseX(lParam), MouseY(lParam)};
      ::ScreenToClient(window, &p);
      return ::PtInRect(&s->tabRowRect, p) ? HTCLIENT : HTTRANSPARENT;
    }
    case WM_GETDLGCODE: return DLGC_BUTTON | DLGC_WANTARROWS;
    case WM_KEYDOWN:
      switch (wParam) {
        case VK_RETURN:
        case VK_ESCAPE: HandDialogKey(window, wParam, lParam); return 0;
        case VK_LEFT:
        case VK_UP: SelectTab(s, TabIndexForKey(true, s->selected, s->count), true); return 0;
        case VK_RIGHT:
        case VK_DOWN: SelectTab(s, TabIndexForKey(false, s->selected, s->count), true); return 0;
        default: break;
      }
      break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      SelectTab(s, TabIndexAtX(static_cast<int32_t>(LOWORD(lParam)), s->tabWidth, s->count), true);
      return 0;
    default: break;
  }
  return ::DefWindowProcA(window, message, wParam, lParam);
}

int32_t AddDlgTab(HWND dialog, int controlId, const char* label, int32_t bitmapId, uint32_t firstId, uint32_t lastId) {
  HWND strip = g_tabClass.Find(dialog, controlId);
  TabStripData* s = StateOf(strip);
  if (s == nullptr || s->pagesAreWindowLists) return -1;
  TabEntry* t = AppendTab(s);
  if (t == nullptr) return -1;
  *t = TabEntry{};
  t->bitmapId = bitmapId & 0xFFFF;
  // The mask decides the kind of label: 0x10000 has zero low bits and gives a text label. A failed
  // copy returns before FinishTab, so the slot stays uncounted.
  if (t->bitmapId == 0 && (t->label = CopyLabel(label != nullptr ? label : "")) == nullptr) return -1;
  t->firstId = firstId;
  t->lastId = lastId;
  // Set only once the tab is complete. From then on AddDlgWindowListTab refuses this strip, so
  // ShowTabPage can choose one page kind for all tabs.
  s->pagesAreIdRanges = 1;
  return FinishTab(s);
}

int32_t AddDlgWindowListTab(HWND dialog, int controlId, const char* label, int32_t bitmapId, const HWND* windows,
                            int32_t windowCount) {
  HWND strip = g_tabClass.Find(dialog, controlId);
  TabStripData* s = StateOf(strip);
  if (s == nullptr || s->pagesAreIdRanges || windowCount < 0 || (windowCount > 0 && windows == nullptr)) return -1;
  TabEntry* t = AppendTab(s);
  if (t == nullptr) return -1;
  // Built aside, so that a failed allocation can be undone with one FreeTab while the strip's
  // array stays as it was.
  TabEntry made{};
  made.bitmapId = bitmapId & 0xFFFF;
  if (made.bitmapId == 0) made.label = CopyLabel(label != nullptr ? label : "");
  const size_t n = static_cast<size_t>(windowCount);
  // The zeroed extra element is the null that ends the list, even for a count of 0.
  made.windows = static_cast<HWND*>(std::calloc(n + 1, sizeof(HWND)));
  made.savedVisible = static_cast<int32_t*>(std::calloc(n + 1, sizeof(int32_t)));
  made.savedEnabled = static_cast<int32_t*>(std::calloc(n + 1, sizeof(int32_t)));
  if ((made.bitmapId == 0 && made.label == nullptr) || !made.windows || !made.savedVisible || !made.savedEnabled) {
    FreeTab(made);
    return -1;
  }
  // The saved flags start from the windows as they are, so the first showing keeps them.
  size_t kept = 0;
  for (size_t i = 0; i < n; ++i) {
    // A null here would end the list early, so it is dropped: {A, null, B} is stored as {A, B,
    // null}, with the flags at the same indexes as their windows.
    if (windows[i] == nullptr) continue;
    made.windows[kept] = windows[i];
    made.savedVisible[kept] = OwnVisible(windows[i]) ? 1 : 0;
    made.savedEnabled[kept] = ::IsWindowEnabled(windows[i]) ? 1 : 0;
    ++kept;
  }
  *t = made;
  s->pagesAreWindowLists = 1;
  return FinishTab(s);
}

int32_t GetDlgTabSelection(HWND dialog, int controlId) {
  TabStripData* s = StateOf(g_tabClass.Find(dialog, controlId));
  return s != nullptr ? s->selected : -1;
}

// Moves the selection without taking the focus, unless the tab is already selected; SelectTab then
// focuses the strip.
void SelectDlgTab(HWND dialog, int controlId, int32_t index) {
  TabStripData* s = StateOf(g_tabClass.Find(dialog, controlId));
  if (s == nullptr) return;
  SelectTab(s, index, false);
  ::InvalidateRect(s->window, &s->tabRowRect, TRUE);
}

ATOM RegisterTabStripClass(HINSTANCE instance) {
  if (!g_shadowPen) g_shadowPen.Reset(::CreatePen(PS_SOLID, 0, ::GetSysColor(COLOR_BTNSHADOW)));
  WNDCLASSA wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = TabStripWndProc;
  wc.cbWndExtra = sizeof(LONG_PTR);
  wc.hInstance = instance;
  wc.hCursor = ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW; no background: the page shows through
  return g_tabClass.Register(wc);
}

void UnregisterTabStripClass(HINSTANCE instance) {
  g_shadowPen.Reset();
  g_tabClass.Unregister(instance);
}
