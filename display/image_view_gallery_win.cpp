/*
 * Paints a small artificial landscape, shows it in three image-view controls side by side and
 * reads the result back from the screen. RenderImageViewGallery owns the sheet window and the
 * scene, and DrawSheet fills the sheet, shows it, zooms the last view by simulated clicks and only
 * then copies the pixels. All views share one scene and one set of display parameters, which have
 * to outlive the sheet. The image-view class must already be registered, or creating the views
 * fails.
 */
#include "display/image_view_gallery_win.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>

#include "display/image_view.h"
#include "raster/graphics_state.h"
#include "raster/pixmap.h"
#include "services/module_instance.h"

namespace {

struct Rgb {
  int32_t r, g, b;
};

// a toward b by t / n, t limited to 0..n.
Rgb Mix(Rgb a, Rgb b, int32_t t, int32_t n) {
  // An empty range counts as fully at b and avoids the division by zero. Halfway from 40 to 245
  // gives 40 + 205 / 2 = 142.
  if (n <= 0) return b;
  t = std::clamp(t, 0, n);
  return {a.r + (b.r - a.r) * t / n, a.g + (b.g - a.g) * t / n, a.b + (b.b - a.b) * t / n};
}

// Pixel (x, y) has its centre inside the disc, in doubled coordinates to stay in integers.
bool InDisc(int32_t x, int32_t y, int32_t cx, int32_t cy, int32_t radius) {
  // The disc is centred on the corner between pixels, so radius 1 covers a block of 2 x 2: offsets
  // -1 and 0 both give 1 + 1 <= 4, while offset 1 gives at least 9 + 1.
  const int32_t dx = 2 * (x - cx) + 1, dy = 2 * (y - cy) + 1;
  return dx * dx + dy * dy <= 4 * radius * radius;
}

// A parabolic hump of height at cx, halfWidth to either side.
int32_t Hump(int32_t x, int32_t cx, int32_t halfWidth, int32_t height) {
  const int32_t d = x - cx;
  if (halfWidth <= 0 || std::abs(d) >= halfWidth) return 0;
  // With height 8 and halfWidth 10, a point 5 away from the centre is 8 - 8 * 25 / 100 = 6 high.
  return height - height * d * d / (halfWidth * halfWidth);
}

// Layers are painted from back to front, each overwriting c, so the order of the tests decides
// what covers what. Here y counts from the top.
Rgb SceneColor(int32_t x, int32_t y, int32_t w, int32_t h, const SceneBox& checker) {
  const int32_t horizon = h * 3 / 5;
  Rgb c = Mix({40, 70, 150}, {245, 205, 160}, y, horizon);
  if (InDisc(x, y, w * 3 / 4, h * 3 / 10, std::max(2, h / 7))) c = {255, 232, 130};
  // Taking the larger of the two humps merges both hills into one outline. Heights are subtracted
  // because y grows downward.
  const int32_t farTop = horizon - std::max(Hump(x, w / 4, w / 3, h / 6), Hump(x, w * 4 / 5, w / 4, h / 9));
  if (y >= farTop) c = Mix({90, 120, 150}, {150, 165, 170}, y - farTop, h / 5);
  const int32_t nearTop = horizon + h / 20 - Hump(x, w * 3 / 5, w / 2, h / 12);
  if (y >= nearTop) {
    c = Mix({60, 125, 60}, {120, 160, 60}, y - nearTop, h - nearTop);
    // One row in four is darkened, and the pattern moves up by a row every eight columns, which
    // makes the lines slant.
    if ((y + x / 8) % 4 == 0) c = Mix(c, {30, 70, 36}, 1, 2);  // furrows
  }
  const int32_t red = std::max(3, h / 9), teal = std::max(2, h / 14);
  const int32_t redX = w * 7 / 20, redY = h / 4;
  // The second disc is one pixel smaller, leaving a dark rim around the red.
  if (InDisc(x, y, redX, redY, red)) c = InDisc(x, y, redX, redY, red - 1) ? Rgb{220, 70, 50} : Rgb{120, 30, 25};
  if (InDisc(x, y, w / 2, h * 2 / 5, teal)) c = {40, 160, 170};
  // The range reaches one pixel beyond the box on each side for the yellow frame; right and bottom
  // are exclusive, so they already lie outside. The squares within are single pixels.
  if (x >= checker.left - 1 && x <= checker.right && y >= checker.top - 1 && y <= checker.bottom) {
    const bool inside = x >= checker.left && x < checker.right && y >= checker.top && y < checker.bottom;
    c = !inside ? Rgb{250, 210, 40} : ((x + y) & 1) ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
  }
  return c;
}

constexpr int32_t kMargin = 8;
constexpr int32_t kLabelHeight = 16;
constexpr int32_t kViewWidth = 160, kViewHeight = 126;  // inner area 154 x 120
constexpr int kFrame = 3;
constexpr char kSheetClassName[] = "RelievoViewGallerySheet";

struct SheetView {
  const char* area;
  const char* label;
  DWORD style;
};
// The order must match kViews, since the same number picks the table row, the column on the sheet
// and the control id.
enum { kFitted, kActual, kMagnified, kViewCount };
const SheetView kViews[kViewCount] = {
    {"fitted", "Fitted", kViewFitImage | kViewZoomLabel},
    {"actual", "1:1", kViewZoomLabel},
    {"magnified", "Magnified", kViewStartPanning | kViewZoomLabel},
};
constexpr int kFirstViewId = 401;

LPARAM Packed(IntPoint p) { return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)); }

// A left click on the window point where image point (x, y-up) is shown.
void ClickImagePoint(HWND view, const GraphicsState* state, IntPoint image) {
  // The point is mapped anew for each click, because every zoom changes where the image point
  // appears in the window.
  IntPoint device;
  MapImagePointToDevice(&device, state, &image);
  SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, Packed(device));
  SendMessageA(view, WM_LBUTTONUP, 0, Packed(device));
}

