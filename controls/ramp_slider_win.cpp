/*
 * Paints the slider and turns keys and mouse input into scroll messages, leaving the parent to
 * decide the new position. A drag runs from OnPress through SendValueAt to the parent, whose call
 * to SetRampPosition stores the position and repaints the thumb. Range, position and colours
 * belong to each window, but the thumb metrics, thumb bitmap and grab offset are shared by all
 * sliders in the module. Code that uses the metrics therefore measures its own window first,
 * mostly through Geometry.
 */
#include "controls/ramp_slider.h"

#include "controls/control_window_win.h"
#include "framework/handle.h"
#include "services/install_paths.h"
#include "services/module_instance.h"

const char kRampSliderClassName[] = "RelievoColorRamp";

namespace {

// Holds the metrics of whichever slider was measured last, so a value read without measuring first
// may belong to another control.
RampThumbMetrics g_thumb{10, 10, 5};
// Loaded by the first thumb painted and kept for every slider until the class is unregistered.
OwnedBitmap g_thumbSprite;
// Distance from the pressed point to the thumb's centre, set by OnPress and added to x for the
// rest of the drag. One copy is enough because only the window holding the mouse capture tracks
// the pointer.
int32_t g_grabOffset = 0;

int32_t Word(HWND w, int offset) { return static_cast<int32_t>(::GetWindowLongA(w, offset)); }
void SetWord(HWND w, int offset, int32_t v) { ::SetWindowLongA(w, offset, static_cast<LONG>(v)); }
bool IsVertical(HWND w) { return (::GetWindowLongA(w, GWL_STYLE) & kRampVertical) != 0; }

// The client area, the ramp's far edge (with this control's thumb metrics set) and R.
struct RampGeometry {
  RECT client;
  bool vertical;
  int32_t edge;
  KitRect ramp;
};

// The result goes with g_thumb as it stands on return; measuring another slider in between would
// make ThumbRect mix the two.
RampGeometry Geometry(HWND w) {
  RampGeometry g;
  ::GetClientRect(w, &g.client);
  g.vertical = IsVertical(w);
  // The metrics are module-wide: set them for this control before every use.
  g.edge = SetRampThumbMetrics((g.vertical ? g.client.right : g.client.bottom) - 1);
  g.ramp = RampRect(ToKitRect(g.client), g.vertical, g_thumb, g.edge);
  return g;
}

// The thumb lies two pixels beyond the ramp's edge. With metrics {10, 10, 5}, edge 10 and centre
// 55, a horizontal thumb covers x 50..60 and y 12..22, right and bottom excluded.
RECT ThumbRect(const RampGeometry& g, int32_t centre) {
  const int32_t across = g.edge + 2;
  if (g.vertical)
    return {across, centre - g_thumb.half, across + g_thumb.depth, centre - g_thumb.half + g_thumb.length};
  return {centre - g_thumb.half, across, centre - g_thumb.half + g_thumb.length, across + g_thumb.depth};
}

int32_t ThumbCentre(HWND w, const RampGeometry& g, int32_t position) {
  return RampThumbCentre(g.ramp, g.vertical, Word(w, kRampMin), Word(w, kRampMax), position);
}

void FillBands(HDC dc, RampKind kind, bool vertical, int x, int y, int w, int h, COLORREF a, COLORREF b) {
  RampColor lo, hi;
  RampEndColors(kind, a, b, &lo, &hi);
  for (int i = 0; i < kRampBands; ++i) {
    // Bands are laid out from the left or the top; a vertical ramp has its min end at the bottom.
    const int slot = vertical ? kRampBands - 1 - i : i;
    const COLORREF color = kind == RampKind::Hue ? HueBand(slot) : TwoColorBand(slot, lo, hi);
    // The extra pixel closes gaps left by integer division: at w = 100, band 1 starts at 2 and
    // band 2 at 5, while w / kRampBands is only 2. The next band paints over any overlap.
    const RECT band = vertical ? RECT{x, y + i * h / kRampBands, x + w, y + i * h / kRampBands + h / kRampBands + 1}
                               : RECT{x + i * w / kRampBands, y, x + i * w / kRampBands + w / kRampBands + 1, y + h};
    const OwnedBrush brush(::CreateSolidBrush(color));
    ::FillRect(dc, &band, brush);
  }
}

void FillSplitGrey(HDC dc, bool vertical, int x, int y, int w, int h) {
  for (int i = 0; i < kRampBands; ++i) {
    // The two halves start almost alike, at 128 and 127, and spread to 255 and 0 at the max end.
    const int32_t k = SplitGreyStep(i);
    const OwnedBrush upper(::CreateSolidBrush(RGB(128 + k, 128 + k, 128 + k)));
    const OwnedBrush lower(::CreateSolidBrush(RGB(127 - k, 127 - k, 127 - k)));
    if (vertical) {
      // From the min end at the bottom; the halves are the left and the right.
      const int top = y + (kRampBands - 1 - i) * h / kRampBands;
      const RECT a{x, top, x + w / 2, top + h / kRampBands + 1};
      const RECT b{x + w / 2, top, x + w, top + h / kRampBands + 1};
      ::FillRect(dc, &a, upper);
      ::FillRect(dc, &b, lower);
    } else {
      const int left = x + i * w / kRampBands;
      const RECT a{left, y, left + w / kRampBands + 1, y + h / 2};
      const RECT b{left, y + h / 2, left + w / kRampBands + 1, y + h};
      ::FillRect(dc, &a, upper);
      ::FillRect(dc, &b, lower);
    }
  }
}

// A wedge given by corners (along the ramp from its min end, across it).
void Wedge(HDC dc, bool vertical, int x, int y, int h, const POINT (&alongAcross)[3], int stockBrush) {
  POINT p[3];
  for (int i = 0; i < 3; ++i) {
    const POINT q = alongAcross[i];
    // A vertical ramp swaps the axes and counts the along coordinate up from the bottom row, y + h
    // - 1, where its min end is.
    p[i] = vertical ? POINT{x + q.y, y + h - 1 - q.x} : POINT{x + q.x, y + q.y};
  }
  // Polygon outlines with the current pen, so the pen has to match the fill or the wedge would get
  // an edge of another colour.
  HGDIOBJ pen = ::SelectObject(dc, ::GetStockObject(stockBrush == BLACK_BRUSH ? BLACK_PEN : WHITE_PEN));
  HGDIOBJ brush = ::SelectObject(dc, ::GetStockObject(stockBrush));
  ::Polygon(dc, p, 3);
  ::SelectObject(dc, brush);
  ::SelectObject(dc, pen);
}

void PaintWedges(HDC dc, RampKind kind, bool vertical, int x, int y, int w, int h) {
  const int len = vertical ? h : w, across = vertical ? w : h;
  const RECT all{x, y, x + w, y + h};
  if (kind == RampKind::OnWhite) {
    ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    // The full width is black at the min end and narrows to a point halfway across at the max end.
    const POINT black[3] = {{0, 0}, {0, across - 1}, {len - 1, across / 2}};
    Wedge(dc, vertical, x, y, h, black, BLACK_BRUSH);
    return;
  }
  ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH)));
  // Both wedges are widest at the min end, white along the near side and black along the far side,
  // and taper to opposite corners, leaving mostly grey at the max end.
  const POINT white[3] = {{0, 0}, {0, across / 2}, {len - 1, 0}};
  const POINT black[3] = {{0, across - 1}, {0, across - 1 - across / 2}, {len - 1, across - 1}};
  Wedge(dc, vertical, x, y, h, white, WHITE_BRUSH);
  Wedge(dc, vertical, x, y, h, black, BLACK_BRUSH);
}

