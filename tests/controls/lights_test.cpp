/*
 * Checks the light models, the cube built from six faces, the ring of cubes and the polygon
 * drawing underneath them, using a canvas that records shapes instead of painting. Both cube and
 * ring follow one order of calls: Reset leaves them stale, Draw answers -1 until Update has shaded
 * and sorted them for a light model, and then Draw goes through the depth list from its far end to
 * its near end.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "controls/lights.h"
#include "tests/controls/scene_canvas_recorder.h"

namespace {

using controls_test::RecordingCanvas;

// The two parts add up to 96 + 160 = 256, so a surface facing the light squarely reaches full
// brightness without overflowing a byte.
DirectionalLightModel PanelModel() {
  DirectionalLightModel m;
  m.ambient.SetColor(0x606060);
  m.directional.SetColor(0xA0A0A0);
  return m;
}

TEST(Lights, SetColorScalesBytesTo256) {
  AmbientLight a;
  EXPECT_EQ(a.r, 256);
  a.SetColor(0x606060);
  EXPECT_EQ(a.r, 96);
  a.SetColor(0xA0A0A0);
  EXPECT_EQ(a.g, 160);
  // Red is the low byte and blue the high one, as in a COLORREF. Byte 255 becomes 256, so full
  // intensity can later be divided out by a shift of 8.
  a.SetColor(0x80FF00);
  EXPECT_EQ(a.r, 0);
  EXPECT_EQ(a.g, 256);
  EXPECT_EQ(a.b, 128);
  DirectionalLight d;
  EXPECT_EQ(d.direction, kDefaultLightDirection);
  EXPECT_EQ(d.fixedDirection[0], static_cast<int32_t>(-0.57735 * kLightScale));
  // The components are x, y, z, w, so this turn negates x and y. The fixed-point copy must follow
  // the new direction, which the check on fixedDirection confirms.
  Quaternion half{0, 0, 1, 0};  // a half turn about z
  EXPECT_EQ(d.Rotate(half), 1);
  EXPECT_NEAR(d.direction.x, 0.57735, 1e-12);
  EXPECT_EQ(d.fixedDirection[0], static_cast<int32_t>(d.direction.x * kLightScale));
  EXPECT_EQ(a.Rotate(half), 1);
  EXPECT_EQ(a.SetDirection({1, 0, 0}), 1);
}

TEST(Lights, ShadingVectors) {
  const DirectionalLightModel m = PanelModel();
  const Vec3 o{};
  // 96 + 160 x 0.57735 = 188.4, and times 255 / 256 that truncates to 187 = 0xBB. Facing away, the
  // ambient part remains: 96 x 255 / 256 gives 95 = 0x5F.
  EXPECT_EQ(m.ShadeDouble(o, {0, 0, 1}), 0xBBBBBBu);
  EXPECT_EQ(m.ShadeDouble(o, {0, 0, -1}), 0x5F5F5Fu);
  EXPECT_EQ(m.ShadeDoubleTinted(0x0000FF, o, {0, 0, 1}), 0x0000BBu);
  // Facing the light fully: 96 + 160 = 256, so the tint's byte comes out unchanged.
  Vec3 toLight = kDefaultLightDirection;
  // 0.57735 is slightly below 1 / sqrt(3). Without normalizing, the sum could end just under 256
  // and truncation would cost one level.
  toLight.Normalize();
  DirectionalLightModel bright = m;
  bright.directional.SetDirection(toLight);
  EXPECT_EQ(bright.ShadeDoubleTinted(0x3080FF, o, toLight), 0x3080FFu);
  EXPECT_EQ(bright.ShadeDouble(o, toLight), 0xFFFFFFu);
  // The base model answers 0 to everything.
  const LightModel base;
  const int32_t n[3] = {0, 0, 128};
  EXPECT_EQ(base.ShadeDouble(o, {0, 0, 1}), 0u);
  EXPECT_EQ(base.ShadeFixed(o, n, 14), 0u);
}

TEST(Lights, FixedShadingAddsOnlyFacingLight) {
  const DirectionalLightModel m = PanelModel();
  const Vec3 o{};
  // Normal (0, 0, 1) in units of 1/128 with shift 14: d = 0.57735 x 128 = 73 (truncated).
  const int32_t front[3] = {0, 0, 128};
  const int32_t d = (m.directional.fixedDirection[2] * 128) >> 14;
  // With d = 73 the directional part is (160 x 73) >> 7 = 91, the sum 187 and the byte 186. That
  // is one less than the double version's 187, because the fixed path truncates at every step.
  const uint32_t c = ((96 + ((160 * d) >> 7)) * 255) >> 8;
  EXPECT_EQ(m.ShadeFixed(o, front, 14), c | c << 8 | c << 16);
  const int32_t back[3] = {0, 0, -128};
  EXPECT_EQ(m.ShadeFixed(o, back, 14), 0x5F5F5Fu);
  EXPECT_EQ(m.ShadeFixedTinted(0x0000FF, o, back, 14), static_cast<uint32_t>((96 * 255) >> 8));
  // Huge normals saturate instead of wrapping.
  const int32_t huge[3] = {INT32_MIN, INT32_MAX, INT32_MAX};
  // Shift 0 keeps the products at full size, far beyond 32 bits.
  EXPECT_EQ(m.ShadeFixed(o, huge, 0), 0xFFFFFFu);
}

TEST(FaceSetTest, DrawWaitsForUpdateAndDrawsTheFrontFaceLast) {
  FaceSet cube;
  EXPECT_EQ(cube.stale, 3);
  EXPECT_EQ(cube.base[5], 0x808080u);
  EXPECT_EQ(cube.Reset(1.0), -1);
  EXPECT_EQ(cube.halfSize, 0.5);
  ScreenMapping m;
  // A point maps to (200 + 100x, 200 - 100y); the negative scale turns the scene's upward y into
  // the screen's downward y.
  m.SetMappingScale(100, -100);
  m.SetMappingOffset(200, 200);
  RecordingCanvas canvas;
  EXPECT_EQ(cube.Draw(canvas, m), -1);
  EXPECT_TRUE(canvas.shapes.empty());

  const DirectionalLightModel model = PanelModel();
  cube.SetAllFaceColors(0x0000FF);
  EXPECT_EQ(cube.Update(model), 1);
  // Moving the cube after Update does not make it stale again, so the next Draw still succeeds.
  EXPECT_EQ(cube.Translate({0.1, 0, 0}), 1);
  EXPECT_EQ(cube.Draw(canvas, m), 1);
  ASSERT_EQ(canvas.shapes.size(), 3u);
  EXPECT_EQ(canvas.open, 0);
  EXPECT_EQ(canvas.runs, 1);
  // Depth order with equal keys keeps index order: +z, then +y, -y, +x, -x (z 0), then -z.
  EXPECT_EQ(cube.depth[0].index, 0);
  EXPECT_EQ(cube.depth[1].index, 2);
  EXPECT_EQ(cube.depth[2].index, 3);
  // Drawn: depth entries 2, 1, 0 (-y, +y, +z); the edge-on faces cover no area.
  EXPECT_EQ(canvas.shapes[2].color, cube.shaded[0]);
  EXPECT_EQ(cube.shaded[0], 0x0000BBu);
  EXPECT_EQ(canvas.shapes[2].points[0], (ScreenPoint{260, 150}));  // +X+Y at (0.6, 0.5)
  EXPECT_EQ(canvas.shapes[2].points[2], (ScreenPoint{160, 250}));  // -X-Y at (-0.4, -0.5)
  const auto& edge = canvas.shapes[0].points;
  // This is the -y face: its corners share y = -0.5, which maps to screen row 250.
  EXPECT_EQ(edge[0].y, edge[1].y);
  EXPECT_EQ(edge[2].y, edge[3].y);
  EXPECT_EQ(edge[0].y, edge[3].y);
}

TEST(FaceSetTest, CornersAroundEachFaceLieOnIt) {
  FaceSet cube;
  cube.Reset(2.0);
  // The last component makes the quaternion unit length, without which the turn would also scale
  // the cube and break both distances below.
  cube.Rotate({0.2, 0.3, -0.1, std::sqrt(1 - 0.04 - 0.09 - 0.01)});
  for (int k = 0; k < 6; ++k) {
    for (int i = 0; i < 4; ++i) {
      const Vec3 c = cube.Corner(FaceSet::kFaceCorners[k][i]);
      EXPECT_NEAR((c - cube.centre).Dot(cube.normals[k]), 1.0, 1e-12) << k << " " << i;
      // The modulo closes the loop from corner 3 back to corner 0. Two corners across a diagonal
      // would be 2.83 apart, so a wrong order in the table shows up here.
      const Vec3 next = cube.Corner(FaceSet::kFaceCorners[k][(i + 1) % 4]);
      EXPECT_NEAR((next - c).Length(), 2.0, 1e-12) << k << " " << i;  // neighbours share an edge
    }
  }
}

TEST(LightSceneTest, SevenCubesOnOneCircle) {
  LightScene scene;
  EXPECT_EQ(scene.Reset(0.375), -1);
  const double c = 0.375 + std::sqrt(0.375 * 0.375 * 0.5);
  for (int i = 0; i < LightScene::kItems; ++i) {
    EXPECT_NEAR(std::hypot(scene.points[i].x, scene.points[i].y), c, 1e-12) << i;
    // Item i sits at (i + 1) x 45 degrees, and atan2 answers between -pi and pi. From item 4 on a
    // full turn is taken off: 225 degrees becomes -135. The place at 0 degrees stays empty.
    EXPECT_NEAR(std::atan2(scene.points[i].y, scene.points[i].x), (i + 1) * kPi / 4 - (i >= 4 ? 2 * kPi : 0), 1e-12)
        << i;
    EXPECT_EQ(scene.itemCube[i], i % 2 == 0 ? 1 : 0);
  }
  // The second cube is turned by 45 degrees about z.
  EXPECT_NEAR(scene.second.normals[4].x, std::cos(kPi / 4), 1e-12);
  EXPECT_NEAR(scene.second.normals[4].y, std::sin(kPi / 4), 1e-12);
  EXPECT_NEAR(scene.first.normals[4].x, 1.0, 0);

  RecordingCanvas canvas;
  EXPECT_EQ(scene.Draw(canvas, ScreenMapping{}), -1);
  scene.SetColors(0x0000FF, 0xFF0000);
  EXPECT_EQ(scene.first.base[1], 0xFF0000u);
  EXPECT_EQ(scene.second.base[0], 0x0000FFu);
  EXPECT_EQ(scene.Update(g_LightModel), 1);
  EXPECT_EQ(scene.Translate({0, 0, 0}), 1);
  EXPECT_EQ(scene.Draw(canvas, ScreenMapping{}), 1);
  // Seven cubes with three drawn faces each.
  EXPECT_EQ(canvas.shapes.size(), 21u);

  // Turned about x, the lower items come toward the viewer and are drawn last.
  LightScene tilted = scene;
  // Half angles make this a turn of -0.6 radians about x. Item 5 at (0, -0.64) gets z = 0.64 x
  // sin(0.6) = 0.36, toward the viewer, and item 1 goes equally far back.
  tilted.Rotate({std::sin(-0.3), 0, 0, std::cos(0.3)});
  EXPECT_EQ(tilted.stale, 1);
  tilted.Update(g_LightModel);
  for (int e = 1; e < LightScene::kItems; ++e) EXPECT_GE(tilted.depth[e - 1].key, tilted.depth[e].key);
  EXPECT_EQ(tilted.depth[0].index, 5);                       // (0, -C), now nearest
  EXPECT_EQ(tilted.depth[LightScene::kItems - 1].index, 1);  // (0, C), now farthest
  EXPECT_EQ(scene.points[1].z, 0.0);                         // the copy left the original alone
}

TEST(DrawProjectedPolygonTest, RefusesMoreThan65Points) {
  RecordingCanvas canvas;
  Vec3 points[66] = {};
  // The array has 66 entries so that each call passes valid points. Only the first call reaches
  // the canvas; a refused one adds no shape.
  EXPECT_EQ(DrawProjectedPolygon(canvas, ScreenMapping{}, points, 65, 1), 1);
  EXPECT_EQ(DrawProjectedPolygon(canvas, ScreenMapping{}, points, 66, 1), 0);
  EXPECT_EQ(DrawProjectedPolygon(canvas, ScreenMapping{}, points, 0, 1), 0);
  EXPECT_EQ(canvas.shapes.size(), 1u);
}

}  // namespace
