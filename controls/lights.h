// The direction picker's lit scene: an ambient and a directional light, the light model that
// turns a face normal into a colour, a shaded cube (FaceSet) and the ring of seven cubes
// (LightScene). Drawing goes through a SceneCanvas, so the scene is free of any window.
#pragma once

#include <cstdint>

#include "controls/vector_math.h"

using SceneColor = uint32_t;  // red in the low byte, then green, then blue

// fixedDirection is the direction times this scale, rounded toward zero.
constexpr int32_t kLightScale = 1 << 14;
// A directional light adds nothing to a face whose normal faces it at or below this cosine.
constexpr double kFacingThreshold = 1e-6;
// A cube's half size is its size times this factor; with the turn half-angle below, the seven
// cubes of a scene lie on one circle.
constexpr double kHalfSizeFactor = 0.5;
constexpr double kCubeTurnHalfAngle = kPi / 8;
// DrawProjectedPolygon takes at most this many points.
constexpr int kMaxPolygonPoints = 65;

// What the scene draws on: filled polygons without outline, and lines in the current pen.
class SceneCanvas {
 public:
  virtual ~SceneCanvas() = default;
  // Starts a run of filled shapes with no outline; EndShapes restores the pen.
  virtual void BeginShapes() = 0;
  virtual void EndShapes() = 0;
  virtual void SolidPolygon(const ScreenPoint* points, int count, SceneColor color) = 0;
  virtual void Polyline(const ScreenPoint* points, int count) = 0;
};

struct LightSum {
  int32_t r = 0, g = 0, b = 0;
};

class Light {
 public:
  virtual ~Light() = default;
  int32_t r = 256, g = 256, b = 256;  // 0..256

  // Each channel byte x 256 / 255: 0 stays 0, 255 gives 256.
  void SetColor(SceneColor color);
  virtual int32_t Rotate(const Quaternion& q) = 0;
  virtual int32_t SetDirection(const Vec3& v) = 0;
  // n in the caller's fixed scale, reduced by shift; the point is not used.
  virtual void AccumulateFixed(LightSum& sum, const Vec3& point, const int32_t n[3], int32_t shift) const = 0;
  virtual void AccumulateDouble(LightSum& sum, const Vec3& point, const Vec3& normal) const = 0;
};

class AmbientLight : public Light {
 public:
  int32_t Rotate(const Quaternion&) override { return 1; }
  int32_t SetDirection(const Vec3&) override { return 1; }
  void AccumulateFixed(LightSum& sum, const Vec3& point, const int32_t n[3], int32_t shift) const override;
  void AccumulateDouble(LightSum& sum, const Vec3& point, const Vec3& normal) const override;
};

class DirectionalLight : public Light {
 public:
  DirectionalLight();
  Vec3 direction;  // toward the light
  int32_t fixedDirection[3];

  int32_t Rotate(const Quaternion& q) override;
  int32_t SetDirection(const Vec3& v) override;
  void AccumulateFixed(LightSum& sum, const Vec3& point, const int32_t n[3], int32_t shift) const override;
  void AccumulateDouble(LightSum& sum, const Vec3& point, const Vec3& normal) const override;

 private:
  void RefreshFixedDirection();
};

// The default direction of a directional light: (-0.57735, 0.57735, 0.57735).
constexpr Vec3 kDefaultLightDirection{-0.57735, 0.57735, 0.57735};

// The base model answers 0 to every shading; DirectionalLightModel computes them.
class LightModel {
 public:
  virtual ~LightModel() = default;
  AmbientLight ambient;
  DirectionalLight directional;

  virtual SceneColor ShadeFixed(const Vec3& point, const int32_t n[3], int32_t shift) const { return 0; }
  virtual SceneColor ShadeDouble(const Vec3& point, const Vec3& normal) const { return 0; }
  virtual SceneColor ShadeFixedTinted(SceneColor tint, const Vec3& point, const int32_t n[3], int32_t shift) const {
    return 0;
  }
  virtual SceneColor ShadeDoubleTinted(SceneColor tint, const Vec3& point, const Vec3& normal) const { return 0; }
};

class DirectionalLightModel : public LightModel {
 public:
  SceneColor ShadeFixed(const Vec3& point, const int32_t n[3], int32_t shift) const override;
  SceneColor ShadeDouble(const Vec3& point, const Vec3& normal) const override;
  SceneColor ShadeFixedTinted(SceneColor tint, const Vec3& point, const int32_t n[3], int32_t shift) const override;
  SceneColor ShadeDoubleTinted(SceneColor tint, const Vec3& point, const Vec3& normal) const override;
};

// The module-wide light model, white lights from the default direction.
extern DirectionalLightModel g_LightModel;

class SceneObject {
 public:
  virtual ~SceneObject() = default;
  virtual int32_t Rotate(const Quaternion& q) = 0;
  virtual int32_t Draw(SceneCanvas& canvas, const ScreenMapping& mapping) const = 0;
  virtual int32_t Update(const LightModel& model) = 0;
};

struct DepthEntry {
  int32_t index;
  double key;
};

// A cube: six faces with outward normals (+z, -z, +y, -y, +x, -x after Reset), drawn as its
// three most frontal faces.
class FaceSet : public SceneObject {
 public:
  static constexpr int32_t kStaleDepth = 1, kStaleColors = 2;

  FaceSet();
  int32_t stale;
  Vec3 normals[6];
  Vec3 centre;
  double halfSize;
  DepthEntry depth[6];
  SceneColor shaded[6];
  SceneColor base[6];

  int32_t Reset(double size);
  int32_t SetAllFaceColors(SceneColor color);
  int32_t SetFaceColor(SceneColor color, int32_t face);
  int32_t Rotate(const Quaternion& q) override;
  int32_t Translate(const Vec3& v);
  int32_t Update(const LightModel& model) override;
  int32_t Draw(SceneCanvas& canvas, const ScreenMapping& mapping) const override;

  // Corner c: centre + halfSize (+-X +-Y +-Z), minus X for bit 2, Y for bit 1, Z for bit 0.
  Vec3 Corner(int32_t c) const;
  // Face k's four corners in order around it.
  static const int32_t kFaceCorners[6][4];
};

// Seven cubes on a circle, alternately the second and the first cube, drawn back to front.
class LightScene : public SceneObject {
 public:
  static constexpr int kItems = 7;

  LightScene();
  int32_t stale;
  Vec3 points[kItems];
  // 0: the first cube, 1: the second (an index, so copies stay whole).
  int32_t itemCube[kItems];
  DepthEntry depth[kItems];
  FaceSet first, second;

  int32_t Reset(double size);
  int32_t SetColors(SceneColor a, SceneColor b);
  int32_t Rotate(const Quaternion& q) override;
  int32_t Translate(const Vec3& v);
  int32_t Update(const LightModel& model) override;
  int32_t Draw(SceneCanvas& canvas, const ScreenMapping& mapping) const override;

 private:
  void RebuildDepthOrder();
};

// Maps count points (at most kMaxPolygonPoints) and fills them; 0 draws nothing.
int32_t DrawProjectedPolygon(SceneCanvas& canvas, const ScreenMapping& mapping, const Vec3* points, int count,
                             SceneColor color);
// Insertion in index order by descending key; equal keys keep index order.
void BuildDepthOrder(DepthEntry* entries, const double* keys, int count);
