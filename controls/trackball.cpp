/*
 * Turns pointer positions into a rotation and draws it as lines. StartDrag must come first: it
 * fixes the start point and whether the drag is tied to a snap direction. UpdateDrag then lifts
 * each new point and rebuilds the rotation from start to current, so no error accumulates between
 * moves. DrawDragArc reads that state back and shares DrawArc with the plane circles.
 */
#include "controls/trackball.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double h = 0.7071067811865;
}  // namespace

const Vec3 kSnapDirections[kSnapDirectionCount] = {
    {0, 0, 1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {-h, h, 0}, {h, -h, 0}, {h, h, 0}, {-h, -h, 0},
};

const Vec3 kPlaneNormals[kPlaneCount] = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {h, h, 0}, {-h, h, 0}};

// Each row lists planes whose normals are perpendicular to that snap direction. The first entry
// must be a real plane, because StartDrag takes it as the default.
const int32_t kAllowedPlanes[kSnapDirectionCount][kAllowedPlanesPerRow] = {
    {1, 2, 3, 4, -1},    // +z: every vertical circle
    {0, 1, -1, -1, -1},  // +x
    {0, 1, -1, -1, -1},  // -x
    {0, 2, -1, -1, -1},  // +y
    {0, 2, -1, -1, -1},  // -y
    {0, 3, -1, -1, -1},  // (-h, h)
    {0, 3, -1, -1, -1},  // (h, -h)
    {0, 4, -1, -1, -1},  // (h, h)
    {0, 4, -1, -1, -1},  // (-h, -h)
};

// A point inside the disc gets the front z, so (0.6, 0) becomes (0.6, 0, 0.8); one outside is
// pulled to the rim, so (3, 4) becomes (0.6, 0.8, 0).
Vec3 ProjectToSphere(const ScreenMapping& mapping, ScreenPoint point) {
  Vec3 v;
  mapping.ToWorld(point, &v);
  const double d = v.x * v.x + v.y * v.y;
  if (d <= kSphereConstant) {
    v.z = std::sqrt(kSphereConstant - d);
  } else {
    const double s = kSphereConstant / std::sqrt(d);
    v.x *= s;
    v.y *= s;
    v.z = 0.0;
  }
  return v;
}

void StartDrag(TrackballDrag& drag, const ScreenMapping& mapping, bool control, ScreenPoint point) {
  drag.constrained = 0;
  drag.start = ProjectToSphere(mapping, point);
  if (!control) {
    drag.planeIndex = 0;
    return;
  }
  drag.constrained = 1;
  double best = 0.0;
  int32_t chosen = 0;
  for (int i = 0; i < kSnapDirectionCount; ++i) {
    const double dot = kSnapDirections[i].Dot(drag.start);
    if (dot > best) best = dot, chosen = i;
  }
  drag.snapIndex = chosen;
  drag.start = kSnapDirections[chosen];
  drag.planeIndex = kAllowedPlanes[chosen][0];
}

namespace {

// v projected onto plane k, normalised and turned to the front; fallback when too short.
Vec3 PlaneCandidate(const Vec3& v, int32_t plane, const Vec3& fallback) {
  const Vec3& n = kPlaneNormals[plane];
  Vec3 p = v - n * v.Dot(n);
  if (!(p.Length() > kProjectionThreshold)) return fallback;
  p.Normalize();
  if (p.z < 0.0) p = p * -1.0;
  return p;
}

}  // namespace

// Acts on a drag begun without Ctrl and overwrites start for good: releasing Ctrl later does not
// bring the old point back.
void ConstrainStart(TrackballDrag& drag) {
  if (drag.constrained != 0) return;
  double best = 0.0;
  for (int k = 0; k < kPlaneCount; ++k) {
    const double dot = PlaneCandidate(drag.start, k, drag.start).Dot(drag.start);
    if (dot > best) best = dot, drag.planeIndex = k;
  }
  drag.start = PlaneCandidate(drag.start, drag.planeIndex, drag.start);
}

