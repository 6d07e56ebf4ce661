// The kit's shared brushes and fonts and its painting operations.
#include <cstring>
#include <initializer_list>

#include "controls/drawing_kit.h"
#include "controls/kit_geometry.h"
#include "controls/kit_shared_win.h"
#include "framework/handle.h"
#include "resources/controls_ids.h"
#include "services/module_instance.h"

namespace {

// Handles shared by the whole module, filled by CreateControlBrushesAndFonts and emptied by
// DeleteControlBrushesAndFonts. The getters lend them out, so callers must not delete them.
struct ControlGdi {
  OwnedBrush face, shadow, highlight, text, frame, pattern;
  // The fonts in use, and the ones the kit made (a stock font, or the control font standing
  // in for the small font, is not the kit's to delete).
  HFONT controlFont, smallFont;
  OwnedFont ownControlFont, ownSmallFont;
  // Pixel size of 4 by 8 dialog units; both stay 0 until a measurement succeeds.
  int baseWidth, baseHeight;
};
ControlGdi g_gdi{};

const char* const kSmallFontFaces[2] = {"Small Fonts", "Arial"};

// Leaves the DC's background colour changed, so callers save it before a run of fills and restore
// it afterwards.
void FillSysColor(HDC dc, int x, int y, int cx, int cy, COLORREF color) {
  ::SetBkColor(dc, color);
  FillBkRect(dc, x, y, cx, cy);
}

INT_PTR CALLBACK MetricsDialogProc(HWND, UINT, WPARAM, LPARAM) { return 0; }

BOOL CALLBACK SetChildFontProc(HWND child, LPARAM font) {
  ::SendMessageA(child, WM_SETFONT, static_cast<WPARAM>(font), FALSE);
  // TRUE keeps the enumeration going to the next window.
  return TRUE;
}

void CreateControlBrushes() {
  g_gdi.face.Reset(::CreateSolidBrush(::GetSysColor(COLOR_BTNFACE)));
  g_gdi.shadow.Reset(::CreateSolidBrush(::GetSysColor(COLOR_BTNSHADOW)));
  g_gdi.highlight.Reset(::CreateSolidBrush(::GetSysColor(COLOR_BTNHIGHLIGHT)));
  g_gdi.text.Reset(::CreateSolidBrush(::GetSysColor(COLOR_BTNTEXT)));
  g_gdi.frame.Reset(::CreateSolidBrush(::GetSysColor(COLOR_WINDOWFRAME)));
  // The brush keeps its own copy of the pattern, so the bitmap can be freed on return. If the
  // bitmap does not load, no pattern brush is made.
  const OwnedBitmap pattern(::LoadBitmapA(g_ModuleInstance, MAKEINTRESOURCEA(IDB_CONTROL_PATTERN)));
  if (pattern) g_gdi.pattern.Reset(::CreatePatternBrush(pattern));
}

// Creates a dialog from a template only to learn its font and to convert dialog units to pixels,
// then destroys it. Without the dialog, the control font is the stock one and the base sizes are
// not set.
void CreateControlFonts() {
  HWND dialog =
      ::CreateDialogParamA(g_ModuleInstance, MAKEINTRESOURCEA(IDD_CONTROL_METRICS), nullptr, MetricsDialogProc, 0);
  LOGFONTA dialogFont{};
  bool haveDialogFont = false;
  if (dialog != nullptr) {
    HFONT font = reinterpret_cast<HFONT>(::SendMessageA(dialog, WM_GETFONT, 0, 0));
    // GetObjectA answers the number of bytes written; anything but the full size means the
    // description cannot be used.
    haveDialogFont = font != nullptr && ::GetObjectA(font, sizeof dialogFont, &dialogFont) == sizeof dialogFont;
  }
  if (haveDialogFont) {
    LOGFONTA normal = dialogFont;
    normal.lfWeight = FW_NORMAL;
    g_gdi.ownControlFont.Reset(::CreateFontIndirectA(&normal));
    // If the normal weight cannot be made, the dialog font's own weight is tried before the stock
    // font.
    if (!g_gdi.ownControlFont) g_gdi.ownControlFont.Reset(::CreateFontIndirectA(&dialogFont));
  }
  g_gdi.controlFont =
      g_gdi.ownControlFont ? g_gdi.ownControlFont.Get() : static_cast<HFONT>(::GetStockObject(ANSI_VAR_FONT));

  LOGFONTA control{};
  ::GetObjectA(g_gdi.controlFont, sizeof control, &control);
  for (const char* face : kSmallFontFaces) {
    LOGFONTA small{};
    // The sign of lfHeight is kept and the division cuts toward zero: -12 gives -10, and -11 gives
    // -9.
    small.lfHeight = control.lfHeight * 5 / 6;
    small.lfWeight = FW_NORMAL;
    small.lfQuality = PROOF_QUALITY;
    small.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    // The structure starts zeroed and the last character is never written, so the name stays
    // terminated.
    std::strncpy(small.lfFaceName, face, LF_FACESIZE - 1);
    g_gdi.ownSmallFont.Reset(::CreateFontIndirectA(&small));
    if (g_gdi.ownSmallFont) break;
  }
  g_gdi.smallFont = g_gdi.ownSmallFont ? g_gdi.ownSmallFont.Get() : g_gdi.controlFont;

  if (dialog != nullptr) {
    ::SendMessageA(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(g_gdi.controlFont), FALSE);
    // A horizontal dialog unit is a quarter of the base width and a vertical one an eighth of the
    // base height, so 4 by 8 units map to exactly one base width and height.
    RECT units{0, 0, 4, 8};
    if (::MapDialogRect(dialog, &units)) {
      g_gdi.baseWidth = units.right - units.left;
      g_gdi.baseHeight = units.bottom - units.top;
    }
    ::DestroyWindow(dialog);
  }
}

}  // namespace