void PaintRamp(HWND w, HDC dc, const RampGeometry& g) {
  const KitRect& R = g.ramp;
  const int x = R.left + 1, y = R.top + 1, cx = R.right - x, cy = R.bottom - y;  // up to the frame
  const RampKind kind = RampKindOf(static_cast<uint32_t>(::GetWindowLongA(w, GWL_STYLE)));
  switch (kind) {
    case RampKind::SplitGrey: FillSplitGrey(dc, g.vertical, x, y, cx, cy); break;
    case RampKind::OnGrey:
    case RampKind::OnWhite: PaintWedges(dc, kind, g.vertical, x, y, cx, cy); break;
    default:
      FillBands(dc, kind, g.vertical, x, y, cx, cy, static_cast<COLORREF>(Word(w, kRampColorA)),
                static_cast<COLORREF>(Word(w, kRampColorB)));
      break;
  }
  // The frame comes after the fill because the last band can run one pixel over, onto the frame's
  // line: at w = 80 it starts at 78 and is 3 wide.
  const OwnedPen pen(::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_WINDOWTEXT)));
  HGDIOBJ oldPen = ::SelectObject(dc, pen);
  // Rectangle also fills its inside; the hollow brush keeps the ramp visible.
  HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(HOLLOW_BRUSH));
  ::Rectangle(dc, R.left, R.top, R.right + 1, R.bottom + 1);
  ::SelectObject(dc, oldBrush);
  ::SelectObject(dc, oldPen);
}

