// The direction view: a trackball control on a raised disc. A drag lifts the pointer's press
// and current points onto the unit sphere and turns it by the rotation between them; Ctrl snaps
// to principal directions and great circles in 15 degree steps. The view draws the drag's arc
// off-screen and tells its parent when a drag starts (513), moves (512) and ends (514).
#pragma once

#include <windows.h>

#include <cstdint>

#include "controls/lights.h"
#include "controls/trackball.h"
#include "display/offscreen_dc.h"
#include "framework/gdi.h"
#include "framework/wnd.h"

extern const char kDirectionViewClassName[];
constexpr uint32_t kDirectionTurnCursorId = 20529;
constexpr uint32_t kDirectionBallCursorId = 20530;
constexpr int kDirectionDragMoved = 512, kDirectionDragStarted = 513, kDirectionDragEnded = 514;
constexpr COLORREF kDefaultArcColor = 0x00FFFF;

// A scene canvas over a device context.
class DcSceneCanvas : public SceneCanvas {
 public:
  explicit DcSceneCanvas(HDC dc) : dc_(dc) {}
  void BeginShapes() override;
  void EndShapes() override;
  void SolidPolygon(const ScreenPoint* points, int count, SceneColor color) override;
  void Polyline(const ScreenPoint* points, int count) override;

 private:
  HDC dc_;
  HGDIOBJ savedPen_ = nullptr;
};

class CDirectionView : public CWnd {
  DECLARE_RUNTIME_CLASS(CDirectionView)
 public:
  CDirectionView();
  ~CDirectionView() override;

  ScreenMapping mapping;
  COffscreenDC offscreen;
  int32_t enabled = 0;
  int32_t dragging = 0;
  TrackballDrag drag;  // constrained, planeIndex, snapIndex, start, current, rotation

  virtual COLORREF GetArcColor() { return kDefaultArcColor; }
  virtual void OnDragStart(const Vec3& start) {}
  virtual void OnDragMove(const Quaternion& rotation) {}
  virtual void OnDragEnd(const Vec3& current, const Quaternion& rotation) {}
  virtual void DrawContents(CDC* dc, const ScreenMapping& onto) {}

  void DrawBackground();
  void DrawDragFeedback();

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override { delete this; }
  void OnPaint();
  void OnPrintClient(HDC dc);
  void PaintInto(CDC& dc);
  void OnLButtonDown(UINT flags, POINT point);
  // Notices reach the parent as WM_COMMAND (code, the view's id).
  void Notify(int code);

 private:
  void ContinueDrag(UINT flags, POINT point);
  void FinishDrag(bool update, UINT flags, POINT point);
  void AbandonDrag();
  CClientDC* dragDC_ = nullptr;
};

ATOM RegisterDirectionViewClass();
int RegisterDirectionViewControl(HINSTANCE instance);
void UnregisterDirectionViewClass();
LRESULT CALLBACK DirectionViewWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The view object of a direction view window (null for other windows).
CDirectionView* GetDirectionView(HWND window);
