// What the controls read from outside: bitmap resources (a 16-colour DIB to recolour) and the
// text typed into a number box, with random ranges, steps and pointer positions. A broken
// promise aborts; the sanitizers catch the rest.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "controls/angle_dial_logic.h"
#include "controls/kit_geometry.h"
#include "controls/slider_logic.h"
#include "controls/sys_color_map.h"

namespace {

// Takes four bytes, high byte first, and moves p on. Bytes past the end count as zero, so a short
// input still yields numbers: with only 01 02 left the result is 0x01020000. The shift is unsigned
// because a signed one could overflow.
int32_t Take(const uint8_t*& p, const uint8_t* end) {
  int32_t v = 0;
  for (int i = 0; i < 4; ++i) v = static_cast<int32_t>(static_cast<uint32_t>(v) << 8 | (p < end ? *p++ : 0));
  return v;
}

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "control_input_fuzz: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The whole input as a DIB, as the loader would see a resource; a copy, since it recolours.
  std::vector<uint8_t> dib(data, data + size);
  const SysColorMapEntry map[4] = {{0, 1, 18}, {0x808080, 2, 16}, {0xC0C0C0, 3, 15}, {0xFFFFFF, 4, 20}};
  DibLayout layout{};
  if (RecolorSixteenColorDib(dib.data(), dib.size(), map, 4, &layout)) {
    // Rows of 4-bit pixels are padded to whole 32-bit words: width 9 is 36 bits, (36 + 31) / 32 =
    // 2 words, so 8 bytes a row.
    Check(layout.bitsOffset + static_cast<size_t>(layout.height) * (((layout.width * 4 + 31) / 32) * 4) <= size,
          "a recoloured DIB's rows run past its end");
  }

  const uint8_t* p = data;
  const uint8_t* end = data + size;
  SliderValues s;
  ApplySliderLayout(s, LayoutSlider({0, 0, Take(p, end) & 0x3FF, Take(p, end) & 0xFF}, Take(p, end) & 0x1FFF, 6, 13,
                                    Take(p, end) & 0xFF));
  ApplySliderSetting(s, Take(p, end), Take(p, end), Take(p, end), Take(p, end));
  ApplySliderTicks(s, Take(p, end));
  const uint32_t style = static_cast<uint32_t>(Take(p, end)) & 0x1FFF;
  const int32_t x = static_cast<int16_t>(Take(p, end)), y = static_cast<int16_t>(Take(p, end));
  // The settings are raw 32-bit numbers, so max may be below min. The range then shrinks to min
  // alone: min 10 and max 3 give lo = hi = 10.
  const int32_t lo = s.min, hi = s.max > s.min ? s.max : s.min;
  const int32_t drag = SliderDragValue(s, style, x, y), jump = SliderJumpValue(s, style, x, y);
  // A result equal to the stored value passes too, as that value is not assumed to lie between lo
  // and hi.
  Check((drag >= lo && drag <= hi) || drag == s.value, "a drag left the range");
  Check((jump >= lo && jump <= hi) || jump == s.value, "a press left the range");
  SliderTick ticks[64];
  SliderTicks(s.channel.Width(), SliderTickCount(s, style), ticks, 64);
  // p stays where it is, so the dial numbers below are read from the same bytes as this text.
  const std::string text(reinterpret_cast<const char*>(p), static_cast<size_t>(end - p) > 15 ? 15 : end - p);
  const SliderTyping typed = DecideSliderTyping(text.c_str(), s);
  Check(!typed.hasText || typed.stillTyping || (typed.value >= s.min || typed.value == s.max), "typing left the range");

  const DialSetting dial = NormalizeDialSetting(Take(p, end), Take(p, end), Take(p, end));
  Check(dial.range.max >= 0 && dial.range.max <= 360 && dial.range.step >= 1, "a dial setting out of bounds");
  const int32_t angle = DialAngleAtPoint(x, y, Take(p, end) & 0x3FF, Take(p, end) & 0x3FF, dial.range);
  // On a full circle 360 is the same as 0, so 359 is the largest angle; with a maximum of 90, 90
  // itself is allowed.
  Check(angle >= 0 && angle < 360 && angle <= (dial.range.max == 360 ? 359 : dial.range.max),
        "a mouse angle off the arc");
  const DialCommit commit = DecideDialCommit(text.c_str(), dial.range, (size & 1) != 0);
  Check(!commit.hasText || (commit.value >= 0 && commit.value <= dial.range.max && commit.value < 360),
        "a typed angle off the arc");
  return 0;
}
