/*
 * Runs an image-view window whose state, allocated at WM_CREATE and freed at WM_DESTROY, hangs
 * from the window's extra bytes. Mouse messages change the scale and device origin in the
 * GraphicsState held there, and painting reads the same mapping back to draw the pixmap, so screen
 * and state agree only once the area is repainted or scrolled. A press, its moves and its release
 * form one gesture, tied together by the mouse capture, and end in a zoom, a drag or a colour
 * notice. A timer started after a zoom or drag tells the parent later. The dialog functions find
 * the control by its class name and work on the same state, so the class must be registered before
 * such a dialog is created.
 */
#include "display/image_view.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "color/color_value.h"
#include "display/display_renderer.h"
#include "display/view_geometry.h"
#include "framework/handle.h"
#include "raster/graphics_state.h"
#include "raster/pixmap.h"
#include "resources/display_ids.h"
#include "services/module_instance.h"
#include "services/string_ring.h"

namespace {

int g_PreviewClassUsers = 0;

// A press must move more than this many pixels on an axis to become a drag.
constexpr int kDragThreshold = 3;
// The frame takes 3 pixels on every side.
constexpr int kFrame = 3;

// Null for a null control, and also before WM_CREATE and after WM_DESTROY, because the extra bytes
// are zero then. Other window classes keep their own data there, so the class has to be known
// before the result is used.
PreviewState* StateOf(HWND control) {
  return control ? reinterpret_cast<PreviewState*>(GetWindowLongPtrA(control, 0)) : nullptr;
}

// The dialog's item when it is an image view.
HWND FindView(HWND dialog, int id) {
  // A non-null result implies a state, so callers use StateOf on it without a test of their own.
  if (!dialog) return nullptr;
  HWND item = GetDlgItem(dialog, id);
  // One character more than the class name and its terminator need: a longer name that starts the
  // same is then cut to 17 characters and still compares unequal to the 16 of this class.
  char name[sizeof kImageViewClassName + 1];
  if (!item || !GetClassNameA(item, name, sizeof name) || std::strcmp(name, kImageViewClassName) != 0) return nullptr;
  return StateOf(item) ? item : nullptr;
}

// In client coordinates, right and bottom exclusive: a client area of 100 by 80 gives 3, 3, 97,
// 77. A client area narrower than 6 pixels gives right below left, which IntersectRect treats as
// empty.
RECT InnerArea(HWND control) {
  RECT r;
  GetClientRect(control, &r);
  InflateRect(&r, -kFrame, -kFrame);
  return r;
}

// Scale and origins for a pixmap shown in the control: fitted to the inner area (aspect
// not kept) or 1:1, its top row at the inner area's top, then kept over the inner area.
void PlaceImage(HWND control, GraphicsState* state, const Pixmap* pixmap, bool fit) {
  const RECT inner = InnerArea(control);
  if (fit) {
    // An inner area of no size still gives a scale that shows something.
    SetScale(state, std::max<int32_t>(inner.right - inner.left, 1), std::max<int32_t>(inner.bottom - inner.top, 1),
             std::max(pixmap->width, 1), -std::max(pixmap->height, 1));
  } else {
    SetScale(state, 1, 1, 1, -1);
  }
  // Image rows count upward from the bottom, so the top row is height - 1 and the y denominator is
  // negative. Pinning that row to the inner area's top left corner makes the rest of the image run
  // down and right from there.
  IntPoint old, image{0, pixmap->height - 1}, device{inner.left, inner.top};
  SetImageOrigin(&old, state, &image);
  SetDeviceOrigin(&old, state, &device);
}

void ClampViewOrigin(HWND control, const GraphicsState* state, const Pixmap* pixmap, IntPoint* origin) {
  const RECT inner = InnerArea(control);
  // The y scale is negative, so a scaled height can come out negative; the clamp needs plain
  // extents.
  const int32_t w = std::abs(ScaleLengthToDeviceX(state, pixmap->width));
  const int32_t h = std::abs(ScaleLengthToDeviceY(state, pixmap->height));
  origin->x = ClampAxisOrigin(origin->x, inner.left, inner.right, w);
  origin->y = ClampAxisOrigin(origin->y, inner.top, inner.bottom, h);
}

void ClampStateOrigin(HWND control, GraphicsState* state, const Pixmap* pixmap) {
  IntPoint origin, old;
  GetDeviceOrigin(&origin, state);
  ClampViewOrigin(control, state, pixmap, &origin);
  SetDeviceOrigin(&old, state, &origin);
}

// Setting a timer that is already running restarts its delay, so a run of zooms and pans gives one
// notice after the last of them. The pending flag is set only when Windows really made the timer.
void StartNoticeTimer(HWND control, PreviewState* s) {
  if (SetTimer(control, kViewNoticeTimer, kViewNoticeDelay, nullptr)) s->noticePending = 1;
}

void StopNoticeTimer(HWND control, PreviewState* s) {
  KillTimer(control, kViewNoticeTimer);
  s->noticePending = 0;
}

// The image's window rectangle within the inner area.
bool VisibleImageArea(HWND control, const GraphicsState* state, const Pixmap* pixmap, RECT* out) {
  IntRect bounds;
  GetPixmapBounds(&bounds, pixmap);
  int32_t x, y, w, h;
  MapImageRectToDevice(state, &x, &y, &w, &h, &bounds);
  const RECT image = {x, y, x + w, y + h}, inner = InnerArea(control);
  return IntersectRect(out, &image, &inner) != 0;
}

// The zoom in percent, white on black in a 1-bit picture, inverted into the window: drawing
// it twice removes it.
void ToggleZoomLabel(HWND control, HDC dc, PreviewState* s, const GraphicsState* state) {
  if (!(GetWindowLongA(control, GWL_STYLE) & kViewZoomLabel) || !s->pixmap || !state) return;
  int32_t xn = 1, yn = 1, xd = 1, yd = 1;
  GetScale(state, &xn, &yn, &xd, &yd);
  if (xd == 0) return;
  char text[32];
  // The x scale alone gives the number, rounded down: 3:1 shows 300 and 1:3 shows 33. The 64-bit
  // product cannot overflow for large numerators.
  wsprintfA(text, LoadStr(IDS_VIEW_ZOOM_LABEL), static_cast<int>(std::abs(int64_t{xn}) * 100 / std::abs(int64_t{xd})));
  RECT visible;
  if (!VisibleImageArea(control, state, s->pixmap, &visible)) return;
  MemoryDC memory(CreateCompatibleDC(dc));
  if (!memory) return;
  HGDIOBJ oldFont = SelectObject(memory, GetStockObject(DEFAULT_GUI_FONT));
  SIZE extent;
  const int length = lstrlenA(text);
  if (GetTextExtentPoint32A(memory, text, length, &extent)) {
    OwnedBitmap bitmap(CreateBitmap(extent.cx, extent.cy, 1, 1, nullptr));
    if (bitmap) {
      HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
      SetTextColor(memory, RGB(255, 255, 255));
      SetBkColor(memory, RGB(0, 0, 0));
      RECT r = {0, 0, extent.cx, extent.cy};
      ExtTextOutA(memory, 0, 0, ETO_OPAQUE, &r, text, length, nullptr);
      // A 1-bit source takes its colours from the target DC: 0 bits become the text colour and 1
      // bits the background colour. With black and white set here, the exclusive-or leaves the
      // label's ground unchanged and inverts only the letters. Other colours would tint the whole
      // box.
      const COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
      const COLORREF oldBack = SetBkColor(dc, RGB(255, 255, 255));
      HRGN clip = CreateRectRgnIndirect(&visible);
      SaveDC(dc);
      // Combined with the clip already in the DC, so that during WM_PAINT the label stays within
      // the area being painted, and never leaves the visible image.
      ExtSelectClipRgn(dc, clip, RGN_AND);
      BitBlt(dc, visible.left + 2, visible.top, extent.cx, extent.cy, memory, 0, 0, SRCINVERT);
      RestoreDC(dc, -1);
      DeleteObject(clip);
      SetTextColor(dc, oldText);
      SetBkColor(dc, oldBack);
      // A bitmap still selected into a DC cannot be deleted, so it is taken out before its owner
      // goes out of scope.
      SelectObject(memory, oldBitmap);
    }
  }
  SelectObject(memory, oldFont);
}

// The same call draws and removes. Removal works only while the scale and the visible image area
// are what they were at drawing, since both the digits and their place derive from them; hence the
// label goes before a pan moves the image.
void ToggleLabelOnWindow(HWND control, PreviewState* s) {
  ToggleZoomLabel(control, WindowDC(control), s, s->state);
  s->labelShown ^= 1;
}

void DrawPreviewFrame(HWND control, HDC dc) {
  RECT r;
  GetClientRect(control, &r);
  auto line = [dc](int x0, int y0, int x1, int y1, int color) {
    OwnedPen pen(CreatePen(PS_SOLID, 1, GetSysColor(color)));
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
    SelectObject(dc, old);
  };
  {
    // The outermost ring. The hollow brush leaves the picture inside untouched, and with the two
    // rings below it fills the three pixels of kFrame.
    OwnedPen pen(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE)));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
  }
  // Bottom and right light, top and left dark, twice inward.
  const int light[2] = {COLOR_BTNHIGHLIGHT, COLOR_BTNFACE}, dark[2] = {COLOR_BTNSHADOW, COLOR_BTNTEXT};
  // LineTo leaves out its end point, so the exclusive right and bottom are the proper ends. The
  // dark lines come after the light ones and therefore own the top right and bottom left corners
  // of each ring.
  for (int i = 0; i < 2; ++i) {
    InflateRect(&r, -1, -1);
    line(r.left, r.bottom - 1, r.right, r.bottom - 1, light[i]);
    line(r.right - 1, r.top, r.right - 1, r.bottom, light[i]);
    line(r.left, r.top, r.right, r.top, dark[i]);
    line(r.left, r.top, r.left, r.bottom, dark[i]);
  }
}

