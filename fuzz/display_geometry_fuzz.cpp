// View geometry from any zoom, origins, image and window area: the layout never divides by
// zero, and its tiles stay inside the visible parts. A broken promise aborts; the sanitizers
// catch the rest.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "display/view_geometry.h"
#include "raster/graphics_state.h"

namespace {

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "display_geometry_fuzz: %s\n", what);
    std::abort();
  }
}

struct Reader {
  const uint8_t* data;
  size_t size;
  // Four bytes, highest first, with zeros after the end, reduced to lo..hi with both ends
  // included. For 0..7 a value of 10 gives 10 % 8 = 2.
  int32_t Next(int32_t lo, int32_t hi) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      v = v << 8 | (size ? *data : 0);
      if (size) ++data, --size;
    }
    return lo + static_cast<int32_t>(v % static_cast<uint32_t>(hi - lo + 1));
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in{data, size};
  GraphicsState* state = NewGraphicsState();
  if (!state) return 0;
  // Small zooms mostly, now and then any value at all.
  const bool wild = in.Next(0, 7) == 0;
  // Zero can come out in either mode, so the zoom fractions include zero denominators. The flag
  // only turns a positive draw negative; a wild draw that is already negative stays so.
  auto unit = [&](bool negative) {
    int32_t v = wild ? in.Next(-100000, 100000) : in.Next(0, 24);
    return negative && v > 0 ? -v : v;
  };
  state->xNumerator = unit(false);
  state->xDenominator = unit(false);
  state->yNumerator = unit(false);
  state->yDenominator = unit(true);
  state->deviceOrigin = {in.Next(-500, 500), in.Next(-500, 500)};
  const int32_t iw = in.Next(0, 2000), ih = in.Next(0, 2000);
  state->imageOrigin = {0, ih - 1};
  // The edges are inclusive: an image of 100 by 50 covers columns 0 to 99 and rows 0 to 49. With
  // either size zero there is no last pixel, hence the empty rectangle.
  const IntRect image = iw && ih ? IntRect{0, ih - 1, iw - 1, 0} : kEmptyIntRect;
  ViewGeometry g;
  BuildViewGeometry(state, &g, &image, in.Next(0, 3) == 0, in.Next(0, 3) == 0);
  const IntPoint origin = {in.Next(-10, 10), in.Next(-10, 10)};
  TileLayout layout;
  // Widths and heights from -5 up also try empty and negative window areas.
  const int32_t x = in.Next(-1000, 1000), y = in.Next(-1000, 1000), w = in.Next(-5, 1500), h = in.Next(-5, 1500);
  if (BuildTileLayout(&layout, nullptr, &g, x, y, w, h, nullptr, &origin)) {
    Check(GeometryIsDrawable(&g), "a geometry that cannot be drawn was laid out");
    const IntRect& vv = layout.visibleView;
    int64_t area = 0, tiles = 0;
    WalkTileLayout(layout, [&](const TilePlace& t) {
      Check(t.viewW > 0 && t.viewH > 0 && t.imageW > 0 && t.imageH > 0, "an empty tile");
      Check(t.viewX >= vv.left && t.viewX + t.viewW - 1 <= vv.right, "a tile outside the visible columns");
      Check(t.viewY >= vv.bottom && t.viewY + t.viewH - 1 <= vv.top, "a tile outside the visible rows");
      area += int64_t{t.viewW} * t.viewH;
      return ++tiles < 100000;
    });
    // A walk cut off at 100000 tiles has summed only part of the area, so coverage is not judged
    // then.
    if (tiles < 100000) {
      // Inclusive edges need the + 1: columns 2 to 4 and rows 0 to 1 hold 3 * 2 = 6 pixels.
      Check(area == int64_t{vv.right - vv.left + 1} * (vv.top - vv.bottom + 1), "tiles do not cover the visible part");
    }
  }
  DisposeGraphicsState(state);
  return 0;
}
