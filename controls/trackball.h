// The direction view's trackball, free of any window: lifting a client point onto the unit
// sphere, the drag state with Ctrl snapping to principal directions and great circles in 15
// degree steps, and the arc and circle lines of the drag feedback.
#pragma once

#include <cstdint>

#include "controls/lights.h"
#include "controls/vector_math.h"

// The squared radius of the trackball sphere.
constexpr double kSphereConstant = 1.0;
// A projection onto a plane shorter than this has no direction.
constexpr double kProjectionThreshold = 1e-6;
// The share of the rotation angle drawn as the arc: one half ends it at the current point.
// The direction panel uses the same factor as the quaternion's half-angle.
constexpr double kArcFactor = 0.5;
// Segments per radian of arc, and the amount added before rounding toward zero.
constexpr double kArcDensity = 10.0;
constexpr double kArcAddend = 1.0;
constexpr int kMaxArcSegments = 64;
constexpr int kSnapStepsPerTurn = 24;

constexpr int kSnapDirectionCount = 9;
constexpr int kPlaneCount = 5;
constexpr int kAllowedPlanesPerRow = 5;
extern const Vec3 kSnapDirections[kSnapDirectionCount];
extern const Vec3 kPlaneNormals[kPlaneCount];
// For each snap direction, the planes (great circles through it) a constrained drag may
// follow; -1 marks an empty entry.
extern const int32_t kAllowedPlanes[kSnapDirectionCount][kAllowedPlanesPerRow];

struct TrackballDrag {
  int32_t constrained = 0;
  int32_t planeIndex = 0;
  int32_t snapIndex = 0;
  Vec3 start;
  Vec3 current;
  Quaternion rotation;
};

Vec3 ProjectToSphere(const ScreenMapping& mapping, ScreenPoint point);
void StartDrag(TrackballDrag& drag, const ScreenMapping& mapping, bool control, ScreenPoint point);
void UpdateDrag(TrackballDrag& drag, const ScreenMapping& mapping, bool control, ScreenPoint point);
void ConstrainStart(TrackballDrag& drag);
void ConstrainCurrent(TrackballDrag& drag);
void SnapToSteps(Vec3& v);

// The arc from start about a unit axis by angle, at most kMaxArcSegments segments, as one
// polyline in the canvas's current pen; nothing for a zero angle. Returns the point count.
int DrawArc(SceneCanvas& canvas, const ScreenMapping& mapping, const Vec3& start, const Vec3& axis, double angle);
// The great circle perpendicular to n: whole when it faces the viewer, else its front half.
void DrawPlaneCircle(SceneCanvas& canvas, const ScreenMapping& mapping, const Vec3& n);
// The drag's arc: from start over the arc factor's share of the rotation angle.
void DrawDragArc(SceneCanvas& canvas, const ScreenMapping& mapping, const TrackballDrag& drag);