// Draws pixmap through state into the part of the inner area that clip covers.
void DrawView(HWND control, HDC dc, const RECT& clip, const Pixmap* pixmap, const GraphicsState* state,
              const RenderParams* params) {
  RECT area;
  const RECT inner = InnerArea(control);
  if (!IntersectRect(&area, &inner, &clip)) return;
  // Magnified tiles end on whole image pixels and can reach past the area, over the frame.
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
  // Before an image is set there is no state, and the area is filled with the button face colour
  // instead.
  if (state && params) {
    IntRect image = kEmptyIntRect;
    if (pixmap) GetPixmapBounds(&image, pixmap);
    ViewGeometry geometry;
    BuildViewGeometry(state, &geometry, &image, 0, 0);
    DrawPixmapInWindow(params, state, dc, area.left, area.top, area.right - area.left, area.bottom - area.top, pixmap,
                       &geometry, nullptr);
  } else {
    FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
  }
  RestoreDC(dc, saved);
}

void PaintPreview(HWND control, PreviewState* s) {
  // The inverted label stands over whole paints only: outside a drag the whole inner area is
  // painted, then the label drawn once.
  const bool label =
      s->state && s->renderParams && s->pixmap && !s->dragging && (GetWindowLongA(control, GWL_STYLE) & kViewZoomLabel);
  // Must come before the paint begins: it widens the update region that this paint is about to
  // take. Done later, it would ask for another paint, and so on without end.
  if (label) {
    const RECT inner = InnerArea(control);
    InvalidateRect(control, &inner, FALSE);
  }
  const WindowPaint paint(control);
  const HDC dc = paint.Dc();
  DrawView(control, dc, paint.Area(), s->pixmap, s->state, s->renderParams);
  // The fresh pixels have covered any label, so the flag is cleared before the label is drawn
  // again.
  s->labelShown = 0;
  if (label) {
    ToggleZoomLabel(control, dc, s, s->state);
    s->labelShown = 1;
  }
  DrawPreviewFrame(control, dc);
}

