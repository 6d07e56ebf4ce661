#include "controls/direction_view.h"

#include <new>

#include "controls/control_window_win.h"
#include "controls/direction_panel.h"
#include "controls/shared_gdi_set.h"
#include "framework/handle.h"
#include "services/module_instance.h"

const char kDirectionViewClassName[] = "RelievoDirectionView";

IMPLEMENT_RUNTIME_CLASS(CDirectionView, CWnd)

namespace {

// LoadCursorA gives a shared cursor, so callers neither keep nor destroy the handle.
HCURSOR ModuleCursor(uint32_t id) { return ::LoadCursorA(g_ModuleInstance, MAKEINTRESOURCEA(id)); }

// The caller checks count against its array first; nothing here limits it.
void ToPoints(const ScreenPoint* in, int count, POINT* out) {
  for (int i = 0; i < count; ++i) out[i] = {in[i].x, in[i].y};
}

// Child windows of a view (the panel's buttons and fields) keep their pixels: the view's class
// draws through its parent's clipping, which does not leave them out.
void ExcludeVisibleChildren(HWND view, HDC dc) {
  for (HWND child = ::GetWindow(view, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (!::IsWindowVisible(child)) continue;
    // GetWindowRect answers in screen coordinates, while the clip region needs the view's client
    // coordinates, hence the mapping of both corners.
    RECT r;
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(nullptr, view, reinterpret_cast<POINT*>(&r), 2);
    ::ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
  }
}

}  // namespace

// The null pen keeps outlines off the filled polygons. Polyline draws with the DC's current pen,
// so a line drawn before EndShapes would not show.
void DcSceneCanvas::BeginShapes() { savedPen_ = ::SelectObject(dc_, ::GetStockObject(NULL_PEN)); }

void DcSceneCanvas::EndShapes() {
  if (savedPen_ != nullptr) ::SelectObject(dc_, savedPen_);
  savedPen_ = nullptr;
}

void DcSceneCanvas::SolidPolygon(const ScreenPoint* points, int count, SceneColor color) {
  POINT p[kMaxPolygonPoints];
  if (count > kMaxPolygonPoints) return;
  ToPoints(points, count, p);
  const OwnedBrush brush(::CreateSolidBrush(color));
  const SelectedObject selected(dc_, brush);
  ::Polygon(dc_, p, count);
}

void DcSceneCanvas::Polyline(const ScreenPoint* points, int count) {
  // A chain of n segments has n + 1 points.
  POINT p[kMaxArcSegments + 1];
  if (count > kMaxArcSegments + 1) return;
  ToPoints(points, count, p);
  ::Polyline(dc_, p, count);
}

CDirectionView::CDirectionView() { g_SharedGdiSet.Acquire(); }

CDirectionView::~CDirectionView() {
  // Does nothing when the drag has already ended, so it can follow the same call made for
  // WM_DESTROY.
  AbandonDrag();
  g_SharedGdiSet.Release();
}

// SendMessageA returns only after the parent has handled the notice, so callers send it as their
// last step.
void CDirectionView::Notify(int code) {
  ::SendMessageA(GetParent(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), code), reinterpret_cast<LPARAM>(m_hWnd));
}

// Composes into the surface without showing it: the surface must be open, and the caller copies it
// to the target.
void CDirectionView::DrawBackground() {
  RECT client;
  GetClientRect(&client);
  HGDIOBJ pen = offscreen.SelectStockObject(NULL_PEN);
  HGDIOBJ brush = offscreen.SelectStockObject(NULL_BRUSH);
  offscreen.FillRect(&client, &g_SharedGdiSet.faceBrush);
  const int32_t w = client.right, h = client.bottom;
  const int32_t r = DiscRadius(w, h);
  // With a 100 by 90 client and r = 40, x0 is 8, y0 is 3 and size is 82. The highlight disc spans
  // x 8 to 90, the shadow 12 to 94 and the face 10 to 92, which leaves a 2 pixel rim of light at
  // the upper left and of shadow at the lower right.
  const int32_t x0 = w / 2 - r - 2, y0 = h / 2 - r - 2, size = 2 * r + 2;
  // A disc lit from the upper left: highlight, shadow, then the face over both.
  const struct {
    CBrush* brush;
    int32_t dx;
  } discs[] = {{&g_SharedGdiSet.highlightBrush, 0}, {&g_SharedGdiSet.shadowBrush, 4}, {&g_SharedGdiSet.faceBrush, 2}};
  for (const auto& d : discs) {
    offscreen.SelectObject(d.brush);
    offscreen.Ellipse(x0 + d.dx, y0 + d.dx, x0 + d.dx + size, y0 + d.dx + size);
  }
  // The hook starts with the null pen and the face brush selected, so an override that draws lines
  // must select a pen.
  DrawContents(&offscreen, mapping);
  offscreen.SelectObject(brush);
  offscreen.SelectObject(pen);
}

