// A scene canvas that records what is drawn, for tests of the scene and the trackball lines.
#pragma once

#include <vector>

#include "controls/lights.h"

namespace controls_test {

struct RecordingCanvas : SceneCanvas {
  struct Shape {
    std::vector<ScreenPoint> points;
    SceneColor color;
    bool filled;
  };
  std::vector<Shape> shapes;
  int open = 0;
  int runs = 0;

  void BeginShapes() override { ++open, ++runs; }
  void EndShapes() override { --open; }
  void SolidPolygon(const ScreenPoint* p, int n, SceneColor c) override {
    shapes.push_back({std::vector<ScreenPoint>(p, p + n), c, true});
  }
  void Polyline(const ScreenPoint* p, int n) override {
    shapes.push_back({std::vector<ScreenPoint>(p, p + n), 0, false});
  }
};

}  // namespace controls_test