// Moves the image by at most the given distance. Each axis is clamped and scrolled by itself, so a
// drag against one edge still slides along the other.
void ScrollViewBy(HWND control, PreviewState* s, int32_t dx, int32_t dy) {
  if (s->mode != PreviewPanZoom || !s->pixmap || !s->state) return;
  const RECT inner = InnerArea(control);
  for (int axis = 0; axis < 2; ++axis) {
    IntPoint origin, moved, old;
    GetDeviceOrigin(&origin, s->state);
    moved = origin;
    (axis == 0 ? moved.x : moved.y) += axis == 0 ? dx : dy;
    ClampViewOrigin(control, s->state, s->pixmap, &moved);
    // The clamp left no room on this axis, so there is nothing to scroll.
    if (moved.x == origin.x && moved.y == origin.y) continue;
    SetDeviceOrigin(&old, s->state, &moved);
    // Scrolls by the clamped distance: a drag of 40 with only 10 pixels left moves 10. The inner
    // area as both scroll and clip rectangle keeps the frame in place, and the uncovered strip is
    // invalidated for WM_PAINT, which already finds the new origin in the state.
    ScrollWindowEx(control, moved.x - origin.x, moved.y - origin.y, &inner, &inner, nullptr, nullptr, SW_INVALIDATE);
  }
}