// Answers 1 even if a brush or font could not be made.
int CreateControlBrushesAndFonts() {
  CreateControlBrushes();
  CreateControlFonts();
  return 1;
}

void DeleteControlBrushesAndFonts() {
  for (OwnedBrush* brush : {&g_gdi.face, &g_gdi.shadow, &g_gdi.highlight, &g_gdi.text, &g_gdi.frame, &g_gdi.pattern}) {
    brush->Reset();
  }
  g_gdi.ownSmallFont.Reset();
  g_gdi.ownControlFont.Reset();
  // The plain handles would otherwise still name deleted fonts.
  g_gdi.smallFont = g_gdi.controlFont = nullptr;
  g_gdi.baseWidth = g_gdi.baseHeight = 0;
}

HFONT GetControlFont() { return g_gdi.controlFont; }
HFONT GetSmallControlFont() { return g_gdi.smallFont; }
int GetControlLineHeight() { return g_gdi.baseHeight; }

// Writes both sizes in either case; the result is 0 when they were not measured.
int GetControlBaseUnits(SIZE* sizeOut) {
  sizeOut->cx = g_gdi.baseWidth;
  sizeOut->cy = g_gdi.baseHeight;
  return g_gdi.baseWidth > 0 && g_gdi.baseHeight > 0;
}

HBRUSH GetFaceBrush() { return g_gdi.face; }
HBRUSH GetShadowBrush() { return g_gdi.shadow; }
HBRUSH GetHighlightBrush() { return g_gdi.highlight; }
HBRUSH GetTextBrush() { return g_gdi.text; }
HBRUSH GetFrameBrush() { return g_gdi.frame; }
HBRUSH GetPatternBrush() { return g_gdi.pattern; }

int ApplyThreeDLookToChild(HWND) { return 0; }

