#include "controls/direction_angles.h"

#include <cmath>

#include "controls/trackball.h"

namespace {
// A quaternion handed in by a dialog may hold anything; the fields show numbers only.
double Finite(double degrees) { return std::isfinite(degrees) ? degrees : kFallbackAngle; }
}  // namespace

DirectionAngles AnglesOfRotation(const Quaternion& rotation) {
  const Vec3 axis = rotation.Vector();
  return {Finite(rotation.RotationAngle() * kRadiansToDegrees), Finite(axis.PolarAngle() * kRadiansToDegrees),
          Finite(axis.Azimuth() * kRadiansToDegrees)};
}

Quaternion RotationFromAngles(double theta, double polar, double azimuth) {
  const double h = theta * kDegreesToRadians * kArcFactor;  // the quaternion's half-angle
  const double pol = polar * kDegreesToRadians;
  const double az = azimuth * kDegreesToRadians;
  const double s = std::sin(h);
  if (pol == 0.0) return {0.0, 0.0, s, std::cos(h)};
  return {s * std::sin(pol) * std::cos(az), s * std::sin(pol) * std::sin(az), s * std::cos(pol), std::cos(h)};
}