// The image point under the click is read with the old scale, before SetScale replaces it. It is
// then mapped with the new scale and the origin at the inner corner, which is the form
// CentringOrigin expects. For an inner span of 3 to 97 and a p of 80, the point has to go about 30
// pixels left, so the origin becomes about -27. The clamp comes last and may keep a point near the
// image's edge off centre.
void ZoomAt(HWND control, PreviewState* s, int32_t num, int32_t den, POINT position) {
  IntPoint clicked{position.x, position.y}, image, old;
  MapDevicePointToImage(&image, s->state, &clicked);
  SetScale(s->state, num, num, den, -den);
  const RECT inner = InnerArea(control);
  IntPoint corner{inner.left, inner.top};
  SetDeviceOrigin(&old, s->state, &corner);
  IntPoint p;
  MapImagePointToDevice(&p, s->state, &image);
  IntPoint origin{CentringOrigin(inner.left, inner.right, p.x), CentringOrigin(inner.top, inner.bottom, p.y)};
  ClampViewOrigin(control, s->state, s->pixmap, &origin);
  SetDeviceOrigin(&old, s->state, &origin);
  InvalidateRect(control, &inner, FALSE);
  UpdateWindow(control);
}

// Remembers where the press was, and captures the mouse so that moves and the release arrive even
// from outside the window. Whether this is a click or a drag is decided by the moves that follow.
void PreviewButtonDown(HWND control, PreviewState* s, POINT position) {
  s->buttonDown = 1;
  if (s->mode >= PreviewPanZoom && s->mode <= PreviewPick && s->pixmap) {
    s->dragging = 0;
    s->lastX = position.x;
    s->lastY = position.y;
    SetCapture(control);
  }
}

// Reports the pixmap's own colour at the place of the press, not of the release, and sends nothing
// when no pixel can be read there. The notice lives on the stack and is sent synchronously, so the
// parent has to copy the colour to keep it.
void NotifyColorPicked(HWND control, PreviewState* s) {
  IntPoint press{s->lastX, s->lastY};
  SetCurrentPointFromDevice(s->state, &press);
  ColorValue color;
  if (!ReadPixelColorAtCurrentPoint(&color, s->state, s->pixmap)) return;
  ViewColorNotice notice{};
  notice.header.hwndFrom = control;
  notice.header.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(control));
  notice.header.code = kViewColorPicked;
  static_assert(sizeof(ColorValue) == sizeof notice.color);
  std::memcpy(notice.color, &color, sizeof color);
  SendMessageA(GetParent(control), WM_NOTIFY, notice.header.idFrom, reinterpret_cast<LPARAM>(&notice));
}

// 1 when the view changed or a drag ended.
int32_t PreviewButtonUp(HWND control, PreviewState* s, UINT message, POINT position) {
  if (!s->buttonDown) return 0;
  // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once. With the flag still set,
  // that handler would end the drag itself, and the code below would take the release for a click
  // and zoom.
  s->buttonDown = 0;
  if (s->mode == PreviewPassive) return 0;
  if (s->mode == PreviewPick) {
    if (GetCapture() == control) ReleaseCapture();
    if (s->pixmap && s->state) NotifyColorPicked(control, s);
    return 0;
  }
  if (!s->pixmap || !s->state) return 0;
  if (GetCapture() == control) ReleaseCapture();
  if (s->dragging) {
    s->dragging = 0;
    if (!s->labelShown) ToggleLabelOnWindow(control, s);
    return 1;
  }
  int32_t xn, yn, xd, yd;
  GetScale(s->state, &xn, &yn, &xd, &yd);
  // The left button zooms in, the right one out. A Recentre step takes the same path as a Change,
  // while a Beep leaves the view as it is.
  const ZoomStep step = NextZoom(xn, xd, message == WM_LBUTTONUP);
  if (step.kind == ZoomStep::Beep) {
    MessageBeep(static_cast<UINT>(-1));
    return 0;
  }
  ZoomAt(control, s, step.num, step.den, position);
  return 1;
}