// EnumChildWindows also reaches children of children. The windows do not take ownership of the
// font, so it must outlive them, and the FALSE in each message means that no redraw is asked for.
void ApplyDialogFont(HWND dialog, HINSTANCE, int) {
  HFONT font = GetControlFont();
  ::SendMessageA(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  ::EnumChildWindows(dialog, SetChildFontProc, reinterpret_cast<LPARAM>(font));
}

namespace {
// Pens counted by the number of living KitPenUse objects; handles holds plain copies for drawing
// code.
struct SharedPens {
  int users;
  OwnedPen face, highlight, shadow, text;
  KitPens handles;
} g_pens{};
}  // namespace

KitPenUse::KitPenUse() {
  // Only the first user makes the pens. Later users share them, with the system colours read at
  // that time.
  if (g_pens.users++ > 0) return;
  g_pens.face.Reset(::CreatePen(PS_SOLID, 0, ::GetSysColor(COLOR_BTNFACE)));
  g_pens.highlight.Reset(::CreatePen(PS_SOLID, 0, ::GetSysColor(COLOR_BTNHIGHLIGHT)));
  g_pens.shadow.Reset(::CreatePen(PS_SOLID, 0, ::GetSysColor(COLOR_BTNSHADOW)));
  g_pens.text.Reset(::CreatePen(PS_SOLID, 0, ::GetSysColor(COLOR_BTNTEXT)));
  g_pens.handles = {g_pens.face, g_pens.highlight, g_pens.shadow, g_pens.text};
}

KitPenUse::~KitPenUse() {
  // The last user deletes the pens, so none may still be selected into a DC by then.
  if (--g_pens.users > 0) return;
  for (OwnedPen* pen : {&g_pens.face, &g_pens.highlight, &g_pens.shadow, &g_pens.text}) pen->Reset();
  g_pens.handles = {};
}

const KitPens& KitPenUse::Pens() const { return g_pens.handles; }

// On a display with few colours both may map to the same device colour. Drawing that relies on
// telling shadow from text then takes another form, as in the button frame and the pressed bitmap.
bool ShadowDiffersFromText(HDC dc) {
  return ::GetNearestColor(dc, ::GetSysColor(COLOR_BTNSHADOW)) != ::GetNearestColor(dc, ::GetSysColor(COLOR_BTNTEXT));
}

// An empty or inverted rectangle fills nothing.
void FillBkRect(HDC dc, int x, int y, int cx, int cy) {
  if (cx <= 0 || cy <= 0) return;
  // With ETO_OPAQUE and a count of 0 characters, the call paints just the rectangle in the
  // background colour, and no brush is needed.
  const RECT r{x, y, x + cx, y + cy};
  ::ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &r, "", 0, nullptr);
}

namespace {

// Draws the frame and answers the face colour it used.
COLORREF PaintButtonFrame(HDC dc, const RECT* rect, RECT* contentOut, ButtonDrawFlags flags) {
  flags = NormalizeDrawFlags(flags);
  const bool dark = FrameUsesDarkFace(flags, ShadowDiffersFromText(dc));
  // Indexed by the role of a fill, so the order here must match the role numbers of the layout.
  const COLORREF colors[4] = {
      dark ? ::GetSysColor(COLOR_BTNSHADOW) : ::GetSysColor(COLOR_BTNFACE),      // face
      ::GetSysColor(COLOR_BTNHIGHLIGHT),                                         // light
      dark ? ::GetSysColor(COLOR_WINDOWFRAME) : ::GetSysColor(COLOR_BTNSHADOW),  // dark
      ::GetSysColor(COLOR_WINDOWFRAME),                                          // frame
  };
  const COLORREF saved = ::GetBkColor(dc);
  const FrameLayout layout = LayoutButtonFrame(ToKitRect(*rect), flags);
  for (int i = 0; i < layout.count; ++i) {
    const KitFill& f = layout.fills[i];
    FillSysColor(dc, f.x, f.y, f.cx, f.cy, colors[f.role]);
  }
  ::SetBkColor(dc, saved);
  // Written after the last use of rect, so both pointers may name the same rectangle.
  if (contentOut != nullptr) *contentOut = ToRect(layout.content);
  return colors[0];
}

}  // namespace

void DrawButtonFrame(HDC dc, const RECT* rect, RECT* contentOut, ButtonDrawFlags flags) {
  PaintButtonFrame(dc, rect, contentOut, flags);
}

RECT DrawButtonFace(HDC dc, const RECT* rect, RECT* contentOut, ButtonDrawFlags flags) {
  RECT content{};
  // The frame answers its face colour, so the inside matches the frame even when the darker face
  // was chosen.
  const COLORREF face = PaintButtonFrame(dc, rect, &content, flags);
  const COLORREF saved = ::GetBkColor(dc);
  FillSysColor(dc, content.left, content.top, content.right - content.left, content.bottom - content.top, face);
  ::SetBkColor(dc, saved);
  if (contentOut != nullptr) *contentOut = content;
  return content;
}

