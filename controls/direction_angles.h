// The direction panel's angles: a rotation shown as its rotation angle and the polar angle
// and azimuth of its axis, in degrees, and a rotation rebuilt from three typed angles.
#pragma once

#include "controls/vector_math.h"

constexpr double kRadiansToDegrees = 180.0 / kPi;
constexpr double kDegreesToRadians = kPi / 180.0;

struct DirectionAngles {
  double rotation, polar, azimuth;  // degrees, always finite
};

DirectionAngles AnglesOfRotation(const Quaternion& rotation);
// The rotation by theta about the axis at (polar, azimuth), all in degrees; about z when the
// polar angle is zero.
Quaternion RotationFromAngles(double theta, double polar, double azimuth);