void PaintTicks(HWND w, HDC dc, const RampGeometry& g) {
  // Widened before subtracting, since the distance between two 32-bit ends may not fit in 32 bits.
  const int64_t count = static_cast<int64_t>(Word(w, kRampMax)) - Word(w, kRampMin);
  const int32_t length = g.vertical ? g.ramp.Height() : g.ramp.Width();
  const int32_t from = g.edge + 1;
  // Full ticks reach from just past the ramp to the client's border, through the area the thumb
  // occupies, so the thumb has to be painted after them.
  const int32_t f = (g.vertical ? g.client.right : g.client.bottom) - from;
  HGDIOBJ old = ::SelectObject(dc, ::GetSysColorBrush(COLOR_BTNTEXT));
  // Starting at -1 lets the tick at offset 0 through.
  int32_t lastOffset = -1;
  TickLength lastLength = TickLength::Minor;
  VisitRampTicks(count, length, [&](const RampTick& t) {
    // Ticks closer than a pixel share it: draw each pixel once, at its longest tick.
    if (t.offset == lastOffset && t.length <= lastLength) return;
    lastOffset = t.offset, lastLength = t.length;
    const int32_t n = TickPixels(t.length, f);
    if (g.vertical) {
      ::PatBlt(dc, from, g.ramp.top + t.offset, n, 1, PATCOPY);
    } else {
      ::PatBlt(dc, g.ramp.left + t.offset, from, 1, n, PATCOPY);
    }
  });
  ::SelectObject(dc, old);
}