void CDirectionView::DrawDragFeedback() {
  HGDIOBJ pen = offscreen.SelectStockObject(NULL_PEN);
  HGDIOBJ brush = offscreen.SelectStockObject(NULL_BRUSH);
  DrawBackground();
  const COLORREF c = GetArcColor();
  CPen arcPen(PS_SOLID, 2, c);
  // The mask drops the bit that the shift moves in from the byte above: 0x00FFFF becomes 0x007FFF,
  // then 0x007F7F.
  CPen planePen(PS_SOLID, 0, (c >> 1) & 0x7F7F7F);  // each byte halved
  DcSceneCanvas canvas(offscreen.GetSafeHdc());
  if (drag.constrained) {
    offscreen.SelectObject(&planePen);
    DrawPlaneCircle(canvas, mapping, kPlaneNormals[drag.planeIndex]);
  }
  offscreen.SelectObject(&arcPen);
  DrawDragArc(canvas, mapping, drag);
  // Takes the local pens out of the DC before their destructors run, since GDI does not delete a
  // pen that is still selected.
  offscreen.SelectObject(brush);
  offscreen.SelectObject(pen);
  offscreen.CopyToTarget();
}

void CDirectionView::OnLButtonDown(UINT flags, POINT point) {
  CClientDC* dc = new (std::nothrow) CClientDC(this);
  if (dc == nullptr) return;
  if (dc->GetSafeHdc() == nullptr) {
    delete dc;
    return;
  }
  ExcludeVisibleChildren(m_hWnd, dc->GetSafeHdc());
  g_SharedGdiSet.RefreshColors();
  RECT client;
  GetClientRect(&client);
  if (dragging || !offscreen.Begin(dc, client)) {
    delete dc;
    return;
  }
  dragDC_ = dc;
  SetCapture();
  dragging = 1;
  // The keyboard too (from a child as well), so Ctrl pressed during the drag reaches the view.
  if (::GetFocus() != m_hWnd) SetFocus();
  ::SetCursor(ModuleCursor(kDirectionTurnCursorId));
  const ScreenPoint p{point.x, point.y};
  StartDrag(drag, mapping, (flags & MK_CONTROL) != 0, p);
  UpdateDrag(drag, mapping, (flags & MK_CONTROL) != 0, p);
  OnDragStart(drag.start);
  DrawDragFeedback();
  Notify(kDirectionDragStarted);
}

void CDirectionView::ContinueDrag(UINT flags, POINT point) {
  UpdateDrag(drag, mapping, (flags & MK_CONTROL) != 0, {point.x, point.y});
  OnDragMove(drag.rotation);
  DrawDragFeedback();
  Notify(kDirectionDragMoved);
}

// The caller passes update as false when it has no usable mouse position; the drag then ends at
// its last point.
void CDirectionView::FinishDrag(bool update, UINT flags, POINT point) {
  if (update) UpdateDrag(drag, mapping, (flags & MK_CONTROL) != 0, {point.x, point.y});
  // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED straight back to this window.
  // With the flag still set, that message would finish the drag a second time.
  dragging = 0;
  OnDragEnd(drag.current, drag.rotation);
  DrawBackground();
  offscreen.CopyToTarget();
  offscreen.End();
  delete dragDC_;
  dragDC_ = nullptr;
  ::SetCursor(ModuleCursor(kDirectionBallCursorId));
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  Notify(kDirectionDragEnded);
}

// Ends a drag without hook, redraw or notice, for a view that is going away.
void CDirectionView::AbandonDrag() {
  if (!dragging) return;
  dragging = 0;
  offscreen.End();
  delete dragDC_;
  dragDC_ = nullptr;
  // GetCapture answers null when no window has the mouse, which would match a view without a
  // window; hence the null test.
  if (m_hWnd != nullptr && ::GetCapture() == m_hWnd) ::ReleaseCapture();
}

namespace {
// A CDC over a DC someone else owns: given back, not deleted.
class BorrowedDC : public CDC {
 public:
  explicit BorrowedDC(HDC dc) { Attach(dc); }
  ~BorrowedDC() override { Detach(); }
};
}  // namespace

void CDirectionView::PaintInto(CDC& dc) {
  RECT client;
  GetClientRect(&client);
  if (dragging) {
    // The drag owns the surface: show what it composed.
    ::BitBlt(dc.GetSafeHdc(), 0, 0, client.right, client.bottom, offscreen.GetSafeHdc(), 0, 0, SRCCOPY);
    return;
  }
  if (!offscreen.Begin(&dc, client)) return;
  DrawBackground();
  offscreen.CopyToTarget();
  offscreen.End();
}

void CDirectionView::OnPrintClient(HDC dc) {
  g_SharedGdiSet.RefreshColors();
  BorrowedDC target(dc);
  PaintInto(target);
}

void CDirectionView::OnPaint() {
  // BeginPaint, called by the constructor, validates the update region; without it Windows would
  // keep sending WM_PAINT.
  CPaintDC dc(this);
  if (dc.GetSafeHdc() == nullptr) return;
  g_SharedGdiSet.RefreshColors();
  RECT client;
  GetClientRect(&client);
  ExcludeVisibleChildren(m_hWnd, dc.GetSafeHdc());
  PaintInto(dc);
}