// Zooms the view in along its ladder, each click on the checker board's upper right corner:
// the view then shows the image's top, and its label stands over the dark sky.
bool Magnify(HWND view, const Pixmap* scene) {
  const PreviewState* s = SetPreviewMode(view, PreviewPanZoom);
  if (!s || !s->state) return false;
  const SceneBox box = GallerySceneChecker(scene->width, scene->height);
  // The box counts rows from the top but image points count upward, so the top edge becomes height
  // - top.
  const IntPoint corner{box.right, scene->height - box.top};
  int32_t xn = 1, yn = 1, xd = 1, yd = 1;
  // The scale is read back after each click, and the limit of eight ends the loop if the ladder
  // never reaches the wanted factor.
  for (int click = 0; click < 8 && xn != kViewGalleryMagnification * xd; ++click) {
    ClickImagePoint(view, s->state, corner);
    GetScale(s->state, &xn, &yn, &xd, &yd);
  }
  return xn == kViewGalleryMagnification * xd;
}

bool RegisterSheetClass() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = static_cast<HINSTANCE>(g_ClassInstance);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kSheetClassName;
  // A class left over from an earlier call is good enough.
  return RegisterClassA(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

bool DrawSheet(HWND sheet, Pixmap* scene, const RenderParams* display, GalleryPicture& picture) {
  HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  HINSTANCE instance = static_cast<HINSTANCE>(g_ClassInstance);
  for (int i = 0; i < kViewCount; ++i) {
    const int x = kMargin + i * (kViewWidth + kMargin);
    HWND label = CreateWindowExA(0, "STATIC", kViews[i].label, WS_CHILD | WS_VISIBLE | SS_LEFT, x, kMargin, kViewWidth,
                                 kLabelHeight, sheet, nullptr, instance, nullptr);
    if (label) SendMessageA(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    HWND view = CreateWindowExA(0, kImageViewClassName, "", WS_CHILD | WS_VISIBLE | kViews[i].style, x,
                                kMargin + kLabelHeight, kViewWidth, kViewHeight, sheet,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstViewId + i)), instance, nullptr);
    if (!view || !SetDlgPreviewImage(sheet, kFirstViewId + i, scene, display)) return false;
  }
  // The sheet is shown only once its children exist, and on top, because the picture is copied
  // from the screen and a window above it would be copied instead.
  SetWindowPos(sheet, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  UpdateWindow(sheet);
  if (!Magnify(GetDlgItem(sheet, kFirstViewId + kMagnified), scene)) return false;
  // The clicks have changed the third view, so the sheet has to settle before it is copied.
  SettleWindow(sheet);
  if (!CopyClientFromScreen(sheet, picture)) return false;
  for (int i = 0; i < kViewCount; ++i)
    picture.areas.push_back({kViews[i].area, ChildClientArea(sheet, GetDlgItem(sheet, kFirstViewId + i), kFrame)});
  return true;
}

}  // namespace

SceneBox GallerySceneChecker(int32_t width, int32_t height) {
  // Below the zoom labels, which stand at the image's upper left corner.
  const int32_t side = std::max(4, width / 6), left = width / 16, top = height / 5;
  // A scene of 160 x 100 gives side 26 and the box from (10, 20) to (36, 46).
  return {left, top, left + side, top + side};
}

Pixmap* NewGalleryScene(int32_t width, int32_t height) {
  Pixmap* scene = NewPixmap(PixelBgr24, width, height, 0, 0);
  if (!scene) return nullptr;
  const SceneBox checker = GallerySceneChecker(width, height);
  for (int32_t y = 0; y < height; ++y) {
    // Rows are stored bottom first.
    uint8_t* row = scene->pixels + static_cast<ptrdiff_t>(height - 1 - y) * scene->rowBytes;
    for (int32_t x = 0; x < width; ++x) {
      const Rgb c = SceneColor(x, y, width, height, checker);
      row[3 * x] = static_cast<uint8_t>(c.b);
      row[3 * x + 1] = static_cast<uint8_t>(c.g);
      row[3 * x + 2] = static_cast<uint8_t>(c.r);
    }
  }
  return scene;
}

RenderParams GalleryDisplay() {
  RenderParams display{};
  // The remaining parameters stay zero from the initialiser.
  display.displayBits = 32;
  std::copy(kGalleryBackground, kGalleryBackground + 3, display.background);
  return display;
}

bool RenderImageViewGallery(GalleryPicture& picture) {
  picture = GalleryPicture{};
  if (!RegisterSheetClass()) return false;
  Pixmap* scene = NewGalleryScene(kViewGallerySceneWidth, kViewGallerySceneHeight);
  const RenderParams display = GalleryDisplay();
  // Three views give 8 + 3 * 168 = 512 across, and the height is 8 + 16 + 126 + 8 = 158.
  const int width = kMargin + kViewCount * (kViewWidth + kMargin);
  const int height = kMargin + kLabelHeight + kViewHeight + kMargin;
  HWND sheet = scene ? CreateWindowExA(0, kSheetClassName, "", WS_POPUP, 0, 0, width, height, nullptr, nullptr,
                                       static_cast<HINSTANCE>(g_ClassInstance), nullptr)
                     : nullptr;
  const bool ok = sheet && DrawSheet(sheet, scene, &display, picture);
  // The window goes first: its class cannot be unregistered while it exists, and its views refer
  // to the scene until they are destroyed.
  if (sheet) DestroyWindow(sheet);
  UnregisterClassA(kSheetClassName, static_cast<HINSTANCE>(g_ClassInstance));
  DisposePixmap(scene);
  return ok;
}
