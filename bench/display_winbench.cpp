// The drawing code's speed where it runs: a 1024 x 768 view of a 4000 x 3000 BGR pixmap (the
// benches' scene) drawn into a 32-bit window at 1:1, 1:4 and 4:1 through DrawPixmapInWindow,
// tile by tile, set against one SetDIBitsToDevice of a ready 32-bit DIB of the view's size,
// the fastest a picture reaches the window. Each run ends with the pixels in the window; the
// best of the runs (and the median), in milliseconds per view and as the share of the
// limit's speed.
//
//   display_winbench [RUNS]     (a Windows program: bench/display_winbench.sh runs it under Wine)
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/bench_scene.h"
#include "display/display_renderer.h"
#include "display/view_geometry.h"
#include "raster/graphics_state.h"
#include "raster/pixmap.h"

namespace {

constexpr int kImageW = 4000, kImageH = 3000;
constexpr int kViewW = 1024, kViewH = 768;

double NowMs() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    ::QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER t;
  ::QueryPerformanceCounter(&t);
  return 1000.0 * static_cast<double>(t.QuadPart) / static_cast<double>(frequency.QuadPart);
}

struct Timing {
  double best, median;
};

// Each run ends with the pixels in the window: the batch flushed and a pixel read back
// through the device, the same for the limit and the drawing.
template <class F>
Timing TimeRuns(int runs, HDC dc, F&& draw) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    const double t0 = NowMs();
    draw();
    ::GdiFlush();
    ::GetPixel(dc, kViewW - 1, kViewH - 1);
    ms.push_back(NowMs() - t0);
  }
  std::sort(ms.begin(), ms.end());
  return {ms.front(), ms[ms.size() / 2]};
}

HWND MakeWindow() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = ::DefWindowProcA;
  wc.hInstance = ::GetModuleHandleA(nullptr);
  wc.lpszClassName = "RelievoDisplayBench";
  ::RegisterClassA(&wc);
  HWND window = ::CreateWindowExA(0, wc.lpszClassName, "display bench", WS_POPUP | WS_VISIBLE, 0, 0, kViewW, kViewH,
                                  nullptr, nullptr, wc.hInstance, nullptr);
  if (window) ::UpdateWindow(window);
  return window;
}

// A view at n:d on both axes (y turned over) whose top-left window pixel shows the image
// point (left, top), counted from the image's top row.
struct View {
  GraphicsState* state = NewGraphicsState();
  ViewGeometry geometry{};
  View(const Pixmap* pixmap, int32_t n, int32_t d, int32_t left, int32_t top) {
    SetScale(state, n, n, d, -d);
    IntPoint old, device{0, 0}, image{left, pixmap->height - 1 - top};
    SetDeviceOrigin(&old, state, &device);
    SetImageOrigin(&old, state, &image);
    IntRect bounds;
    GetPixmapBounds(&bounds, pixmap);
    BuildViewGeometry(state, &geometry, &bounds, 0, 0);
  }
  ~View() { DisposeGraphicsState(state); }
  View(const View&) = delete;
};

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  Pixmap* image = NewPixmap(PixelBgr24, kImageW, kImageH, 0, 0);
  HWND window = MakeWindow();
  HDC dc = window ? ::GetDC(window) : nullptr;
  if (!image || !dc) {
    std::fprintf(stderr, "display_winbench: no image or no window\n");
    return 1;
  }
  // The scene's top row is the pixmap's last stored row.
  std::vector<uint8_t> scene(static_cast<size_t>(image->rowBytes) * kImageH);
  bench::FillScene(scene.data(), kImageW, kImageH, image->rowBytes);
  for (int y = 0; y < kImageH; ++y)
    std::copy_n(&scene[static_cast<size_t>(y) * image->rowBytes], image->rowBytes,
                image->pixels + static_cast<ptrdiff_t>(kImageH - 1 - y) * image->rowBytes);
  scene.clear();

  // The limit: the view's pixels ready as a 32-bit DIB, put into the window in one call.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = kViewW;
  info.bmiHeader.biHeight = kViewH;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  std::vector<uint32_t> ready(static_cast<size_t>(kViewW) * kViewH);
  for (int y = 0; y < kViewH; ++y)
    for (int x = 0; x < kViewW; ++x) {
      const uint8_t* p = image->pixels + static_cast<ptrdiff_t>(y) * image->rowBytes + 3 * x;
      ready[static_cast<size_t>(y) * kViewW + x] = uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
  const Timing limitTime = TimeRuns(runs, dc, [&] {
    ::SetDIBitsToDevice(dc, 0, 0, kViewW, kViewH, 0, 0, 0, kViewH, ready.data(), &info, DIB_RGB_COLORS);
  });
  const double limit = limitTime.best;

  RenderParams params{};
  params.displayBits = 32;
  params.background[0] = params.background[1] = params.background[2] = 128;
  std::printf(
      "display drawing under Wine, %d x %d view of a %d x %d BGR pixmap into a 32-bit window, best of %d"
      " (median in brackets); each run ends with GdiFlush and a GetPixel from the window\n",
      kViewW, kViewH, kImageW, kImageH, runs);
  std::printf("display     %-40s %8.2f ms (%.2f)\n", "SetDIBitsToDevice of a ready 32-bit DIB", limit,
              limitTime.median);
  struct Zoom {
    const char* name;
    int32_t n, d;
  };
  int status = 0;
  // First as GDI scales the tiles, then as the engine does when the host asks it to.
  for (int engine = 0; engine < 2; ++engine)
    for (const Zoom& zoom : {Zoom{"1:1", 1, 1}, Zoom{"1:4", 1, 4}, Zoom{"4:1", 4, 1}}) {
      if (engine && zoom.n == zoom.d) continue;
      params.scaleUpInEngine = params.scaleDownInEngine = engine;
      // Centred on the image where the view is smaller than it.
      const int32_t shownW = kViewW * zoom.d / zoom.n, shownH = kViewH * zoom.d / zoom.n;
      View view(image, zoom.n, zoom.d, std::max(0, (kImageW - shownW) / 2), std::max(0, (kImageH - shownH) / 2));
      int32_t result = 1;
      const Timing time = TimeRuns(runs, dc, [&] {
        result &= DrawPixmapInWindow(&params, view.state, dc, 0, 0, kViewW, kViewH, image, &view.geometry, nullptr);
      });
      const double ms = time.best;
      // The view really reached the window: a few pixels of the 1:1 view against the pixmap.
      for (int32_t k = 0; zoom.n == zoom.d && k < 8; ++k) {
        const int32_t x = 97 + 131 * k, y = 41 + 89 * k;
        const uint8_t* p =
            GetPixelAddress(image, (kImageW - shownW) / 2 + x, kImageH - 1 - ((kImageH - shownH) / 2 + y));
        if (::GetPixel(dc, x, y) != RGB(p[2], p[1], p[0])) result = 0;
      }
      if (!result) status = 1;
      char what[64];
      std::snprintf(what, sizeof what, "DrawPixmapInWindow %s%s", zoom.name, engine ? " engine-scaled" : "");
      std::printf("display     %-40s %8.2f ms (%.2f)  %.2f x the limit's speed%s\n", what, ms, time.median, limit / ms,
                  result ? "" : "  (failed or wrong pixels)");
    }
  ::ReleaseDC(window, dc);
  ::DestroyWindow(window);
  DisposePixmap(image);
  return status;
}