void PreviewMouseMove(HWND control, PreviewState* s, POINT position) {
  switch (s->mode) {
    case PreviewPanZoom:
      SetCursor(s->panCursor ? s->panCursor : LoadCursor(nullptr, IDC_ARROW));
      if (s->pixmap && GetCapture() == control) {
        const int32_t dx = position.x - s->lastX, dy = position.y - s->lastY;
        if (!s->dragging) {
          // Up to 3 pixels on both axes is still a click; a fourth starts the drag. The last
          // position stays at the press until then, so the first scroll makes up the whole
          // distance.
          if (std::abs(dx) <= kDragThreshold && std::abs(dy) <= kDragThreshold) return;
          // Removed before the first scroll, which would otherwise carry the inverted pixels along
          // with the image.
          if (s->labelShown) ToggleLabelOnWindow(control, s);
          s->dragging = 1;
        }
        ScrollViewBy(control, s, dx, dy);
        // Moves on even when the clamp held the image still, so turning back at an edge moves it
        // at once.
        s->lastX = position.x;
        s->lastY = position.y;
      }
      return;
    case PreviewZoomOnly: SetCursor(s->zoomCursor ? s->zoomCursor : LoadCursor(nullptr, IDC_ARROW)); return;
    case PreviewPick: SetCursor(s->pickCursor ? s->pickCursor : LoadCursor(nullptr, IDC_ARROW)); return;
    default: SetCursor(LoadCursor(nullptr, IDC_ARROW));
  }
}

// Loaded without the shared flag, so each control owns its cursors and destroys them at
// WM_DESTROY. Null on failure, in which case the mouse handler falls back to the system arrow.
HCURSOR LoadViewCursor(int id) {
  return static_cast<HCURSOR>(
      LoadImageA(static_cast<HINSTANCE>(g_ModuleInstance), MAKEINTRESOURCEA(id), IMAGE_CURSOR, 0, 0, 0));
}

// Signed, because a captured mouse can be left of or above the client area: a low word of 0xFFFB
// is -5, not 65531.
POINT PositionOf(LPARAM lParam) { return {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))}; }

}  // namespace

LRESULT CALLBACK PreviewWndProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  PreviewState* s = StateOf(control);
  // Messages that come before WM_CREATE or after WM_DESTROY find no state and get the default
  // handling.
  if (!s && message != WM_CREATE) return DefWindowProcA(control, message, wParam, lParam);
  switch (message) {
    case WM_CREATE: {
      s = new (std::nothrow) PreviewState{};
      // A result of -1 makes the creation of the window fail.
      if (!s) return -1;
      SetWindowLongPtrA(control, 0, reinterpret_cast<LONG_PTR>(s));
      s->panCursor = LoadViewCursor(IDC_VIEW_PAN);
      s->zoomCursor = LoadViewCursor(IDC_VIEW_ZOOM);
      s->pickCursor = LoadViewCursor(IDC_VIEW_PICK);
      s->mode = (GetWindowLongA(control, GWL_STYLE) & kViewStartPanning) ? PreviewPanZoom : PreviewPassive;
      return 0;
    }
    case WM_DESTROY:
      KillTimer(control, kViewNoticeTimer);
      // Only the mapping belongs to the control. The pixmap and the render parameters are the
      // caller's and are not freed here.
      DisposeGraphicsState(s->state);
      for (HCURSOR c : {s->panCursor, s->zoomCursor, s->pickCursor})
        if (c) DestroyCursor(c);
      SetWindowLongPtrA(control, 0, 0);
      delete s;
      return 0;
    case WM_PAINT: PaintPreview(control, s); return 0;
    case WM_KEYDOWN: return 1;
    case WM_KEYUP:
    case WM_LBUTTONDBLCLK: return 0;
    case WM_TIMER:
      if (wParam == kViewNoticeTimer && (s->mode == PreviewPanZoom || s->mode == PreviewZoomOnly)) {
        SendMessageA(GetParent(control), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), kViewChangeNotice),
                     reinterpret_cast<LPARAM>(control));
        // A window timer repeats until it is killed, so one notice ends it.
        StopNoticeTimer(control, s);
      }
      return 0;
    case WM_MOUSEMOVE: PreviewMouseMove(control, s, PositionOf(lParam)); return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      PreviewButtonDown(control, s, PositionOf(lParam));
      // Read before the stop below clears it. A click that changes nothing, such as one that only
      // beeps, then still restarts the notice owed for an earlier zoom.
      s->pendingAtPress = s->noticePending;
      StopNoticeTimer(control, s);
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      if (PreviewButtonUp(control, s, message, PositionOf(lParam)) || s->pendingAtPress) StartNoticeTimer(control, s);
      return 0;
    case WM_CAPTURECHANGED:
      // A lost capture ends the drag as a release would, label and notice included.
      if (reinterpret_cast<HWND>(lParam) != control && s->buttonDown) {
        const bool dragged = s->dragging != 0;
        s->buttonDown = 0;
        s->dragging = 0;
        if (dragged && !s->labelShown) ToggleLabelOnWindow(control, s);
        if (dragged || s->pendingAtPress) StartNoticeTimer(control, s);
      }
      return 0;
    default: return DefWindowProcA(control, message, wParam, lParam);
  }
}

