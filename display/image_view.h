// The image-view control: a pixmap in a sunken frame, drawn with the RenderParams it was
// given, panned by dragging, zoomed by clicking along a ladder of steps, or picked from. It
// tells its parent one second after the last zoom or pan. Dialogs drive it through the
// functions below, which do nothing and give 0 for a missing control.
#pragma once

#include <windows.h>

#include <cstdint>

#include "display/image_view_logic.h"
#include "raster/int_rect.h"

struct GraphicsState;
struct Pixmap;
struct RenderParams;

constexpr char kImageViewClassName[] = "RelievoImageView";

// Window style bits (low word).
constexpr DWORD kViewStartPanning = 0x1;
constexpr DWORD kViewFitImage = 0x2;
constexpr DWORD kViewZoomLabel = 0x8;

// Interaction modes.
enum PreviewMode : int32_t { PreviewPassive = 0, PreviewPanZoom = 1, PreviewZoomOnly = 2, PreviewPick = 3 };

constexpr WORD kViewChangeNotice = 1;
constexpr UINT kViewColorPicked = 1034;
constexpr UINT_PTR kViewNoticeTimer = 1;
constexpr UINT kViewNoticeDelay = 1000;

struct PreviewState {
  Pixmap* pixmap;
  GraphicsState* state;
  const RenderParams* renderParams;
  int32_t lastX, lastY;
  HCURSOR panCursor, zoomCursor, pickCursor;
  int32_t dragging;
  int32_t noticePending;
  int32_t pendingAtPress;
  int32_t mode;
  int32_t buttonDown;
  int32_t labelShown;  // 1 while the zoom label is drawn in the window
};

// The colour-picked notice: the header, then the picked colour.
struct ViewColorNotice {
  NMHDR header;
  uint8_t color[12];
};
static_assert(sizeof(NMHDR) == 12 && sizeof(ViewColorNotice) == 24);

LRESULT CALLBACK PreviewWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Use-counted: the first call registers. The new count, or 0 when registration failed.
int RegisterPreviewClass(HINSTANCE instance);
// Unregisters when the count falls to 0 (the unregistration's result), else 1.
int UnregisterPreviewClass(HINSTANCE instance);

int32_t SetDlgPreviewImage(HWND dialog, int id, Pixmap* pixmap, const RenderParams* renderParams);
Pixmap* GetDlgPreviewImage(HWND dialog, int id);
int32_t RenderDlgPreviewOnce(HWND dialog, int id, const Pixmap* pixmap, int32_t fit);
int32_t CancelDlgPreviewRefresh(HWND dialog, int id);
int32_t GetDlgPreviewVisibleImageRect(HWND dialog, int id, IntRect* rectOut);
int32_t GetDlgPreviewVisibleRect(HWND dialog, int id, IntRect* rectOut);
int32_t IsDlgPreviewMagnified(HWND dialog, int id);
void CopyPreviewView(HWND dstControl, HWND srcControl);
PreviewState* SetPreviewMode(HWND control, int32_t mode);