void ConstrainCurrent(TrackballDrag& drag) {
  if (drag.constrained != 1) return;
  double best = 0.0;
  for (int32_t plane : kAllowedPlanes[drag.snapIndex]) {
    if (plane < 0) continue;
    // Unless the fallback is used, this is the length of the projection, so the largest marks the
    // nearest plane. From +x, (0.8, 0.36, 0.48) scores 0.877 on plane 0 and 0.933 on plane 1,
    // which wins.
    const double dot = PlaneCandidate(drag.current, plane, drag.start).Dot(drag.current);
    if (dot > best) best = dot, drag.planeIndex = plane;
  }
  drag.current = PlaneCandidate(drag.current, drag.planeIndex, drag.start);
}

void SnapToSteps(Vec3& v) {
  double az = v.Azimuth();
  double pol = v.PolarAngle();
  SnapAngle(az, kSnapStepsPerTurn);
  SnapAngle(pol, kSnapStepsPerTurn);
  v = {std::sin(pol) * std::cos(az), std::sin(pol) * std::sin(az), std::cos(pol)};
}

void UpdateDrag(TrackballDrag& drag, const ScreenMapping& mapping, bool control, ScreenPoint point) {
  drag.current = ProjectToSphere(mapping, point);
  if (control) {
    // The circles follow multiples of 15 degrees, so snapping after constraining keeps the point
    // on its circle.
    ConstrainStart(drag);
    SnapToSteps(drag.start);
    ConstrainCurrent(drag);
    SnapToSteps(drag.current);
  }
  drag.rotation.FromArc(drag.start, drag.current);
  drag.rotation.SnapToZero();
}

int DrawArc(SceneCanvas& canvas, const ScreenMapping& mapping, const Vec3& start, const Vec3& axis, double angle) {
  if (angle == 0.0 || !std::isfinite(angle)) return 0;
  // A quarter turn gives 15.7 + 1, cut to 16 segments; a full turn gives 63.
  const int m = std::clamp(TruncateToInt(std::fabs(angle) * kArcDensity + kArcAddend), 1, kMaxArcSegments);
  const double step = angle / m;
  const Quaternion q{std::sin(step) * axis.x, std::sin(step) * axis.y, std::sin(step) * axis.z, std::cos(step)};
  ScreenPoint points[kMaxArcSegments + 1];
  Vec3 p = start;
  points[0] = mapping.ToScreen(p);
  for (int i = 1; i <= m; ++i) {
    q.TurnStep(p);
    points[i] = mapping.ToScreen(p);
  }
  canvas.Polyline(points, m + 1);
  return m + 1;
}

void DrawPlaneCircle(SceneCanvas& canvas, const ScreenMapping& mapping, const Vec3& n) {
  const double s = std::sqrt(std::max(kSphereConstant - n.z * n.z, 0.0));
  if (s <= kProjectionThreshold) {
    DrawArc(canvas, mapping, {1, 0, 0}, n, 2 * kPi);
    return;
  }
  // The circle's point closest to the viewer: n = (0, 0.6, 0.8) gives s = 0.6 and (0, -0.8, 0.6).
  // A quarter turn each way from it reaches the rim.
  const Vec3 nearest{-n.x * n.z / s, -n.y * n.z / s, s};
  DrawArc(canvas, mapping, nearest, n, kPi / 2);
  DrawArc(canvas, mapping, nearest, n, -kPi / 2);
}

void DrawDragArc(SceneCanvas& canvas, const ScreenMapping& mapping, const TrackballDrag& drag) {
  Vec3 axis = drag.rotation.Vector();
  const double angle = drag.rotation.RotationAngle() * kArcFactor;
  // No axis remains when start and current coincide or are opposite; opposite points still need a
  // half turn, drawn about the plane's normal.
  if (axis.Normalize()) {
    DrawArc(canvas, mapping, drag.start, axis, angle);
  } else {
    DrawArc(canvas, mapping, drag.start, kPlaneNormals[drag.planeIndex], angle);
  }
}