void PaintThumb(HWND w, HDC dc, const RampGeometry& g) {
  // A failed load leaves the sprite empty, so this paint shows no thumb and the next one tries
  // again.
  if (!g_thumbSprite) g_thumbSprite.Reset(::LoadBitmapA(g_ModuleInstance, MAKEINTRESOURCEA(kRampThumbBitmapId)));
  if (!g_thumbSprite) return;
  const RECT r = ThumbRect(g, ThumbCentre(w, g, Word(w, kRampPosition)));
  // The bitmap's rows are 16 apart: 0 and 16 hold the short and long horizontal thumb, 32 and 48
  // the vertical ones.
  const int row = (g.vertical ? 32 : 0) + (g_thumb.length > 10 ? 16 : 0);
  const MemoryDC sprite = NewMemoryDC(dc);
  if (!sprite) return;
  HGDIOBJ oldBitmap = ::SelectObject(sprite, g_thumbSprite);
  const OwnedBrush face(::CreateSolidBrush(::GetSysColor(COLOR_BTNFACE)));
  HGDIOBJ oldBrush = ::SelectObject(dc, face ? face.Get() : static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  // The order of the four blits matters. The mask at column 32 first blacks out the thumb's shape,
  // then lets the button-face brush into it; column 16 clears the pixels that column 0 finally
  // adds by OR.
  const int cx = r.right - r.left, cy = r.bottom - r.top;
  ::BitBlt(dc, r.left, r.top, cx, cy, sprite, 32, row, SRCAND);
  ::BitBlt(dc, r.left, r.top, cx, cy, sprite, 32, row, 0xBA0B09);  // the brush where the mask is black
  ::BitBlt(dc, r.left, r.top, cx, cy, sprite, 16, row, SRCAND);
  ::BitBlt(dc, r.left, r.top, cx, cy, sprite, 0, row, SRCPAINT);
  ::SelectObject(dc, oldBrush);
  ::SelectObject(sprite, oldBitmap);
}

void Paint(HWND w, HDC dc, const RECT& update) {
  const RampGeometry g = Geometry(w);
  const RECT ramp = ToRect(g.ramp);
  RECT meet;
  // Moving the thumb invalidates only pixels beyond the ramp, so this test saves refilling forty
  // bands at each step of a drag.
  if (::IntersectRect(&meet, &ramp, &update)) PaintRamp(w, dc, g);
  // With min equal to max there is nothing to choose, and the control shows the bare ramp without
  // ticks or thumb.
  if (Word(w, kRampMax) == Word(w, kRampMin)) return;
  PaintTicks(w, dc, g);
  PaintThumb(w, dc, g);
}

// The parent has handled the message by the time this returns. Only the low 16 bits of value
// travel, so -1 arrives as 65535 and a parent using negative values has to sign-extend it; lParam
// tells it which control is speaking.
void SendScroll(HWND w, int code, int32_t value) {
  const UINT message = IsVertical(w) ? WM_VSCROLL : WM_HSCROLL;
  ::SendMessageA(::GetParent(w), message, MAKEWPARAM(code, static_cast<WORD>(value)), reinterpret_cast<LPARAM>(w));
}

// Sends nothing when the range is empty or the ramp has no length. Press, drag and release all use
// SB_THUMBTRACK, so the parent gets no separate code for the end of a drag.
void SendValueAt(HWND w, int x, int y) {
  const RampGeometry g = Geometry(w);
  int32_t value;
  if (RampValueAtPoint(g.ramp, g.vertical, Word(w, kRampMin), Word(w, kRampMax), x + g_grabOffset, y, &value)) {
    SendScroll(w, SB_THUMBTRACK, value);
  }
}

void OnPress(HWND w, UINT message, LPARAM lParam) {
  if (message == WM_LBUTTONDBLCLK) ::MessageBeep(0);
  ::SetCapture(w);
  ::SetFocus(w);
  // Cleared before anything is sent, or the offset of the previous drag would shift this one.
  g_grabOffset = 0;
  const int x = MouseX(lParam);
  const RampGeometry g = Geometry(w);
  if (!g.vertical && Word(w, kRampMax) != Word(w, kRampMin)) {
    const int32_t centre = ThumbCentre(w, g, Word(w, kRampPosition));
    // A press on the thumb must not make it jump: with the centre at 100, a press at 103 stores -3
    // and sends the value for 100. Elsewhere the offset stays 0 and the value is the one under the
    // pointer. Vertical ramps keep 0 throughout.
    if (x - centre < g_thumb.half && centre - x < g_thumb.half) g_grabOffset = centre - x;
  }
  SendValueAt(w, x, MouseY(lParam));
}

void OnKey(HWND w, WPARAM key, LPARAM lParam) {
  if (HandDialogKey(w, key, lParam)) return;
  switch (key) {
    // Key messages carry 0 as their value: the parent works out the new position from the code and
    // its own step sizes.
    case VK_PRIOR: SendScroll(w, SB_PAGEUP, 0); break;
    case VK_NEXT: SendScroll(w, SB_PAGEDOWN, 0); break;
    case VK_END: SendScroll(w, SB_BOTTOM, 0); break;
    case VK_HOME: SendScroll(w, SB_TOP, 0); break;
    case VK_UP:
    // Right shares a code with Up, not with Left. SB_LINEUP has the same value as SB_LINELEFT, so
    // a parent that reads these codes as a horizontal scroll bar's would see the directions
    // reversed.
    case VK_RIGHT: SendScroll(w, SB_LINEUP, 0); break;
    case VK_LEFT:
    case VK_DOWN: SendScroll(w, SB_LINEDOWN, 0); break;
    default: break;
  }
}

void OnCreate(HWND w) {
  SetWord(w, kRampMin, 0);
  SetWord(w, kRampMax, 100);
  SetWord(w, kRampPosition, 0);
  SetWord(w, kRampColorA, static_cast<int32_t>(RGB(0, 0, 0)));
  SetWord(w, kRampColorB, static_cast<int32_t>(RGB(255, 255, 255)));
  // A vertical control grows so that its ramp keeps the height it was created with: with half = 5,
  // a client 100 high moves up 5 and becomes 109, and the framed ramp fills rows 5 to 104, again
  // 100.
  if (!IsVertical(w)) return;
  RECT client;
  ::GetClientRect(w, &client);
  // Has to precede the MoveWindow below, which reads g_thumb.half.
  SetRampThumbMetrics(client.right - 1);
  // GetWindowRect answers in screen coordinates, while MoveWindow takes a child's place relative
  // to its parent.
  RECT window;
  ::GetWindowRect(w, &window);
  ::MapWindowPoints(nullptr, ::GetParent(w), reinterpret_cast<POINT*>(&window), 2);
  // Room for the thumb to overhang both ends.
  ::MoveWindow(w, window.left, window.top - g_thumb.half, client.right, client.bottom + 2 * g_thumb.half - 1, TRUE);
}

// True means the caller should give up: the public functions then return 0 or leave their outputs
// untouched, after a beep.
bool NullControl(HWND control) {
  if (control != nullptr) return false;
  ::MessageBeep(0);
  return true;
}

// One rectangle around both places, so the old thumb's ticks and the new thumb are repainted
// together.
RECT ThumbBand(const RampGeometry& g, int32_t fromCentre, int32_t toCentre) {
  RECT a = ThumbRect(g, fromCentre), b = ThumbRect(g, toCentre), u;
  ::UnionRect(&u, &a, &b);
  return u;
}

}  // namespace

