/*
 * Checks the arithmetic beneath the trackball: vectors, quaternions, angle snapping, the mapping
 * between pixels and world, and the conversion between rotations and direction angles. Much of it
 * concerns input without a proper answer, such as zero vectors, NaN, cosines rounded past 1 and
 * windows too small for a disc, where the functions must still return finite, defined values.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "controls/direction_angles.h"
#include "controls/vector_math.h"

namespace {

constexpr double kEps = 1e-12;

void ExpectNear(const Vec3& a, const Vec3& b, double eps = kEps) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Vec3Math, NormalizeAzimuthAndPolarAngle) {
  Vec3 zero{};
  // Normalize returns 1 on success and 0 when the length is zero or NaN; a zero vector is left as
  // it was.
  EXPECT_EQ(zero.Normalize(), 0);
  EXPECT_EQ(zero, (Vec3{0, 0, 0}));
  Vec3 v{3, 0, 4};
  EXPECT_EQ(v.Normalize(), 1);
  ExpectNear(v, {0.6, 0, 0.8});
  Vec3 nan{std::nan(""), 0, 0};
  EXPECT_EQ(nan.Normalize(), 0);

  // With x and y both zero there is no azimuth, and the fallback is returned even for a negative
  // zero.
  EXPECT_EQ((Vec3{0, -0.0, 5}).Azimuth(), kFallbackAngle);
  EXPECT_DOUBLE_EQ((Vec3{-1, 0, 0}).Azimuth(), kPi);
  EXPECT_DOUBLE_EQ((Vec3{0, 0, 2}).PolarAngle(), 0.0);
  EXPECT_DOUBLE_EQ((Vec3{0, 0, -2}).PolarAngle(), kPi);
  EXPECT_EQ((Vec3{}).PolarAngle(), kFallbackAngle);
  // z / length just above 1 by rounding is still an angle, not NaN.
  EXPECT_EQ((Vec3{1e-170, 0, 1}).PolarAngle(), 0.0);

  Vec3 c = Vec3{1, 0, 0}.Cross({0, 1, 0});
  EXPECT_EQ(c, (Vec3{0, 0, 1}));
  Vec3 s{1e-13, -1e-13, 0.5};
  s.SnapToZero();
  EXPECT_EQ(s, (Vec3{0, 0, 0.5}));
}

TEST(QuaternionMath, GivenVectors) {
  Quaternion id;
  Vec3 v{0.3, -0.4, 0.5};
  id.Rotate(v);
  ExpectNear(v, {0.3, -0.4, 0.5});

  // A quaternion stores the sine and cosine of half the angle, so 45 degrees here turns the vector
  // by 90.
  const double s45 = std::sin(kPi / 4), c45 = std::cos(kPi / 4);
  Vec3 x{1, 0, 0};
  Quaternion{0, 0, s45, c45}.Rotate(x);
  ExpectNear(x, {0, 1, 0});

  Quaternion arc;
  arc.FromArc({1, 0, 0}, {0, 1, 0});
  EXPECT_EQ(arc, (Quaternion{0, 0, 1, 0}));

  Quaternion q{0, 0, s45, c45};
  Vec3 t{1, 0, 0};
  // TurnStep turns by 0.3, the angle whose sine and cosine are stored, whereas Rotate would turn
  // by twice that.
  Quaternion{0, 0, std::sin(0.3), std::cos(0.3)}.TurnStep(t);
  ExpectNear(t, {std::cos(0.3), std::sin(0.3), 0});
  EXPECT_NEAR(q.RotationAngle(), kPi / 2, kEps);
}

TEST(QuaternionMath, RotationAngleOfAPointDraggedOntoItselfIsZero) {
  // w is the next double above 1, where acos would give NaN; it is limited to 1 first, giving 0.
  // Likewise -1.5 counts as -1 and gives 2 * acos(-1).
  const Quaternion q{0, 0, 0, 1.0 + std::ldexp(1.0, -52)};
  EXPECT_EQ(q.RotationAngle(), 0.0);
  EXPECT_DOUBLE_EQ((Quaternion{0, 0, 0, -1.5}).RotationAngle(), 2 * kPi);
  // Every point of a disc of radius 50 dragged onto itself gives a finite angle.
  const ScreenMapping m = MappingForClient(116, 116);
  for (int y = 0; y < 116; ++y) {
    for (int x = 0; x < 116; ++x) {
      Vec3 p;
      m.ToWorld({x, y}, &p);
      const double d = p.x * p.x + p.y * p.y;
      // Pixels off the disc have no point on the sphere: the square root below would be NaN.
      if (d > 1) continue;
      p.z = std::sqrt(1 - d);
      Quaternion r;
      r.FromArc(p, p);
      ASSERT_TRUE(std::isfinite(r.RotationAngle())) << x << "," << y;
    }
  }
}

TEST(QuaternionMath, OperationsMayAliasTheirInput) {
  const Quaternion a{0.1, 0.2, 0.3, 0.9};
  Quaternion b = a;
  const Quaternion expected = a.Multiply(a);
  b = b.Multiply(b);
  EXPECT_EQ(b, expected);
  Vec3 v{0.5, 0.5, 0.1};
  const double before = v.Length();
  Quaternion u{0.2, -0.3, 0.4, 0};
  // Completes a unit quaternion, since the length check holds only for a pure rotation.
  u.w = std::sqrt(1 - 0.04 - 0.09 - 0.16);
  u.Rotate(v);
  EXPECT_NEAR(v.Length(), before, kEps);
}

TEST(SnapAngleTest, FifteenDegreeSteps) {
  // 24 steps per turn make a step of pi / 12, about 0.262. 0.1 is 0.38 steps and goes to 0; 0.2 is
  // 0.76 steps and goes to one. Exact halves round away from zero on both sides.
  struct Case {
    double in, out;
  } cases[] = {{0.1, 0.0}, {0.2, kPi / 12}, {-0.2, -kPi / 12}, {kPi / 24, kPi / 12}, {-kPi / 24, -kPi / 12},
               {0.0, 0.0}, {kPi, kPi},      {-kPi, -kPi}};
  for (const Case& c : cases) {
    double a = c.in;
    SnapAngle(a, 24);
    EXPECT_DOUBLE_EQ(a, c.out) << c.in;
  }
  // The halfway vector holds with plain doubles (it would not with 64-bit x87 intermediates).
  double half = kPi / 24;
  SnapAngle(half, 24);
  EXPECT_EQ(half, kPi / 12);
}

TEST(ScreenMappingTest, ToScreenTruncatesAndToWorldInverts) {
  ScreenMapping m;
  EXPECT_EQ(m.scaleX, 1.0);
  EXPECT_EQ(m.offsetX, 0);
  m.SetMappingScale(100, -100);
  m.SetMappingOffset(120, 80);
  EXPECT_EQ(m.ToScreen({0.5, 0.5, 9}), (ScreenPoint{170, 30}));
  Vec3 w;
  m.ToWorld({170, 30}, &w);
  EXPECT_EQ(w, (Vec3{0.5, 0.5, 0}));
  // Truncation comes before the offset: -55.9 becomes -55, giving 65 and 25. Truncating 120 - 55.9
  // = 64.1 afterwards would give 64.
  EXPECT_EQ(m.ToScreen({-0.559, 0.559, 0}), (ScreenPoint{120 - 55, 80 - 55}));
  // Numbers that are no pixel stay inside the int range.
  EXPECT_EQ(m.ToScreen({std::nan(""), 1e300, 0}), (ScreenPoint{120, INT32_MIN + 80}));

  const ScreenMapping c = MappingForClient(120, 100);
  // The smaller side decides: 100 / 2 - 8 = 42. For a 10 by 10 client the same sum is negative,
  // and the radius is held at 1.
  EXPECT_EQ(c.scaleX, 42.0);
  EXPECT_EQ(c.scaleY, -42.0);
  EXPECT_EQ(c.offsetX, 60);
  EXPECT_EQ(c.offsetY, 50);
  EXPECT_EQ(DiscRadius(10, 10), 1);
}

TEST(DirectionAnglesTest, RotationToAnglesAndBack) {
  const double s45 = std::sin(kPi / 4), c45 = std::cos(kPi / 4);
  DirectionAngles a = AnglesOfRotation({s45, 0, 0, c45});
  EXPECT_NEAR(a.rotation, 90, 1e-9);
  EXPECT_NEAR(a.polar, 90, 1e-9);
  EXPECT_NEAR(a.azimuth, 0, 1e-9);
  a = AnglesOfRotation({0, 0, s45, c45});
  EXPECT_NEAR(a.rotation, 90, 1e-9);
  EXPECT_NEAR(a.polar, 0, 1e-9);
  // The axis is z itself, so its azimuth is undefined and the fallback appears, converted to
  // degrees.
  EXPECT_EQ(a.azimuth, kFallbackAngle * kRadiansToDegrees);
  a = AnglesOfRotation({std::nan(""), 0, 0, std::nan("")});
  EXPECT_TRUE(std::isfinite(a.rotation) && std::isfinite(a.polar) && std::isfinite(a.azimuth));

  for (double theta = 10; theta < 360; theta += 35) {
    for (double pol = 0; pol <= 180; pol += 30) {
      for (double az = -170; az < 180; az += 50) {
        const Quaternion q = RotationFromAngles(theta, pol, az);
        const DirectionAngles back = AnglesOfRotation(q);
        // Compares rebuilt quaternions instead of angles, because at polar 0 and 180 the azimuth
        // cannot be recovered although the rotation is the same. Theta stays clear of 0 and 360,
        // where the axis itself vanishes.
        const Quaternion again = RotationFromAngles(back.rotation, back.polar, back.azimuth);
        EXPECT_NEAR(again.x, q.x, 1e-9);
        EXPECT_NEAR(again.y, q.y, 1e-9);
        EXPECT_NEAR(again.z, q.z, 1e-9);
        EXPECT_NEAR(again.w, q.w, 1e-9);
      }
    }
  }
}

}  // namespace