void DrawArrowGlyph(HDC dc, const RECT* box, ButtonDrawFlags flags) {
  KitRect lines[64];
  const int n = LayoutArrowGlyph(ToKitRect(*box), flags, ::GetSystemMetrics(SM_CYCAPTION) / 2, lines, 64);
  if (n == 0) return;
  const COLORREF saved = ::GetBkColor(dc);
  auto pass = [&](COLORREF color, int dx, int dy) {
    ::SetBkColor(dc, color);
    for (int i = 0; i < n; ++i) {
      FillBkRect(dc, lines[i].left + dx, lines[i].top + dy, lines[i].Width(), lines[i].Height());
    }
  };
  // A disabled arrow looks engraved: a highlight copy one pixel down and right, then the shadow
  // copy over it. The other order would let the highlight cover the shadow.
  if (flags & kDrawDisabled) {
    pass(::GetSysColor(COLOR_BTNHIGHLIGHT), 1, 1);
    pass(::GetSysColor(COLOR_BTNSHADOW), 0, 0);
  } else {
    pass(::GetSysColor(COLOR_BTNTEXT), 0, 0);
  }
  ::SetBkColor(dc, saved);
}

void DrawTriangleGlyph(HDC dc, const RECT* box, ButtonDrawFlags flags) {
  KitFill fills[256];
  const int n = LayoutTriangleGlyph(ToKitRect(*box), flags, fills, 256);
  if (n == 0) return;
  const COLORREF outer = ::GetSysColor(COLOR_BTNHIGHLIGHT);
  // Disabling changes only the inner colour; the outer fills stay in the highlight colour.
  const COLORREF inner = ::GetSysColor((flags & kDrawDisabled) ? COLOR_BTNSHADOW : COLOR_BTNTEXT);
  const COLORREF saved = ::GetBkColor(dc);
  for (int i = 0; i < n; ++i) {
    const KitFill& f = fills[i];
    FillSysColor(dc, f.x, f.y, f.cx, f.cy, f.role == static_cast<uint8_t>(TriangleRole::Outer) ? outer : inner);
  }
  ::SetBkColor(dc, saved);
}

void DrawCornerGlyph(HDC dc, const RECT* content, ButtonDrawFlags flags) {
  // The box depends on the control font's line height as well as on the content rectangle.
  const RECT box = ToRect(CornerGlyphBox(ToKitRect(*content), GetControlLineHeight()));
  DrawTriangleGlyph(dc, &box, flags);
}

void DrawArrowButton(HDC dc, const RECT* rect, ButtonDrawFlags flags) {
  const RECT content = DrawButtonFace(dc, rect, nullptr, flags);
  DrawArrowGlyph(dc, &content, flags);
}

void DrawTextArrowButton(HDC dc, const RECT* rect, ButtonDrawFlags flags, const char* text) {
  RECT c = DrawButtonFace(dc, rect, nullptr, flags);
  const UINT savedAlign = ::SetTextAlign(dc, TA_LEFT | TA_TOP);
  const COLORREF savedBk = ::SetBkColor(dc, ::GetSysColor(COLOR_BTNFACE));
  const COLORREF savedText = ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
  HGDIOBJ savedFont = ::SelectObject(dc, GetControlFont());
  // Keeps 12 pixels at the right: 8 for the arrow and 4 as a margin. With content from 0 to 100
  // and 20 high, the arrow box runs from 88 to 96 and from 6 to 14.
  c.right -= 12;
  const int lineHeight = GetControlLineHeight();
  if (text != nullptr) {
    ::TextOutA(dc, c.left + 4, (c.top + c.bottom) / 2 - lineHeight / 2 - 1, text, static_cast<int>(std::strlen(text)));
  }
  const int top = c.top + (c.bottom - c.top - 8) / 2;
  const RECT arrow{c.right, top, c.right + 8, top + 8};
  DrawArrowGlyph(dc, &arrow, flags);
  ::SelectObject(dc, savedFont);
  ::SetTextColor(dc, savedText);
  ::SetBkColor(dc, savedBk);
  ::SetTextAlign(dc, savedAlign);
}