int32_t SetRampThumbMetrics(int32_t extent) { return ComputeRampThumbMetrics(extent, &g_thumb); }

LRESULT CALLBACK RampSliderWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (HandlePaintMessage(window, message, wParam, [&](HDC dc, const RECT& update) { Paint(window, dc, update); })) {
    return 0;
  }
  switch (message) {
    case WM_CREATE: OnCreate(window); return 0;
    case WM_DESTROY:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_KEYUP: return 0;
    // Without this a dialog would use the arrow keys to move between controls and OnKey would not
    // see them.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_KEYDOWN: OnKey(window, wParam, lParam); return 0;
    // Alt combinations belong to the parent, for its menu or shortcuts, so it gets the focus first
    // and then the key.
    case WM_SYSKEYDOWN: {
      HWND parent = ::GetParent(window);
      ::SetFocus(parent);
      ::SendMessageA(parent, message, wParam, lParam);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: OnPress(window, message, lParam); return 0;
    case WM_MOUSEMOVE:
      // While captured, the pointer may leave the window; RampValueAtPoint then holds the value at
      // the nearer end.
      if (::GetCapture() == window) SendValueAt(window, MouseX(lParam), MouseY(lParam));
      return 0;
    case WM_LBUTTONUP:
      // A release counts only if the press was here. Capture is dropped before the last value goes
      // out, so the parent handles that message with the mouse already free.
      if (::GetCapture() == window) {
        ::ReleaseCapture();
        SendValueAt(window, MouseX(lParam), MouseY(lParam));
      }
      return 0;
    default: break;
  }
  return ::DefWindowProcA(window, message, wParam, lParam);
}

// The colours show only on a TwoColor ramp; other kinds store them without using them. The repaint
// waits for the next WM_PAINT, unlike a new range or position, which is painted at once.
void SetRampColors(HWND control, COLORREF colorA, COLORREF colorB, BOOL redraw) {
  if (NullControl(control)) return;
  SetWord(control, kRampColorA, static_cast<int32_t>(colorA));
  SetWord(control, kRampColorB, static_cast<int32_t>(colorB));
  if (redraw) ::InvalidateRect(control, nullptr, FALSE);
}