LRESULT CDirectionView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const POINT point{MouseX(lParam), MouseY(lParam)};
  switch (message) {
    case WM_LBUTTONDOWN: OnLButtonDown(static_cast<UINT>(wParam), point); return Default();
    case WM_MOUSEMOVE:
      if (dragging) ContinueDrag(static_cast<UINT>(wParam), point);
      return Default();
    case WM_KEYDOWN:
    case WM_KEYUP:
      // Ctrl pressed (not a repeat) or released during a drag constrains or frees it at once.
      if (dragging && wParam == VK_CONTROL && (message == WM_KEYUP || !(lParam & (1 << 30)))) {
        // A key message has no mouse position in lParam, so the cursor is asked for. The Ctrl
        // state comes from the key message itself.
        POINT cursor;
        ::GetCursorPos(&cursor);
        ScreenToClient(&cursor);
        ContinueDrag(message == WM_KEYDOWN ? MK_CONTROL : 0, cursor);
      }
      return Default();
    case WM_LBUTTONUP:
      if (dragging) FinishDrag(true, static_cast<UINT>(wParam), point);
      return Default();
    // lParam is the window gaining the capture here, so point holds no position and is not used
    // for an update.
    case WM_CAPTURECHANGED:
      // Another window took the mouse: the drag ends where it last was.
      if (dragging && reinterpret_cast<HWND>(lParam) != m_hWnd) FinishDrag(false, 0, point);
      return Default();
    case WM_DESTROY: AbandonDrag(); return Default();
    case WM_SIZE: {
      const LRESULT result = Default();
      mapping = MappingForClient(static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam)));
      return result;
    }
    case WM_PAINT: OnPaint(); return 0;
    case WM_PRINTCLIENT:  // pictures of the view
      OnPrintClient(reinterpret_cast<HDC>(wParam));
      return 0;
    // DrawBackground fills the whole client area, so a separate erase would only flicker.
    case WM_ERASEBKGND: return 1;
    case WM_ENABLE: {
      const LRESULT result = Default();
      // Set before the redraw, which paints at once and may run hooks that read it.
      enabled = wParam != 0;
      RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
      return result;
    }
    // Windows does not send this while the mouse is captured, so the turning cursor stays for the
    // whole drag. Child windows are left to the default handling.
    case WM_SETCURSOR:
      if (reinterpret_cast<HWND>(wParam) == m_hWnd) {
        ::SetCursor(ModuleCursor(kDirectionBallCursorId));
        return 1;
      }
      return Default();
    default: return Default();
  }
}

LRESULT CALLBACK DirectionViewWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages before WM_NCCREATE (WM_GETMINMAXINFO for a sizing frame) carry no CREATESTRUCT.
  if (message != WM_NCCREATE) return ::DefWindowProcA(window, message, wParam, lParam);
  const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
  // The WS_CLIPCHILDREN style alone decides whether the window becomes a panel or a plain view.
  CDirectionView* view =
      (cs->style & WS_CLIPCHILDREN) ? new (std::nothrow) CDirectionPanelView : new (std::nothrow) CDirectionView;
  if (view == nullptr) return FALSE;
  // After this, messages go to the framework's procedure. WM_NCCREATE has already arrived here, so
  // it is passed on by hand below. FALSE makes the window's creation fail.
  if (!view->SubclassWindow(window, &::DefWindowProcA)) {
    delete view;
    return FALSE;
  }
  return CWnd::FrameworkWndProc(window, message, wParam, lParam);
}

CDirectionView* GetDirectionView(HWND window) {
  CWnd* wnd = CWnd::FromHandlePermanent(window);
  return wnd != nullptr && wnd->IsKindOf(RUNTIME_CLASS(CDirectionView)) ? static_cast<CDirectionView*>(wnd) : nullptr;
}

ATOM RegisterDirectionViewClass() {
  WNDCLASSEXA existing{};
  existing.cbSize = sizeof existing;
  if (const ATOM atom = static_cast<ATOM>(::GetClassInfoExA(g_ModuleInstance, kDirectionViewClassName, &existing))) {
    // A repeated registration succeeds with the existing class, but a class of this name with
    // another window procedure counts as failure.
    return existing.lpfnWndProc == DirectionViewWndProc ? atom : 0;
  }
  WNDCLASSA wc{};
  // The disc is centred and scaled to the client area, so a change of width or height must repaint
  // all of it.
  wc.style = CS_PARENTDC | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = DirectionViewWndProc;
  wc.hInstance = g_ModuleInstance;
  wc.lpszClassName = kDirectionViewClassName;
  return ::RegisterClassA(&wc);
}

int RegisterDirectionViewControl(HINSTANCE) { return RegisterDirectionViewClass() != 0; }

void UnregisterDirectionViewClass() { ::UnregisterClassA(kDirectionViewClassName, g_ModuleInstance); }
