// A photo-like scene for the benches that must not time noise: a sky graded towards the
// horizon with a soft sun, two ranges of textured hills, a lake that mirrors the sky, and a
// little sensor grain. Smooth areas, soft and hard edges, the kind of picture a display shows.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace bench {

// Smooth lattice noise in 0..1: a hashed value at every integer point, blended between them.
inline double LatticeValue(int32_t x, int32_t y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}

inline double SmoothNoise(double x, double y, uint32_t seed) {
  const double fx = std::floor(x), fy = std::floor(y);
  const int32_t ix = static_cast<int32_t>(fx), iy = static_cast<int32_t>(fy);
  double tx = x - fx, ty = y - fy;
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  const double a = LatticeValue(ix, iy, seed), b = LatticeValue(ix + 1, iy, seed);
  const double c = LatticeValue(ix, iy + 1, seed), d = LatticeValue(ix + 1, iy + 1, seed);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// Three octaves, in 0..1.
inline double Texture(double x, double y, uint32_t seed) {
  return (SmoothNoise(x, y, seed) * 4 + SmoothNoise(2 * x, 2 * y, seed + 1) * 2 + SmoothNoise(4 * x, 4 * y, seed + 2)) /
         7;
}

inline uint8_t ToByte(double v) { return static_cast<uint8_t>(v <= 0 ? 0 : v >= 255 ? 255 : v + 0.5); }

// Fills width x height pixels of B, G, R bytes, rowBytes apart, the first row the scene's top.
inline void FillScene(uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes) {
  const double horizon = 0.52 * height, sunX = 0.72 * width, sunY = 0.22 * height, sunR = 0.035 * width;
  const double scale = width / 4000.0;
  uint32_t grain = 12345;
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = pixels + static_cast<ptrdiff_t>(y) * rowBytes;
    for (int32_t x = 0; x < width; ++x) {
      // The two ridges above this column.
      const double u = x / scale;
      const double farRidge = horizon - scale * (180 + 90 * std::sin(u / 530) + 40 * std::sin(u / 170 + 1.3) +
                                                 60 * (Texture(u / 400, 0, 7) - 0.5));
      const double nearRidge = horizon - scale * (60 + 70 * std::sin(u / 910 + 2.1) + 25 * std::sin(u / 260) +
                                                  45 * (Texture(u / 300, 3, 9) - 0.5));
      // The sky at the height sy (mirrored in the lake).
      auto sky = [&](double sy, double* c) {
        const double t = sy < 0 ? 0 : sy > horizon ? 1 : sy / horizon;
        c[2] = 70 + 150 * t, c[1] = 120 + 105 * t, c[0] = 200 + 40 * t;
        const double dx = x - sunX, dy = sy - sunY, d = std::sqrt(dx * dx + dy * dy);
        const double glow = d < sunR ? 1 : std::exp(-(d - sunR) / (4 * sunR)) * 0.6;
        c[2] += (255 - c[2]) * glow, c[1] += (240 - c[1]) * glow, c[0] += (200 - c[0]) * glow * 0.8;
        const double cloud = Texture(x / (300 * scale), sy / (90 * scale), 3);
        if (cloud > 0.55) {
          const double k = (cloud - 0.55) * 2.2;
          for (int i = 0; i < 3; ++i) c[i] += (245 - c[i]) * k;
        }
      };
      double c[3];
      const double tex = Texture(x / (60 * scale), y / (60 * scale), 11);
      if (y < farRidge) {
        sky(y, c);
      } else if (y < nearRidge) {
        const double haze = 0.55 - 0.35 * (y - farRidge) / (nearRidge - farRidge + 1);
        c[2] = 70 + 50 * tex, c[1] = 95 + 45 * tex, c[0] = 120 + 30 * tex;
        for (int i = 0; i < 3; ++i) c[i] += (200 - c[i]) * haze;
      } else if (y < horizon + 0.02 * height || x < 0.55 * width) {
        const double depth = (y - nearRidge) / (height - nearRidge + 1);
        const double shade = 0.75 + 0.5 * tex + 0.25 * std::sin(x / (35 * scale) + tex * 6);
        c[2] = (60 + 40 * depth) * shade, c[1] = (110 - 30 * depth) * shade, c[0] = (40 + 10 * depth) * shade;
      } else {
        // The lake: the sky turned over, darker, rippled.
        const double ripple = 6 * scale * std::sin(y / (3.5 * scale) + x / (150 * scale));
        sky(2 * horizon - y + ripple, c);
        const double dim = 0.62 + 0.1 * tex;
        for (int i = 0; i < 3; ++i) c[i] *= dim;
      }
      for (int i = 0; i < 3; ++i) {
        grain = grain * 1103515245u + 12345u;
        row[3 * x + i] = ToByte(c[i] + static_cast<int32_t>((grain >> 16) & 7) - 3.5);
      }
    }
  }
}

// Writes B, G, R rows (the first row on top) as a binary PPM; false on failure.
inline bool WritePpm(const char* path, const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes) {
  FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  std::fprintf(f, "P6\n%d %d\n255\n", width, height);
  std::vector<uint8_t> rgb(3 * static_cast<size_t>(width));
  bool ok = true;
  for (int32_t y = 0; y < height && ok; ++y) {
    const uint8_t* row = pixels + static_cast<ptrdiff_t>(y) * rowBytes;
    for (int32_t x = 0; x < width; ++x) {
      rgb[3 * x] = row[3 * x + 2], rgb[3 * x + 1] = row[3 * x + 1], rgb[3 * x + 2] = row[3 * x];
    }
    ok = std::fwrite(rgb.data(), 1, rgb.size(), f) == rgb.size();
  }
  return std::fclose(f) == 0 && ok;
}

}  // namespace bench
