/*
 * Does the stateless arithmetic under the trackball: vectors, quaternions, angle rounding and the
 * pixel mapping. Pointer positions come in through ToWorld, FromArc and SnapToZero make the
 * rotation, and ToScreen takes drawn points back to pixels. Vectors too short to have a direction
 * are caught before their length divides anything.
 */
#include "controls/vector_math.h"

#include <algorithm>
#include <cmath>

namespace {
double Snap(double v, double low, double high) { return v > low && v < high ? 0.0 : v; }
double ClampUnit(double v) { return std::clamp(v, -1.0, 1.0); }
}  // namespace

Vec3 Vec3::Cross(const Vec3& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }

double Vec3::Length() const { return std::sqrt(x * x + y * y + z * z); }

int32_t Vec3::Normalize() {
  const double length = Length();
  if (!(length > kLengthThreshold)) return 0;  // also NaN
  x /= length;
  y /= length;
  z /= length;
  return 1;
}

double Vec3::Azimuth() const {
  if (x == 0.0 && y == 0.0) return kFallbackAngle;
  return std::atan2(y, x);
}

double Vec3::PolarAngle() const {
  const double length = Length();
  if (!(length > kLengthThreshold)) return kFallbackAngle;
  // Rounding can leave z / length just beyond 1.
  return std::acos(ClampUnit(z / length));
}

void Vec3::SnapToZero() {
  x = Snap(x, kComponentBandLow, kComponentBandHigh);
  y = Snap(y, kComponentBandLow, kComponentBandHigh);
  z = Snap(z, kComponentBandLow, kComponentBandHigh);
}

Quaternion Quaternion::Multiply(const Quaternion& o) const {
  return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
          w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

void Quaternion::Rotate(Vec3& v) const {
  // The conjugate is the inverse only for a unit quaternion; otherwise v is also scaled by the
  // squared length.
  const Quaternion conjugate{-x, -y, -z, w};
  const Quaternion r = Multiply(Quaternion{v.x, v.y, v.z, 0.0}).Multiply(conjugate);
  v = r.Vector();
}

void Quaternion::TurnStep(Vec3& v) const {
  // With q = (0, 0, 1, 0), (1, 0, 0) becomes (0, 1, 0), a quarter turn; Rotate with the same q
  // makes a half turn.
  const Vec3 axisCross = Vector().Cross(v);
  v = v * w + axisCross;
}

// For unit vectors t apart, the cross product has length sin t and the dot product is cos t, so
// the result is already a unit quaternion.
void Quaternion::FromArc(const Vec3& from, const Vec3& to) {
  const Vec3 axis = from.Cross(to);
  const double dot = from.Dot(to);
  *this = {axis.x, axis.y, axis.z, dot};
}

double Quaternion::RotationAngle() const {
  // A drag from a point to itself gives w = 1 + 2^-52 often enough to matter.
  return 2.0 * std::acos(ClampUnit(w));
}

void Quaternion::SnapToZero() {
  Vec3 v = Vector();
  v.SnapToZero();
  *this = {v.x, v.y, v.z, Snap(w, kScalarBandLow, kScalarBandHigh)};
}

void SnapAngle(double& angle, int32_t n) {
  if (angle == 0.0 || n <= 0) return;
  const double turns = angle / (2.0 * kPi);
  const double half = 1.0 / (2.0 * n);
  // Half a step is added away from zero because the conversion truncates: with n = 24, 50 degrees
  // gives 3.83, cut to 3, so 45 degrees.
  const double shifted = angle > 0.0 ? turns + half : turns - half;
  const int32_t k = TruncateToInt(shifted * n);
  angle = static_cast<double>(k) / n * (2.0 * kPi);
}

int32_t TruncateToInt(double v) {
  // NaN fails both comparisons below and would reach the cast, which is undefined for values out
  // of range.
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(v);
}

ScreenPoint ScreenMapping::ToScreen(const Vec3& v) const {
  // Offsets are pixel positions; the sum stays in range for any client area.
  const int64_t px = static_cast<int64_t>(TruncateToInt(scaleX * v.x)) + offsetX;
  const int64_t py = static_cast<int64_t>(TruncateToInt(scaleY * v.y)) + offsetY;
  return {static_cast<int32_t>(std::clamp<int64_t>(px, INT32_MIN, INT32_MAX)),
          static_cast<int32_t>(std::clamp<int64_t>(py, INT32_MIN, INT32_MAX))};
}

void ScreenMapping::ToWorld(ScreenPoint point, Vec3* out) const {
  const double dx = static_cast<double>(point.x) - offsetX;
  const double dy = static_cast<double>(point.y) - offsetY;
  *out = {dx / scaleX, dy / scaleY, 0.0};
}

// The floor of 1 keeps ToWorld from dividing by zero: a 10 x 10 area gives -3, raised to 1.
int32_t DiscRadius(int32_t width, int32_t height) { return std::max(std::min(width, height) / 2 - 8, 1); }

ScreenMapping MappingForClient(int32_t width, int32_t height) {
  const double r = DiscRadius(width, height);
  ScreenMapping m;
  // Client y grows downward, hence the negative scale: in a 100 x 100 area, y = 0.5 lands on row
  // 29.
  m.SetMappingScale(r, -r);
  m.SetMappingOffset(width / 2, height / 2);
  return m;
}
