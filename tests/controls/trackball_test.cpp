/*
 * Follows a trackball drag from mouse points to a rotation and to drawn arcs. StartDrag projects
 * the press onto a unit sphere and resets the drag's constraint state; UpdateDrag, which must come
 * after it, sets the current point and the rotation. The bool argument is the Ctrl key, which
 * snaps points to 15 degree steps. Drawing goes to a recording canvas, so the tests can count and
 * compare the points of each arc.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "controls/trackball.h"
#include "tests/controls/scene_canvas_recorder.h"

namespace {

using controls_test::RecordingCanvas;

// The radius is half the client size less 8: 58 - 8 = 50. World y points up while screen y points
// down.
const ScreenMapping kMapping = MappingForClient(116, 116);  // r 50, centre (58, 58)

void ExpectNear(const Vec3& a, const Vec3& b, double eps = 1e-12) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// Allows a small error, as the angles come back through trigonometric functions and rarely divide
// exactly.
bool OnStep(double angle) {
  const double steps = angle / (kPi / 12);
  return std::fabs(steps - std::round(steps)) < 1e-9;
}

TEST(Trackball, ProjectToSphere) {
  EXPECT_EQ(ProjectToSphere(kMapping, {58, 58}), (Vec3{0, 0, 1}));
  ExpectNear(ProjectToSphere(kMapping, {108, 58}), {1, 0, 0});
  ExpectNear(ProjectToSphere(kMapping, {158, 58}), {1, 0, 0});  // outside: onto the rim
  ExpectNear(ProjectToSphere(kMapping, {58, -1000}), {0, 1, 0});
  const Vec3 v = ProjectToSphere(kMapping, {70, 40});
  EXPECT_NEAR(v.Length(), 1.0, 1e-12);
}

TEST(Trackball, CentrePressAndReleaseIsTheIdentity) {
  TrackballDrag drag;
  StartDrag(drag, kMapping, false, {58, 58});
  UpdateDrag(drag, kMapping, false, {58, 58});
  EXPECT_EQ(drag.rotation, (Quaternion{0, 0, 0, 1}));
  RecordingCanvas canvas;
  DrawDragArc(canvas, kMapping, drag);
  EXPECT_TRUE(canvas.shapes.empty());
}

TEST(Trackball, DragToTheRightEdgeIsAHalfTurnAboutY) {
  TrackballDrag drag;
  StartDrag(drag, kMapping, false, {58, 58});
  UpdateDrag(drag, kMapping, false, {108, 58});
  EXPECT_EQ(drag.start, (Vec3{0, 0, 1}));
  ExpectNear(drag.current, {1, 0, 0});
  // The quaternion holds the cross product of start and current, here (0, 1, 0), and their dot
  // product, 0, as w. Its angle is 2 * acos(0) = 180 degrees, twice the 90 degrees of the dragged
  // arc.
  EXPECT_EQ(drag.rotation, (Quaternion{0, 1, 0, 0}));
  // The arc is the quarter circle from start to current.
  RecordingCanvas canvas;
  DrawDragArc(canvas, kMapping, drag);
  ASSERT_EQ(canvas.shapes.size(), 1u);
  const auto& arc = canvas.shapes[0].points;
  EXPECT_EQ(arc.size(), 17u);  // trunc(pi/2 x 10 + 1) = 16 segments
  EXPECT_EQ(arc.front(), (ScreenPoint{58, 58}));
  EXPECT_NEAR(arc.back().x, 108, 1);
  EXPECT_EQ(arc.back().y, 58);
}

TEST(Trackball, ControlAtThePressSnapsTheStart) {
  TrackballDrag drag;
  // This point is (0.04, 0.98) on the unit disc, close enough to (0, 1, 0) to snap there. The drag
  // then begins on the first plane allowed for that direction.
  StartDrag(drag, kMapping, true, {60, 9});  // near the upper rim
  EXPECT_EQ(drag.constrained, 1);
  EXPECT_EQ(drag.snapIndex, 3);
  EXPECT_EQ(drag.start, (Vec3{0, 1, 0}));
  EXPECT_EQ(drag.planeIndex, kAllowedPlanes[3][0]);
  // Without Ctrl the plane is 0 and nothing snaps.
  TrackballDrag plain;
  // A leftover plane index, to show that StartDrag resets it.
  plain.planeIndex = 4;
  StartDrag(plain, kMapping, false, {60, 9});
  EXPECT_EQ(plain.constrained, 0);
  EXPECT_EQ(plain.planeIndex, 0);
  // Directions with no positive dot product keep index 0.
  TrackballDrag none;
  StartDrag(none, kMapping, true, {58, 58});
  EXPECT_EQ(none.snapIndex, 0);
}

TEST(Trackball, EveryAllowedPlaneHoldsItsSnapDirection) {
  for (int d = 0; d < kSnapDirectionCount; ++d) {
    int planes = 0;
    for (int32_t p : kAllowedPlanes[d]) {
      // Negative entries only fill up the row and name no plane.
      if (p < 0) continue;
      ++planes;
      // A direction lies in a plane through the centre exactly when it is perpendicular to the
      // plane's normal.
      EXPECT_NEAR(kSnapDirections[d].Dot(kPlaneNormals[p]), 0.0, 1e-12) << d << " " << p;
    }
    EXPECT_GE(planes, 2) << d;
  }
}

TEST(Trackball, ConstrainedDragsStayOnAnAllowedPlaneInFifteenDegreeSteps) {
  // The fixed seed makes a failing index i reproducible. The range reaches 20 pixels or so past
  // the client area, so points off the disc are covered too.
  std::mt19937 random(14);
  std::uniform_int_distribution<int> coord(-20, 136);
  for (int i = 0; i < 400; ++i) {
    TrackballDrag drag;
    StartDrag(drag, kMapping, true, {coord(random), coord(random)});
    const Vec3 start = drag.start;
    UpdateDrag(drag, kMapping, true, {coord(random), coord(random)});
    EXPECT_EQ(drag.start.Dot(start) > 1 - 1e-9, true);  // a snap direction is already on a step
    EXPECT_NEAR(drag.current.Length(), 1.0, 1e-9);
    EXPECT_TRUE(OnStep(drag.current.PolarAngle())) << i;
    // At the poles x and y vanish and the azimuth has no meaning, so only the polar angle is
    // checked there.
    if (std::hypot(drag.current.x, drag.current.y) > 1e-9) {
      EXPECT_TRUE(OnStep(drag.current.Azimuth())) << i;
    }
    bool allowed = false;
    for (int32_t p : kAllowedPlanes[drag.snapIndex]) allowed |= p == drag.planeIndex;
    EXPECT_TRUE(allowed) << i;
    EXPECT_TRUE(std::isfinite(drag.rotation.RotationAngle()));
  }
}

TEST(Trackball, ControlInTheMiddleOfADragSnapsBothPoints) {
  TrackballDrag drag;
  StartDrag(drag, kMapping, false, {70, 50});
  UpdateDrag(drag, kMapping, false, {90, 40});
  UpdateDrag(drag, kMapping, true, {90, 40});
  // Only StartDrag sets this flag, so pressing Ctrl later leaves it 0 even though UpdateDrag now
  // snaps both the start and the current point.
  EXPECT_EQ(drag.constrained, 0);
  for (const Vec3& v : {drag.start, drag.current}) {
    EXPECT_NEAR(v.Length(), 1.0, 1e-9);
    EXPECT_TRUE(OnStep(v.PolarAngle()));
    EXPECT_TRUE(OnStep(v.Azimuth()));
  }
}

TEST(Trackball, SnapToStepsGivesUnitVectors) {
  Vec3 v{0.3, 0.2, 0.9};
  SnapToSteps(v);
  EXPECT_NEAR(v.Length(), 1.0, 1e-12);
  Vec3 pole{0, 0, 1};
  SnapToSteps(pole);
  EXPECT_EQ(pole, (Vec3{0, 0, 1}));
}

TEST(Trackball, PlaneCircles) {
  RecordingCanvas canvas;
  DrawPlaneCircle(canvas, kMapping, kPlaneNormals[0]);  // faces the viewer: the whole circle
  ASSERT_EQ(canvas.shapes.size(), 1u);
  EXPECT_EQ(canvas.shapes[0].points.size(), 64u);  // trunc(2 pi x 10 + 1) = 63 segments
  EXPECT_EQ(canvas.shapes[0].points.front(), (ScreenPoint{108, 58}));
  canvas.shapes.clear();
  DrawPlaneCircle(canvas, kMapping, kPlaneNormals[1]);  // the front half, in two arcs from the top
  ASSERT_EQ(canvas.shapes.size(), 2u);
  EXPECT_EQ(canvas.shapes[0].points.front(), (ScreenPoint{58, 58}));
  EXPECT_EQ(canvas.shapes[1].points.front(), (ScreenPoint{58, 58}));
  // The two arcs leave the centre in opposite directions, so their end points mirror each other
  // about x 58; the pixel of tolerance covers truncation to whole pixels.
  EXPECT_NEAR(canvas.shapes[0].points.back().x + canvas.shapes[1].points.back().x, 2 * 58, 1);
  // No more than 64 segments, whatever the angle.
  canvas.shapes.clear();
  // DrawArc returns the number of points, one more than the segments. 100 radians would ask for
  // 1001 segments and is cut to 64; a zero or NaN angle draws nothing.
  EXPECT_EQ(DrawArc(canvas, kMapping, {1, 0, 0}, {0, 0, 1}, 100.0), 65);
  EXPECT_EQ(DrawArc(canvas, kMapping, {1, 0, 0}, {0, 0, 1}, 0.0), 0);
  EXPECT_EQ(DrawArc(canvas, kMapping, {1, 0, 0}, {0, 0, 1}, std::nan("")), 0);
}

}  // namespace
