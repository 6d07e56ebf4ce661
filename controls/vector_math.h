// The direction picker's value types: unit vectors, rotation quaternions and the mapping of
// the unit sphere onto client pixels, all in double precision (SSE2 doubles in both trees,
// so every result is the same on every host whatever its x87 control word).
#pragma once

#include <cstdint>

// At or below this length a vector has no direction.
constexpr double kLengthThreshold = 1e-9;
// Components strictly inside (kComponentBandLow, kComponentBandHigh) snap to exactly 0.
constexpr double kComponentBandLow = -1e-12;
constexpr double kComponentBandHigh = 1e-12;
// The same for a quaternion's w; its upper bound is the length threshold.
constexpr double kScalarBandLow = -1e-9;
constexpr double kScalarBandHigh = kLengthThreshold;
// The angle of a vector without direction.
constexpr double kFallbackAngle = 0.0;

constexpr double kPi = 3.14159265358979323846;

struct Vec3 {
  double x = 0.0, y = 0.0, z = 0.0;

  double Dot(const Vec3& o) const { return x * o.x + y * o.y + z * o.z; }
  Vec3 Cross(const Vec3& o) const;
  double Length() const;
  // 0 and the vector unchanged when it has no direction (or is not a number).
  int32_t Normalize();
  // atan2(y, x) in -pi..pi; the fallback angle when x and y are both zero.
  double Azimuth() const;
  // The angle from +z in 0..pi; the fallback angle without direction.
  double PolarAngle() const;
  void SnapToZero();

  Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec3 operator*(double s) const { return {x * s, y * s, z * s}; }
  bool operator==(const Vec3&) const = default;
};

struct Quaternion {
  double x = 0.0, y = 0.0, z = 0.0, w = 1.0;

  Vec3 Vector() const { return {x, y, z}; }
  void SetIdentity() { *this = Quaternion{}; }
  // The Hamilton product this * other.
  Quaternion Multiply(const Quaternion& o) const;
  // v becomes q v q*, the rotation of v for a unit quaternion.
  void Rotate(Vec3& v) const;
  // v becomes w v + (x, y, z) x v: a turn by theta about a for q = (sin theta a, cos theta), v
  // perpendicular to a.
  void TurnStep(Vec3& v) const;
  // The trackball rotation of a drag from one unit vector to another: twice the angle
  // between them about their cross product.
  void FromArc(const Vec3& from, const Vec3& to);
  // 2 acos(w) in 0..2pi, w limited to -1..1 first.
  double RotationAngle() const;
  void SnapToZero();
  bool operator==(const Quaternion&) const = default;
};

// The nearest multiple of a 1/n turn, halfway away from zero; exactly 0 stays 0.
void SnapAngle(double& angle, int32_t n);

struct ScreenPoint {
  int32_t x, y;
  bool operator==(const ScreenPoint&) const = default;
};

// A double converted to an integer by rounding toward zero, limited to the int range; NaN is 0.
int32_t TruncateToInt(double v);

struct ScreenMapping {
  double scaleX = 1.0, scaleY = 1.0;
  int32_t offsetX = 0, offsetY = 0;

  void SetMappingScale(double sx, double sy) { scaleX = sx, scaleY = sy; }
  void SetMappingOffset(int32_t ox, int32_t oy) { offsetX = ox, offsetY = oy; }
  ScreenPoint ToScreen(const Vec3& v) const;
  void ToWorld(ScreenPoint point, Vec3* out) const;
};

// The direction view's mapping for a client area: the unit circle fills the smaller side less
// 8 pixels on each side, world y up.
ScreenMapping MappingForClient(int32_t width, int32_t height);
// The disc radius the mapping and the background share: max(min(w, h) / 2 - 8, 1).
int32_t DiscRadius(int32_t width, int32_t height);