int RegisterPreviewClass(HINSTANCE instance) {
  if (g_PreviewClassUsers == 0) {
    WNDCLASSA wc{};
    // A change of size repaints the whole window, frame included. Without CS_DBLCLKS the second of
    // two quick clicks arrives as an ordinary press, so each click zooms.
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = PreviewWndProc;
    // Room for the state pointer that StateOf reads; Windows sets it to zero for a new window.
    wc.cbWndExtra = sizeof(LONG_PTR);
    wc.hInstance = instance;
    // No class cursor is set, so the default handling does not replace the one chosen in
    // PreviewMouseMove.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kImageViewClassName;
    if (!RegisterClassA(&wc)) return 0;
  }
  return ++g_PreviewClassUsers;
}

int UnregisterPreviewClass(HINSTANCE instance) {
  // Without a registration to undo the result is 0, and the count never becomes negative.
  if (g_PreviewClassUsers <= 0) return 0;
  if (--g_PreviewClassUsers == 0) return UnregisterClassA(kImageViewClassName, instance) ? 1 : 0;
  return 1;
}

// Shows the pixmap from its starting position, dropping any earlier zoom or pan. The pixmap and
// the parameters are kept by pointer, so they must outlive their use by the control. Nothing is
// repainted here; the caller invalidates the control.
int32_t SetDlgPreviewImage(HWND dialog, int id, Pixmap* pixmap, const RenderParams* renderParams) {
  HWND control = FindView(dialog, id);
  if (!control || !renderParams || !pixmap) return 0;
  PreviewState* s = StateOf(control);
  // Made before the old state is disposed of, so a failure leaves the previous view whole.
  GraphicsState* state = NewGraphicsState();
  if (!state) return 0;
  DisposeGraphicsState(s->state);
  s->pixmap = pixmap;
  s->state = state;
  s->renderParams = renderParams;
  PlaceImage(control, state, pixmap, (GetWindowLongA(control, GWL_STYLE) & kViewFitImage) != 0);
  ClampStateOrigin(control, state, pixmap);
  return 1;
}

Pixmap* GetDlgPreviewImage(HWND dialog, int id) {
  HWND control = FindView(dialog, id);
  return control ? StateOf(control)->pixmap : nullptr;
}

// Draws a pixmap over the view once without storing it: the next paint shows the control's own
// image again. Any fit other than 1, or a view with no image, gives 1:1, centred where it fits.
int32_t RenderDlgPreviewOnce(HWND dialog, int id, const Pixmap* pixmap, int32_t fit) {
  HWND control = FindView(dialog, id);
  if (!control || !pixmap) return 0;
  PreviewState* s = StateOf(control);
  GraphicsState* temp = NewGraphicsState();
  if (!temp) return 0;
  IntRect visible;
  if (fit == 1 && s->state && GetDlgPreviewVisibleImageRect(dialog, id, &visible)) {
    // An image-sized copy of the visible part, shown in register with the view: the view's
    // scale, the copy's corner where the visible part's corner is.
    CopyStateMapping(temp, s->state);
    IntPoint imageOrigin, old;
    GetImageOrigin(&imageOrigin, s->state);
    // Turns view coordinates into the copy's, whose top row is its height - 1. With a visible part
    // starting at left 20 and top 70 and a copy 50 rows high, image point (20, 70) becomes (0,
    // 49), and an origin of (0, 89) becomes (-20, 68).
    IntPoint shifted{imageOrigin.x - visible.left, imageOrigin.y - visible.top + pixmap->height - 1};
    SetImageOrigin(&old, temp, &shifted);
  } else {
    PlaceImage(control, temp, pixmap, false);
    ClampStateOrigin(control, temp, pixmap);
  }
  {
    const WindowDC dc(control);
    DrawView(control, dc, InnerArea(control), pixmap, temp, s->renderParams);
    // The paint covered the label; it stands again over the new pixels.
    if (s->labelShown && s->state) ToggleZoomLabel(control, dc, s, s->state);
  }
  return DisposeGraphicsState(temp);
}