// Needs the picture selected in the image DC and a 1-bit bitmap in the mask DC. Copying colour to
// 1-bit makes pixels of the source's background colour white and others black. The first copy
// whitens the face colour, the second ORs in the highlight colour, so black is left only where the
// picture has other colours. The initial whitening covers the area around the picture.
void BuildImageMask(int x, int y, int cx, int cy, int srcX, int srcY, int width, int height) {
  HDC image = KitImageDC(), mask = KitMaskDC();
  ::PatBlt(mask, 0, 0, cx, cy, WHITENESS);
  const COLORREF saved = ::SetBkColor(image, ::GetSysColor(COLOR_BTNFACE));
  ::BitBlt(mask, x, y, width, height, image, srcX, srcY, SRCCOPY);
  ::SetBkColor(image, ::GetSysColor(COLOR_BTNHIGHLIGHT));
  ::BitBlt(mask, x, y, width, height, image, srcX, srcY, SRCPAINT);
  ::SetBkColor(image, saved);
}

namespace {
constexpr DWORD kRopBrushOnBlack = 0xB8074A;  // PSDPxax: the brush where the source is black
constexpr DWORD kRopBrushOnWhite = 0xE20746;  // DSPDxax: the brush where the source is white
}  // namespace

void DrawButtonBitmap(BitmapCache cache, HDC dc, const RECT* content, uint32_t bitmapId, int srcX, int srcY, int cx,
                      int cy, ButtonDrawFlags flags) {
  flags = NormalizeDrawFlags(flags);
  // Saves the clip region, colours and brush together, so the selections into dc below are undone
  // by one RestoreDC.
  const int saved = ::SaveDC(dc);
  ::IntersectClipRect(dc, content->left, content->top, content->right, content->bottom);
  // An id of 0 means no picture; the corner glyph can still be drawn.
  HBITMAP cached =
      bitmapId != 0 ? GetCachedBitmap(cache, bitmapId, StandardColorMap(), kStandardColorMapCount) : nullptr;
  HDC image = KitImageDC(), mask = KitMaskDC();
  // The two shared DCs exist only while some bitmap cache is alive.
  if (cached != nullptr && image != nullptr && mask != nullptr) {
    BITMAP info{};
    ::GetObjectA(cached, sizeof info, &info);
    // A width or height of 0 stands for that of the whole bitmap.
    if (cx == 0) cx = info.bmWidth;
    if (cy == 0) cy = info.bmHeight;
    const int contentW = content->right - content->left, contentH = content->bottom - content->top;
    const BitmapPlacement place = PlaceButtonBitmap(ToKitRect(*content), cx, cy);

    HGDIOBJ imageSaved = nullptr;
    OwnedBitmap doubled;
    if (place.doubled) {
      // Takes the planes and depth of the cached bitmap so that the enlarged copy has the same
      // colour format.
      doubled.Reset(::CreateBitmap(place.cx, place.cy, info.bmPlanes, info.bmBitsPixel, nullptr));
      if (doubled) {
        imageSaved = ::SelectObject(image, cached);
        // The mask DC serves briefly as the target of the stretch. A bitmap can be selected into
        // only one DC at a time, so the copy leaves this DC before it enters the image DC.
        HGDIOBJ maskSaved = ::SelectObject(mask, doubled);
        ::StretchBlt(mask, 0, 0, place.cx, place.cy, image, srcX, srcY, cx, cy, SRCCOPY);
        ::SelectObject(mask, maskSaved);
        ::SelectObject(image, doubled);
        srcX = srcY = 0;
      }
    }
    // Still null when no enlargement was wanted or its bitmap could not be made; the picture is
    // then drawn at its own size.
    if (imageSaved == nullptr) imageSaved = ::SelectObject(image, cached);
    const int imageCx = doubled != nullptr ? place.cx : cx, imageCy = doubled != nullptr ? place.cy : cy;
    // Centres the picture: a 16 by 15 image in a 24 by 22 content area gets offsets 4 and 3. A
    // larger picture gets negative offsets and is cut by the clip rectangle.
    const int offX = (contentW - imageCx) / 2, offY = (contentH - imageCy) / 2;

    // If this bitmap cannot be made, the disabled and pressed effects are skipped and the plain
    // picture is drawn.
    const OwnedBitmap maskBitmap(::CreateBitmap(contentW, contentH, 1, 1, nullptr));
    HGDIOBJ maskSaved = maskBitmap != nullptr ? ::SelectObject(mask, maskBitmap) : nullptr;
    const bool pressed = (flags & kDrawPressed) != 0;
    bool maskBuilt = false;
    // Black text and white background colours carry the 1-bit mask over unchanged, as the raster
    // operations expect. The highlight brush goes through the mask one pixel down and right, then
    // the shadow brush over it, for an engraved look; kDrawDisabledNoHighlight leaves out the
    // first.
    if (maskBitmap != nullptr && (flags & (kDrawDisabled | kDrawDisabledNoHighlight))) {
      BuildImageMask(offX, offY, contentW, contentH, srcX, srcY, imageCx, imageCy);
      maskBuilt = true;
      ::SetTextColor(dc, RGB(0, 0, 0));
      ::SetBkColor(dc, RGB(255, 255, 255));
      if (!(flags & kDrawDisabledNoHighlight)) {
        ::SelectObject(dc, GetHighlightBrush());
        ::BitBlt(dc, content->left + 1, content->top + 1, contentW, contentH, mask, 0, 0, kRopBrushOnBlack);
      }
      ::SelectObject(dc, GetShadowBrush());
      ::BitBlt(dc, content->left, content->top, contentW, contentH, mask, 0, 0, kRopBrushOnBlack);
      if (pressed) ::BitBlt(mask, 1, 1, imageCx - 1, imageCy - 1, mask, 0, 0, SRCAND);
    } else {
      ::BitBlt(dc, content->left + offX, content->top + offY, imageCx, imageCy, image, srcX, srcY, SRCCOPY);
    }
    if (pressed && maskBitmap != nullptr) {
      // The halftone goes over face and highlight pixels alike. The plain shadow brush uses a new
      // mask with only face pixels and the surroundings white, so highlights inside the picture
      // survive.
      if ((flags & kDrawFlat) || !ShadowDiffersFromText(dc)) {
        ::SelectObject(dc, GetHalftoneBrush());
        // A disabled button has already built this mask, so it is not built again.
        if (!maskBuilt) BuildImageMask(offX, offY, contentW, contentH, srcX, srcY, imageCx, imageCy);
      } else {
        ::SelectObject(dc, GetShadowBrush());
        ::PatBlt(mask, 0, 0, contentW, contentH, WHITENESS);
        const COLORREF imageBk = ::SetBkColor(image, ::GetSysColor(COLOR_BTNFACE));
        ::BitBlt(mask, offX, offY, imageCx, imageCy, image, srcX, srcY, SRCCOPY);
        ::SetBkColor(image, imageBk);
      }
      ::SetTextColor(dc, RGB(0, 0, 0));
      ::SetBkColor(dc, RGB(255, 255, 255));
      ::BitBlt(dc, content->left, content->top, contentW, contentH, mask, 0, 0, kRopBrushOnWhite);
    }
    // The DCs are shared and outlive this call, so the local and cached bitmaps must come out
    // before they can be deleted.
    if (maskBitmap) ::SelectObject(mask, maskSaved);
    ::SelectObject(image, imageSaved);
  }
  // Drawn last, over the picture, and still inside the content clip.
  if (flags & kGlyphMask) DrawCornerGlyph(dc, content, flags);
  ::RestoreDC(dc, saved);
}

void DrawBitmapButton(BitmapCache cache, HDC dc, const RECT* rect, uint32_t bitmapId, int srcX, int srcY, int cx,
                      int cy, ButtonDrawFlags flags) {
  // The picture is placed in the content rectangle that the frame leaves for these flags, not in
  // the full button.
  const RECT content = DrawButtonFace(dc, rect, nullptr, flags);
  DrawButtonBitmap(cache, dc, &content, bitmapId, srcX, srcY, cx, cy, flags);
}
