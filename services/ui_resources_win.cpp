/*
 * Keeps busy cursors, check-mark bitmaps and the detected font face in static storage. Cursors and
 * check marks each carry a use count, so every successful load needs its own release, and the last
 * one clears the handles. DetectUserLanguage sets g_language before it enumerates fonts, because
 * the callback chooses the character set by it and leaves its find in g_fontFace.
 */
#include "services/ui_resources.h"

#include <windows.h>

#include <cstring>
#include <utility>

#include "framework/handle.h"
#include "resources/services_ids.h"
#include "services/install_paths.h"
#include "services/module_instance.h"

namespace {

// With the animated-cursor switch on, the ten frame resources; off, the system's wait cursor.
struct BusyCursors {
  int animated;
  HCURSOR frames[IDC_BUSY_COUNT];
  int frame;
  int ticks;
  int useCount;
} g_busy;

struct CheckMarks {
  OwnedBitmap unchecked;
  OwnedBitmap checked;
  OwnedBitmap menuMark;
  int width;
  int height;
  int useCount;
} g_checks;

int g_language = kLanguageEnglish;
char g_fontFace[LF_FACESIZE];

const char kJapaneseFace[] = "MS UI Gothic";
const char kChineseKoreanFace[] = "Arial Unicode MS";

// Returning 1 continues the enumeration and 0 ends it. A later match overwrites an earlier one, so
// when the preferred face never comes up, the last match stays.
int CALLBACK FontFaceCallback(const LOGFONTA* font, const TEXTMETRICA*, DWORD fontType, LPARAM) {
  if ((fontType & RASTER_FONTTYPE) || font->lfFaceName[0] == '@') return 1;
  BYTE charset = font->lfCharSet;
  bool match = false;
  const char* preferred = kChineseKoreanFace;
  switch (g_language) {
    case kLanguageJapanese:
      match = charset == SHIFTJIS_CHARSET;
      preferred = kJapaneseFace;
      break;
    case kLanguageChinese: match = charset == CHINESEBIG5_CHARSET || charset == GB2312_CHARSET; break;
    case kLanguageKorean: match = charset == HANGEUL_CHARSET; break;
    default: break;
  }
  if (!match) return 1;
  lstrcpynA(g_fontFace, font->lfFaceName, sizeof g_fontFace);
  return lstrcmpA(g_fontFace, preferred) != 0;  // the preferred face ends the search
}

void DrawCheckMarkBitmap(HDC dc, const RECT* rect, int checked) {
  HBITMAP bitmap = checked ? g_checks.checked : g_checks.unchecked;
  if (!bitmap) return;
  const MemoryDC source = NewMemoryDC(dc);
  if (!source) return;
  // Declared after source and so destroyed before it: the selection ends while the DC still
  // exists.
  const SelectedObject selected(source, bitmap);
  // Integer division rounds toward zero, as C does.
  int x = (rect->left + rect->right - g_checks.width) / 2;
  int y = (rect->top + rect->bottom - g_checks.height) / 2;
  // Copied at its own size, not stretched: a bitmap 13 wide in a rectangle from 0 to 20 starts at
  // x = 3.
  BitBlt(dc, x, y, g_checks.width, g_checks.height, source, 0, 0, SRCCOPY);
}
}  // namespace

int DetectUserLanguage() {
  // Cleared first, so that a face from an earlier detection does not outlive a change to English.
  g_fontFace[0] = 0;
  g_language = GetUserLanguage();
  if (g_language != kLanguageEnglish) FindLanguageFontFace();
  return 1;
}

int FindLanguageFontFace() {
  const WindowDC screen(nullptr);
  if (!screen) return 0;
  EnumFontFamiliesA(screen, nullptr, FontFaceCallback, 0);
  return g_fontFace[0] != 0;
}

int GetDetectedUserLanguage() { return g_language; }
const char* GetLanguageFontFace() { return g_fontFace; }

void LoadBusyCursors() {
  g_busy.animated = UseAnimatedBusyCursor();
  if (g_busy.animated) {
    for (int i = 0; i < IDC_BUSY_COUNT; ++i)
      g_busy.frames[i] = LoadCursorA(g_ModuleInstance, MAKEINTRESOURCEA(IDC_BUSY_FIRST + i));
  } else {
    // Only slot 0 is filled here, which is why the count of loaded cursors is then 1.
    g_busy.frames[0] = LoadCursorA(nullptr, MAKEINTRESOURCEA(32514));  // IDC_WAIT
  }
  g_busy.frame = 0;
  g_busy.ticks = 0;
  ++g_busy.useCount;
}

void ReleaseBusyCursors() {
  if (--g_busy.useCount > 0) return;
  // A release without a load would leave -1 and spoil the next count.
  g_busy.useCount = 0;
  // Cursors loaded from resources are shared: nothing to destroy, only to forget.
  std::memset(g_busy.frames, 0, sizeof g_busy.frames);
}

int BusyCursorsAnimated() { return g_busy.animated; }

int CountLoadedBusyCursors() {
  int n = 0;
  for (HCURSOR c : g_busy.frames) n += c != nullptr;
  return n;
}

int CreateCheckMarkBitmaps() {
  // Both bitmaps go into locals first, so a failed load leaves g_checks and its count as they
  // were.
  OwnedBitmap unchecked(LoadBitmapA(g_ModuleInstance, MAKEINTRESOURCEA(IDB_CHECK_OFF)));
  OwnedBitmap checked(unchecked ? LoadBitmapA(g_ModuleInstance, MAKEINTRESOURCEA(IDB_CHECK_ON)) : nullptr);
  if (!checked) return 0;
  if (g_checks.useCount > 0) {  // made already: keep the first set
    ++g_checks.useCount;
    return 1;
  }
  // The handles and the size must be in g_checks before DrawCheckMarkBitmap is called below, since
  // it reads them from there.
  g_checks.unchecked = std::move(unchecked);
  g_checks.checked = std::move(checked);
  BITMAP info{};
  GetObjectA(g_checks.unchecked, sizeof info, &info);
  g_checks.width = info.bmWidth;
  g_checks.height = info.bmHeight;
  // The menu mark is optional: without a DC or a bitmap for it the function still succeeds.
  if (const MemoryDC dc = NewMemoryDC()) {
    LONG size = GetMenuCheckMarkDimensions();
    int cx = LOWORD(size);
    int cy = HIWORD(size);
    g_checks.menuMark.Reset(CreateBitmap(cx, cy, 1, 1, nullptr));
    if (g_checks.menuMark) {
      const SelectedObject selected(dc, g_checks.menuMark);
      RECT whole = {0, 0, cx, cy};
      // A bitmap created without bits has undefined content, and the check mark may not cover all
      // of it.
      FillRect(dc, &whole, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
      DrawCheckMarkBitmap(dc, &whole, 1);
    }
  }
  ++g_checks.useCount;
  return 1;
}

void DisposeCheckMarkBitmaps() {
  if (g_checks.useCount <= 0) return;  // nothing was made
  if (--g_checks.useCount > 0) return;
  g_checks = CheckMarks{};
}
