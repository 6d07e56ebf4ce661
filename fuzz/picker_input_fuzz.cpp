// What the new controls take from outside: text typed into a spin field (any unit, any range)
// and the direction picker's drag (any client size, any pointer, Ctrl or not), with the ramp's
// and the tab strip's pointer arithmetic beside them. A broken promise aborts; the sanitizers
// catch the rest.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "controls/direction_angles.h"
#include "controls/lights.h"
#include "controls/ramp_slider_logic.h"
#include "controls/spin_field_logic.h"
#include "controls/tab_strip_logic.h"
#include "controls/trackball.h"

namespace {

int32_t Take(const uint8_t*& p, const uint8_t* end) {
  int32_t v = 0;
  for (int i = 0; i < 4; ++i) v = static_cast<int32_t>(static_cast<uint32_t>(v) << 8 | (p < end ? *p++ : 0));
  return v;
}

// The first Take gives the high half. Casting each half to uint32_t stops a negative one from
// spreading its sign over the other 32 bits. All bit patterns can occur, so infinities and NaN
// reach the range code as well.
double TakeDouble(const uint8_t*& p, const uint8_t* end) {
  uint64_t bits = static_cast<uint32_t>(Take(p, end));
  bits = bits << 32 | static_cast<uint32_t>(Take(p, end));
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "picker_input_fuzz: %s\n", what);
    std::abort();
  }
}

// Draws nothing and only checks the point counts the scene hands over. An arc of kMaxArcSegments
// segments has one more point than segments, hence the + 1.
struct CountingCanvas : SceneCanvas {
  void BeginShapes() override {}
  void EndShapes() override {}
  void SolidPolygon(const ScreenPoint*, int count, SceneColor) override {
    Check(count <= kMaxPolygonPoints, "polygon");
  }
  void Polyline(const ScreenPoint*, int count) override { Check(count >= 2 && count <= kMaxArcSegments + 1, "arc"); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint8_t* p = data;
  const uint8_t* end = data + size;

  // Typed text in a spin field.
  const UnitCode unit = static_cast<UnitCode>(static_cast<uint32_t>(Take(p, end)) % kUnitCount);
  const SpinRange range = NormalizeSpinRange(TakeDouble(p, end), TakeDouble(p, end), unit);
  // Equal bounds pass; a maximum below the minimum does not.
  Check(!(range.maximum < range.minimum), "an inverted range");
  // At most 40 bytes become text, and p is not moved past them, so the drag below reads the same
  // bytes again.
  const size_t length = static_cast<size_t>(end - p) > 40 ? 40 : static_cast<size_t>(end - p);
  const std::string text(reinterpret_cast<const char*>(p), length);
  double out = 0.0;
  if (ParseSpinNumber(text.c_str(), unit, 0.0, range.minimum, range.maximum, 1.0, &out)) {
    Check(out >= range.minimum && out <= range.maximum, "a typed value out of range");
  }
  char shown[kSpinTextChars + 1];
  // out starts at 0.0, which a range such as 5 to 10 excludes, so it is clamped before it is
  // formatted.
  const int n = FormatSpinText(ClampSpinValue(out, range.minimum, range.maximum), unit, 0.0, 0, shown, sizeof shown);
  Check(n >= 0 && n <= kSpinTextChars && std::strlen(shown) == static_cast<size_t>(n), "a value's text too long");
  // Only the call matters here, not its answer. Without the cast a byte such as 0xE9 would arrive
  // as a negative number where char is signed.
  for (char c : text) SpinCharAllowed(static_cast<unsigned char>(c), unit, range.minimum);

  // A drag on the direction picker.
  const int32_t width = Take(p, end) & 0x7FF, height = Take(p, end) & 0x7FF;
  // Each side is 0 to 2047, so an empty client area must give a usable mapping too.
  const ScreenMapping mapping = MappingForClient(width, height);
  TrackballDrag drag;
  const bool control = (Take(p, end) & 1) != 0;
  StartDrag(drag, mapping, control, {static_cast<int16_t>(Take(p, end)), static_cast<int16_t>(Take(p, end))});
  CountingCanvas canvas;
  // A step uses twelve bytes: Ctrl, x and y. Ctrl is read anew each time, so it can change in the
  // middle of a drag.
  for (int step = 0; step < 8 && p < end; ++step) {
    const bool ctrl = (Take(p, end) & 1) != 0;
    UpdateDrag(drag, mapping, ctrl, {static_cast<int16_t>(Take(p, end)), static_cast<int16_t>(Take(p, end))});
    // The tolerance allows for rounding; a length that is NaN fails the comparison and aborts.
    Check(std::fabs(drag.current.Length() - 1.0) < 1e-9, "the current point left the sphere");
    Check(std::isfinite(drag.rotation.RotationAngle()), "a rotation angle that is no number");
    // Must come before the plane circle is drawn, which indexes kPlaneNormals with this number.
    Check(drag.planeIndex >= 0 && drag.planeIndex < kPlaneCount, "a plane index out of the table");
    DrawDragArc(canvas, mapping, drag);
    if (drag.constrained) DrawPlaneCircle(canvas, mapping, kPlaneNormals[drag.planeIndex]);
    const DirectionAngles a = AnglesOfRotation(drag.rotation);
    Check(std::isfinite(a.rotation) && std::isfinite(a.polar) && std::isfinite(a.azimuth), "angles not numbers");
  }
  LightScene scene;
  scene.Reset(0.375);
  scene.Rotate(drag.rotation);
  scene.Update(g_LightModel);
  scene.Draw(canvas, mapping);

  // The ramp and the tab strip under the pointer.
  const int32_t min = Take(p, end), max = Take(p, end);
  const KitRect ramp{0, 0, Take(p, end) & 0xFFF, 20};
  int32_t value;
  // An inverted range is still passed in, but its result is not judged. value is read only after
  // the call reports success, since nothing else sets it.
  if (RampValueAtPoint(ramp, false, min, max, static_cast<int16_t>(Take(p, end)), 0, &value) && min <= max) {
    Check(value >= min && value <= max, "a ramp value out of range");
  }
  int64_t ticks = 0;
  VisitRampTicks(static_cast<uint32_t>(Take(p, end)) % 100000, ramp.Width(), [&](const RampTick& t) {
    Check(t.offset >= 0 && t.offset <= ramp.Width(), "a tick off the ramp");
    ++ticks;
  });
  // Holds even for a span of 0 or a ramp of width 0.
  Check(ticks >= 2, "a scale without its ends");
  const int32_t count = Take(p, end) & 0xFF, tabWidth = Take(p, end) & 0xFFF;
  const int32_t index = TabIndexAtX(Take(p, end), tabWidth, count);
  // With count 0 only -1 passes.
  Check(index >= -1 && index < count, "a tab index out of the strip");
  return 0;
}
