/*
 * Computes a 512 by 384 landscape and a star-shaped mask of the same size from fixed numbers, so
 * each run gives the same pictures. Both sample at pixel centres, hence the 0.5 added to x and y.
 * The landscape is layered from back to front, each layer mixed over or replacing the colour so
 * far, so the order of the steps decides what covers what.
 */
#include "host/demo_scene.h"

#include <algorithm>
#include <cmath>

namespace {

struct Rgb {
  double r, g, b;
};

// Callers pass t outside 0 to 1 and rely on the clamp to hold the end colour.
Rgb Mix(Rgb a, Rgb b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Coverage of a disc edge, one pixel wide, for soft outlines.
double DiscCoverage(double x, double y, double cx, double cy, double radius) {
  // Half covered exactly on the radius, full from half a pixel inside it, nothing from half a
  // pixel outside.
  return std::clamp(radius - std::hypot(x - cx, y - cy) + 0.5, 0.0, 1.0);
}

uint8_t ToByte(double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

}  // namespace

Image MakeDemoPicture() {
  const Rgb zenith{28, 52, 128}, horizon{250, 188, 142}, sun{255, 236, 170};
  const Rgb farHill{92, 122, 150}, nearHill{54, 112, 64}, meadow{118, 150, 60};
  const Rgb balloons[] = {{222, 72, 54}, {40, 160, 170}, {240, 196, 60}};
  // Centre x, centre y and radius, in the order of the colours above.
  const double balloonAt[][3] = {{92, 104, 34}, {158, 168, 20}, {440, 64, 14}};
  Image image(kDemoWidth, kDemoHeight, 3);
  for (int32_t y = 0; y < kDemoHeight; ++y) {
    for (int32_t x = 0; x < kDemoWidth; ++x) {
      const double fx = x + 0.5, fy = y + 0.5;
      // Reaches the horizon colour at row 260 and stays there. The exponent holds the zenith
      // longer: halfway down, 0.5 to the power 1.3 gives about 0.41.
      Rgb c = Mix(zenith, horizon, std::pow(fy / 260.0, 1.3));
      const double glow = std::exp(-std::hypot(fx - 372, fy - 150) / 70.0);
      c = Mix(c, sun, 0.6 * glow);
      c = Mix(c, sun, DiscCoverage(fx, fy, 372, 150, 38));
      for (int i = 0; i < 3; ++i) {
        c = Mix(c, balloons[i], DiscCoverage(fx, fy, balloonAt[i][0], balloonAt[i][1], balloonAt[i][2]));
      }
      const double far = 238 + 18 * std::sin(fx / 57.0) + 9 * std::sin(fx / 21.0 + 1.3);
      // Replaces the sky outright, so the ridge has a hard edge. The haze starts at a quarter and
      // is gone 100 pixels below the ridge, where 0.25 - 100 / 400 reaches 0.
      if (fy > far) c = Mix(farHill, horizon, 0.25 - (fy - far) / 400.0);
      const double near = 292 + 26 * std::sin(fx / 91.0 + 0.8) + 6 * std::sin(fx / 17.0);
      if (fy > near) {
        c = Mix(nearHill, meadow, (fy - near) / 90.0);
        // Furrows give the lower half some texture to work on.
        c = Mix(c, Rgb{30, 70, 36}, 0.25 * (0.5 + 0.5 * std::sin(fy * 0.9 + std::sin(fx / 40.0) * 3.0)));
      }
      uint8_t* p = image.At(x, y);
      p[0] = ToByte(c.r);
      p[1] = ToByte(c.g);
      p[2] = ToByte(c.b);
    }
  }
  return image;
}

Image MakeDemoSelection() {
  constexpr double kPi = 3.14159265358979323846;
  const double cx = kDemoWidth / 2.0, cy = kDemoHeight / 2.0 + 8, outer = 150, inner = 62;
  double px[10], py[10];
  for (int i = 0; i < 10; ++i) {
    // Starts straight up, since y grows downwards, and turns 36 degrees a step. Point 0 is (256,
    // 50); odd points lie on the inner radius.
    const double angle = -kPi / 2 + i * kPi / 5;
    const double radius = i % 2 ? inner : outer;
    px[i] = cx + radius * std::cos(angle);
    py[i] = cy + radius * std::sin(angle);
  }
  Image mask(kDemoWidth, kDemoHeight, 1);
  for (int32_t y = 0; y < kDemoHeight; ++y) {
    for (int32_t x = 0; x < kDemoWidth; ++x) {
      const double fx = x + 0.5, fy = y + 0.5;
      bool inside = false;
      for (int i = 0, j = 9; i < 10; j = i++) {
        // Even-odd rule: each edge crossed to the right of the pixel flips inside. An edge counts
        // only if its ends lie on different sides of fy, which also keeps level edges from
        // dividing by zero.
        if ((py[i] > fy) != (py[j] > fy) && fx < (px[j] - px[i]) * (fy - py[i]) / (py[j] - py[i]) + px[i]) {
          inside = !inside;
        }
      }
      *mask.At(x, y) = inside ? 255 : 0;
    }
  }
  return mask;
}
