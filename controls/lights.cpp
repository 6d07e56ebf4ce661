/*
 * Shades faces from their normals and draws one cube or a ring of seven with the results. The
 * light model adds the ambient and directional shares into a LightSum, then limits and scales each
 * channel to a byte. Turning or recolouring a cube or scene marks it stale and answers -1; Update
 * must then run before Draw, which refuses with -1 while anything is stale. The scene keeps just
 * two shaded cubes and draws moved copies of them.
 */
#include "controls/lights.h"

#include <algorithm>
#include <cmath>
#include <iterator>

DirectionalLightModel g_LightModel;

namespace {

int32_t Channel(SceneColor color, int shift) { return static_cast<int32_t>((color >> shift) & 0xFF); }

int32_t Saturate(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

void AddChannels(LightSum& sum, int64_t r, int64_t g, int64_t b) {
  sum.r = Saturate(sum.r + r);
  sum.g = Saturate(sum.g + g);
  sum.b = Saturate(sum.b + b);
}

// A channel sum limited to 256 (compared unsigned), then scaled by factor (255 or a tint byte).
uint32_t ShadeChannel(int32_t sum, uint32_t factor) {
  // The limit is 256 so that a full sum returns the factor itself after the shift: 256 * 255 >> 8
  // is 255, and a sum of 128 gives 127.
  uint32_t s = static_cast<uint32_t>(sum);
  if (s > 256) s = 256;
  return (s * factor) >> 8;
}

SceneColor Compose(const LightSum& s, uint32_t tr, uint32_t tg, uint32_t tb) {
  return ShadeChannel(s.r, tr) | ShadeChannel(s.g, tg) << 8 | ShadeChannel(s.b, tb) << 16;
}

SceneColor ComposeTinted(const LightSum& s, SceneColor tint) {
  return Compose(s, Channel(tint, 0), Channel(tint, 8), Channel(tint, 16));
}

const Vec3 kAxisNormals[6] = {{0, 0, 1}, {0, 0, -1}, {0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}};

}  // namespace

void Light::SetColor(SceneColor color) {
  r = Channel(color, 0) * 256 / 255;
  g = Channel(color, 8) * 256 / 255;
  b = Channel(color, 16) * 256 / 255;
}

void AmbientLight::AccumulateFixed(LightSum& sum, const Vec3&, const int32_t[3], int32_t) const {
  AddChannels(sum, r, g, b);
}

void AmbientLight::AccumulateDouble(LightSum& sum, const Vec3&, const Vec3&) const { AddChannels(sum, r, g, b); }

DirectionalLight::DirectionalLight() : direction(kDefaultLightDirection) { RefreshFixedDirection(); }

// Must follow each change of direction, as in SetDirection and Rotate; otherwise AccumulateFixed
// would go on using the old direction while AccumulateDouble used the new one.
void DirectionalLight::RefreshFixedDirection() {
  fixedDirection[0] = TruncateToInt(direction.x * kLightScale);
  fixedDirection[1] = TruncateToInt(direction.y * kLightScale);
  fixedDirection[2] = TruncateToInt(direction.z * kLightScale);
}

int32_t DirectionalLight::SetDirection(const Vec3& v) {
  direction = v;
  RefreshFixedDirection();
  return 1;
}

int32_t DirectionalLight::Rotate(const Quaternion& q) {
  q.Rotate(direction);
  RefreshFixedDirection();
  return 1;
}

void DirectionalLight::AccumulateFixed(LightSum& sum, const Vec3&, const int32_t n[3], int32_t shift) const {
  const int64_t dot = static_cast<int64_t>(fixedDirection[0]) * n[0] + static_cast<int64_t>(fixedDirection[1]) * n[1] +
                      static_cast<int64_t>(fixedDirection[2]) * n[2];
  // The caller's shift must bring a head-on dot product to 128, because the >> 7 below then
  // returns the full channel. With n also scaled by 1 << 14, that takes shift 21: 2^28 >> 21 =
  // 128, and 256 * 128 >> 7 = 256. The clamp keeps the shift count defined for a 64-bit value.
  const int64_t d = dot >> std::clamp(shift, 0, 62);
  if (d <= 0) return;
  AddChannels(sum, (r * d) >> 7, (g * d) >> 7, (b * d) >> 7);
}

void DirectionalLight::AccumulateDouble(LightSum& sum, const Vec3&, const Vec3& normal) const {
  const double x = direction.Dot(normal);
  // Written as a negation so that a NaN cosine also returns here, before any conversion to an
  // integer.
  if (!(x > kFacingThreshold)) return;
  AddChannels(sum, TruncateToInt(r * x), TruncateToInt(g * x), TruncateToInt(b * x));
}

namespace {
LightSum SumFixed(const LightModel& m, const Vec3& point, const int32_t n[3], int32_t shift) {
  LightSum s;
  m.ambient.AccumulateFixed(s, point, n, shift);
  m.directional.AccumulateFixed(s, point, n, shift);
  return s;
}
LightSum SumDouble(const LightModel& m, const Vec3& point, const Vec3& normal) {
  LightSum s;
  m.ambient.AccumulateDouble(s, point, normal);
  m.directional.AccumulateDouble(s, point, normal);
  return s;
}
}  // namespace

SceneColor DirectionalLightModel::ShadeFixed(const Vec3& point, const int32_t n[3], int32_t shift) const {
  return Compose(SumFixed(*this, point, n, shift), 255, 255, 255);
}

SceneColor DirectionalLightModel::ShadeDouble(const Vec3& point, const Vec3& normal) const {
  return Compose(SumDouble(*this, point, normal), 255, 255, 255);
}

SceneColor DirectionalLightModel::ShadeFixedTinted(SceneColor tint, const Vec3& point, const int32_t n[3],
                                                   int32_t shift) const {
  return ComposeTinted(SumFixed(*this, point, n, shift), tint);
}

SceneColor DirectionalLightModel::ShadeDoubleTinted(SceneColor tint, const Vec3& point, const Vec3& normal) const {
  return ComposeTinted(SumDouble(*this, point, normal), tint);
}

// An insertion sort that builds entries from scratch, reading none of their earlier contents: keys
// 1, 3, 2 give the indices 1, 2, 0.
void BuildDepthOrder(DepthEntry* entries, const double* keys, int count) {
  for (int i = 0; i < count; ++i) {
    int j = i;
    while (j > 0 && entries[j - 1].key < keys[i]) {
      entries[j] = entries[j - 1];
      --j;
    }
    entries[j] = {i, keys[i]};
  }
}

int32_t DrawProjectedPolygon(SceneCanvas& canvas, const ScreenMapping& mapping, const Vec3* points, int count,
                             SceneColor color) {
  if (count < 1 || count > kMaxPolygonPoints) return 0;
  ScreenPoint screen[kMaxPolygonPoints];
  for (int i = 0; i < count; ++i) screen[i] = mapping.ToScreen(points[i]);
  canvas.SolidPolygon(screen, count, color);
  return 1;
}

// Row k lists the corners on the side of normals[k]: face 0 (+Z) has those with bit 0 clear, face
// 1 those with it set. Neighbours differ in one bit, so the outline never crosses itself.
const int32_t FaceSet::kFaceCorners[6][4] = {
    {0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5},
};

FaceSet::FaceSet() : stale(kStaleDepth | kStaleColors), centre{}, halfSize(0.0), depth{}, shaded{} {
  std::copy(std::begin(kAxisNormals), std::end(kAxisNormals), normals);
  std::fill(std::begin(base), std::end(base), 0x808080u);
}

int32_t FaceSet::Reset(double size) {
  std::copy(std::begin(kAxisNormals), std::end(kAxisNormals), normals);
  centre = {};
  halfSize = size * kHalfSizeFactor;
  stale = kStaleDepth | kStaleColors;
  return -1;
}

int32_t FaceSet::SetAllFaceColors(SceneColor color) {
  std::fill(std::begin(base), std::end(base), color);
  stale |= kStaleColors;
  return -1;
}

int32_t FaceSet::SetFaceColor(SceneColor color, int32_t face) {
  if (face >= 0 && face < 6) base[face] = color;
  stale |= kStaleColors;
  return -1;
}

int32_t FaceSet::Rotate(const Quaternion& q) {
  for (Vec3& n : normals) q.Rotate(n);
  q.Rotate(centre);
  stale = kStaleDepth | kStaleColors;
  return -1;
}

int32_t FaceSet::Translate(const Vec3& v) {
  // Nothing goes stale, because depth order and colours depend on the normals alone; the lights
  // ignore the point they are given. LightScene::Draw relies on this.
  centre = centre + v;
  return stale == 0 ? 1 : -1;
}

int32_t FaceSet::Update(const LightModel& model) {
  // A change to the lights marks nothing here, so shaded follows the new lights only once
  // kStaleColors is set.
  if (stale & kStaleColors) {
    for (int k = 0; k < 6; ++k) shaded[k] = model.ShadeDoubleTinted(base[k], centre, normals[k]);
  }
  if (stale & kStaleDepth) {
    double keys[6];
    for (int k = 0; k < 6; ++k) keys[k] = normals[k].z;
    BuildDepthOrder(depth, keys, 6);
  }
  stale = 0;
  return 1;
}

// The normals double as the cube's axes, so rotating them turns the corners too. Corner 5 (bits 2
// and 0) is centre + (-X + Y - Z) * halfSize.
Vec3 FaceSet::Corner(int32_t c) const {
  const Vec3& X = normals[4];
  const Vec3& Y = normals[2];
  const Vec3& Z = normals[0];
  const Vec3 offset = X * ((c & 4) ? -1.0 : 1.0) + Y * ((c & 2) ? -1.0 : 1.0) + Z * ((c & 1) ? -1.0 : 1.0);
  return centre + offset * halfSize;
}

int32_t FaceSet::Draw(SceneCanvas& canvas, const ScreenMapping& mapping) const {
  if (stale != 0) return -1;
  canvas.BeginShapes();
  // Opposite faces have opposite z, so the first three entries have z of at least 0 and the hidden
  // faces are skipped. The most frontal face is painted last.
  for (int e = 2; e >= 0; --e) {
    const int32_t face = depth[e].index;
    Vec3 corners[4];
    for (int i = 0; i < 4; ++i) corners[i] = Corner(kFaceCorners[face][i]);
    DrawProjectedPolygon(canvas, mapping, corners, 4, shaded[face]);
  }
  canvas.EndShapes();
  return 1;
}

LightScene::LightScene() : stale(1), points{}, depth{} {
  for (int i = 0; i < kItems; ++i) itemCube[i] = (i % 2 == 0) ? 1 : 0;
  RebuildDepthOrder();
}

void LightScene::RebuildDepthOrder() {
  double keys[kItems];
  for (int i = 0; i < kItems; ++i) keys[i] = points[i].z;
  BuildDepthOrder(depth, keys, kItems);
}

int32_t LightScene::Reset(double size) {
  first.Reset(size);
  second.Reset(size);
  second.Rotate({0.0, 0.0, std::sin(kCubeTurnHalfAngle), std::cos(kCubeTurnHalfAngle)});
  // r is half the diagonal of a cube's face, the reach of the second cube once turned by 45
  // degrees. For size 2, r = 1.414, e = 2.414 and c = 3.414; the diagonal places lie e * sqrt(2) =
  // 3.414 from the centre, on the same circle as the others, and neighbouring cubes touch at their
  // edges. The eighth place, at (c, 0, 0), stays empty.
  const double r = std::sqrt(size * size * kHalfSizeFactor);
  const double e = size * kHalfSizeFactor + r;
  const double c = size + r;
  const Vec3 placed[kItems] = {{e, e, 0}, {0, c, 0}, {-e, e, 0}, {-c, 0, 0}, {-e, -e, 0}, {0, -c, 0}, {e, -e, 0}};
  std::copy(std::begin(placed), std::end(placed), points);
  RebuildDepthOrder();
  stale = 1;
  return -1;
}

int32_t LightScene::SetColors(SceneColor a, SceneColor b) {
  for (FaceSet* cube : {&first, &second}) {
    cube->SetAllFaceColors(a);
    cube->SetFaceColor(b, 1);
  }
  stale = 1;
  return -1;
}

int32_t LightScene::Rotate(const Quaternion& q) {
  first.Rotate(q);
  second.Rotate(q);
  for (Vec3& p : points) q.Rotate(p);
  RebuildDepthOrder();
  stale = 1;
  return -1;
}

int32_t LightScene::Translate(const Vec3& v) {
  // Every z moves by the same amount, so the order in depth still holds; its keys are outdated,
  // but Draw reads only the indices.
  for (Vec3& p : points) p = p + v;
  return stale == 0 ? 1 : -1;
}

int32_t LightScene::Update(const LightModel& model) {
  first.Update(model);
  second.Update(model);
  stale = 0;
  return 1;
}

int32_t LightScene::Draw(SceneCanvas& canvas, const ScreenMapping& mapping) const {
  if (stale != 0) return -1;
  for (int e = kItems - 1; e >= 0; --e) {
    const int32_t item = depth[e].index;
    // Several items share one cube, so each is moved as a copy; moving the original would add up
    // the offsets. The copy stays current after Translate, so its Draw does not refuse.
    FaceSet cube = itemCube[item] == 1 ? second : first;
    cube.Translate(points[item]);
    cube.Draw(canvas, mapping);
  }
  return 1;
}