// The position is kept as it is, even outside the new range; bringing it back within the ends is
// left to the caller.
void SetRampRange(HWND control, int32_t min, int32_t max, BOOL redraw) {
  if (NullControl(control)) return;
  RampGeometry g = Geometry(control);
  // Has to be taken before the new ends are stored, because the centre is computed from them and
  // the old thumb must be erased where it was drawn.
  const int32_t oldCentre = ThumbCentre(control, g, Word(control, kRampPosition));
  SetWord(control, kRampMin, min);
  SetWord(control, kRampMax, max);
  if (!redraw) return;
  // The whole thumb band: the old thumb is erased first, as a new position does.
  const RECT old = ThumbRect(g, oldCentre);
  ::FillRect(WindowDC(control), &old, ::GetSysColorBrush(COLOR_BTNFACE));
  // New ends change the ticks as well as the thumb, so the whole strip is repainted. It starts one
  // past the ramp's edge, which keeps Paint from redrawing the ramp.
  RECT band = g.client;
  if (g.vertical) {
    band.left = g.edge + 1;
  } else {
    band.top = g.edge + 1;
  }
  ::InvalidateRect(control, &band, FALSE);
  ::UpdateWindow(control);
}

// Returns the previous position, and 0 for a null control. The value is stored without being
// checked against the range, and an unchanged one returns early, so repeated drag messages cause
// no flicker.
int32_t SetRampPosition(HWND control, int32_t position, BOOL redraw) {
  if (NullControl(control)) return 0;
  const int32_t old = Word(control, kRampPosition);
  if (position == old) return old;
  // Stored before UpdateWindow, which paints immediately and reads the position back from the
  // window.
  SetWord(control, kRampPosition, position);
  if (redraw) {
    const RampGeometry g = Geometry(control);
    const int32_t from = ThumbCentre(control, g, old), to = ThumbCentre(control, g, position);
    const RECT oldThumb = ThumbRect(g, from);
    ::FillRect(WindowDC(control), &oldThumb, ::GetSysColorBrush(COLOR_BTNFACE));
    const RECT band = ThumbBand(g, from, to);
    ::InvalidateRect(control, &band, FALSE);
    ::UpdateWindow(control);
  }
  return old;
}

// Either pointer may be null when the caller wants only the other end.
void GetRampRange(HWND control, int32_t* minOut, int32_t* maxOut) {
  if (NullControl(control)) return;
  if (minOut != nullptr) *minOut = Word(control, kRampMin);
  if (maxOut != nullptr) *maxOut = Word(control, kRampMax);
}

int32_t GetRampPosition(HWND control) {
  if (NullControl(control)) return 0;
  return Word(control, kRampPosition);
}

ATOM RegisterRampSliderClass(HINSTANCE instance) {
  WNDCLASSA wc{};
  // Ramp, ticks and thumb all scale with the client area, so a change of size has to repaint
  // everything.
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = RampSliderWndProc;
  // Reserves the five 32-bit words that Word and SetWord address; a new field needs
  // kRampExtraBytes raised too.
  wc.cbWndExtra = kRampExtraBytes;
  wc.hInstance = instance;
  wc.hCursor = ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
  // A class background may be a system colour index plus one in place of a brush handle.
  wc.hbrBackground =
      reinterpret_cast<HBRUSH>(static_cast<INT_PTR>((UseThreeDLook() ? COLOR_BTNFACE : COLOR_WINDOW) + 1));
  wc.lpszClassName = kRampSliderClassName;
  return ::RegisterClassA(&wc);
}

void UnregisterRampSliderClass(HINSTANCE instance) {
  ::UnregisterClassA(kRampSliderClassName, instance);
  // Frees the shared bitmap; if the class is registered again, the next thumb painted reloads it.
  g_thumbSprite.Reset();
}