// Gives 1 for any dialog, even when the item is not an image view.
int32_t CancelDlgPreviewRefresh(HWND dialog, int id) {
  if (!dialog) return 0;
  if (HWND control = FindView(dialog, id)) StopNoticeTimer(control, StateOf(control));
  return 1;
}

int32_t GetDlgPreviewVisibleImageRect(HWND dialog, int id, IntRect* rectOut) {
  if (rectOut) *rectOut = {0, 0, 0, 0};
  HWND control = FindView(dialog, id);
  if (!rectOut || !control) return 0;
  PreviewState* s = StateOf(control);
  if (!s->pixmap || !s->state) return 0;
  const RECT inner = InnerArea(control);
  IntRect r;
  MapDeviceRectToImage(&r, s->state, inner.left, inner.top, inner.right - inner.left, inner.bottom - inner.top);
  // Edges are inclusive and top is the larger row, so a 120 by 90 image in full view gives left 0,
  // bottom 0, right 119 and top 89.
  r.left = std::max(r.left, 0);
  r.bottom = std::max(r.bottom, 0);
  r.right = std::min(r.right, s->pixmap->width - 1);
  r.top = std::min(r.top, s->pixmap->height - 1);
  *rectOut = r;
  return 1;
}

int32_t GetDlgPreviewVisibleRect(HWND dialog, int id, IntRect* rectOut) {
  IntRect image;
  if (!GetDlgPreviewVisibleImageRect(dialog, id, &image)) {
    if (rectOut) *rectOut = {0, 0, 0, 0};
    return 0;
  }
  int32_t x, y, w, h;
  // The call above succeeded, so the control and its state exist. The result is in window pixels
  // with inclusive edges: x 3 and width 94 give a right of 96.
  MapImageRectToDevice(StateOf(FindView(dialog, id))->state, &x, &y, &w, &h, &image);
  *rectOut = {x, y, x + w - 1, y + h - 1};
  return 1;
}

int32_t IsDlgPreviewMagnified(HWND dialog, int id) {
  HWND control = FindView(dialog, id);
  if (!control || !StateOf(control)->state) return 0;
  int32_t xn, yn, xd, yd;
  GetScale(StateOf(control)->state, &xn, &yn, &xd, &yd);
  return ScaleMagnifies(xn, yn, xd, yd);
}

// Copies scale and origins only, and only when both controls have an image. The mapping is taken
// as it stands, without a new clamp or repaint.
void CopyPreviewView(HWND dstControl, HWND srcControl) {
  auto viewState = [](HWND control) -> PreviewState* {
    char name[sizeof kImageViewClassName + 1];
    if (!control || !GetClassNameA(control, name, sizeof name) || std::strcmp(name, kImageViewClassName) != 0)
      return nullptr;
    return StateOf(control);
  };
  PreviewState* dst = viewState(dstControl);
  PreviewState* src = viewState(srcControl);
  if (dst && src && dst->state && src->state) CopyStateMapping(dst->state, src->state);
}

// The new mode applies from the next mouse message. The pointer returned is the control's live
// state, which WM_DESTROY deletes.
PreviewState* SetPreviewMode(HWND control, int32_t mode) {
  char name[sizeof kImageViewClassName + 1];
  if (!control || !GetClassNameA(control, name, sizeof name) || std::strcmp(name, kImageViewClassName) != 0)
    return nullptr;
  PreviewState* s = StateOf(control);
  if (s) s->mode = mode;
  return s;
}
