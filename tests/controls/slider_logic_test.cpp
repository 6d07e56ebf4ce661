/*
 * Checks the slider's arithmetic without a window: rectangles are laid out from a client size and
 * base units, copied into a SliderValues, and then values are turned into thumb positions and
 * pointer positions back into values. Most tests start from Horizontal() or a bare SliderValues,
 * set a range with ApplySliderSetting, and then ask for a key, drag, jump or typing result. Those
 * questions return the new value and leave storing it to the caller, so several can be asked of
 * the same starting state. The expected pixels are exact, so a change in rounding or in the order
 * of clamping shows up here.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "controls/slider_logic.h"

namespace {

// Base units (6, 13), a 150 x 24 client, number box at the right 27 pixels wide.
SliderValues Horizontal() {
  SliderValues s;
  // The layout leaves a track of 0..114 and a channel of 4..110. The 106 pixels of channel are the
  // span from which the thumb positions, tick offsets and drag fractions below are worked out.
  // Range and value keep their defaults, 0..100 and 50.
  ApplySliderLayout(s, LayoutSlider({0, 0, 150, 24}, kSliderBoxAfter, 6, 13, 27));
  return s;
}

TEST(SliderLayout, HorizontalWithBoxAtTheRight) {
  const SliderLayout l = LayoutSlider({0, 0, 150, 24}, kSliderBoxAfter, 6, 13, 27);
  EXPECT_EQ(l.box, (KitRect{123, 2, 150, 24}));
  // The box takes 27 pixels and a gap of 9 separates it from the track: 150 - 27 - 9 = 114.
  EXPECT_EQ(l.track, (KitRect{0, 0, 114, 24}));
  EXPECT_EQ(l.thumbHalfLength, 4);
  EXPECT_EQ(l.thumbHalfDepth, 6);
  EXPECT_EQ(l.channel, (KitRect{4, 7, 110, 16}));
}

TEST(SliderLayout, BoxRoomAtTheLeftUnlessNoneIsReserved) {
  // With no box style the room is still kept, at the left: 27 + 9 = 36. Sliders with and without a
  // box therefore line up in a dialog.
  EXPECT_EQ(LayoutSlider({0, 0, 150, 24}, 0, 6, 13, 27).track, (KitRect{36, 0, 150, 24}));
  EXPECT_EQ(LayoutSlider({0, 0, 150, 24}, kSliderBoxBefore, 6, 13, 27).box, (KitRect{0, 2, 27, 24}));
  const SliderLayout none = LayoutSlider({0, 0, 150, 24}, kSliderNoBoxRoom | kSliderBoxAfter, 6, 13, 27);
  EXPECT_EQ(none.track, (KitRect{0, 0, 150, 24}));
  EXPECT_EQ(none.box, (KitRect{0, 0, 150, 24}));
}

TEST(SliderLayout, Vertical) {
  // Box height 12 x 13 / 8 = 19, gap 9; thumb MulDiv(19, 4, 20) = 4 and MulDiv(19, 6, 20) = 6.
  const SliderLayout below = LayoutSlider({0, 0, 30, 150}, kSliderVertical | kSliderBoxAfter, 6, 13, 27);
  EXPECT_EQ(below.box, (KitRect{0, 131, 30, 150}));
  EXPECT_EQ(below.track, (KitRect{0, 0, 30, 122}));
  EXPECT_EQ(below.thumbHalfLength, 4);
  EXPECT_EQ(below.thumbHalfDepth, 6);
  // Thickness (156 / 7) / 3 = 7: inflated by (7 - 30) / 2 - 1 = -12 across, -5 along, then left - 1.
  EXPECT_EQ(below.channel, (KitRect{11, 5, 18, 117}));
  const SliderLayout above = LayoutSlider({0, 0, 30, 150}, kSliderVertical | kSliderBoxBefore, 6, 13, 27);
  EXPECT_EQ(above.box, (KitRect{0, 0, 30, 19}));
  EXPECT_EQ(above.track, (KitRect{0, 28, 30, 150}));
}

TEST(SliderThumb, FollowsTheValue) {
  SliderValues s = Horizontal();
  // Value 50 lies 106 x 50 / 100 = 53 pixels into the channel, so the centre is 4 + 53 = 57 and
  // the thumb reaches 4 pixels to each side.
  EXPECT_EQ(SliderThumbRect(s, 0), (KitRect{53, 4, 61, 18}));
  s.value = 0;
  EXPECT_EQ(SliderThumbRect(s, 0), (KitRect{0, 4, 8, 18}));
  s.value = 100;
  EXPECT_EQ(SliderThumbRect(s, 0), (KitRect{106, 4, 114, 18}));
  s.min = s.max = 5;
  s.value = 5;
  EXPECT_EQ(SliderThumbRect(s, 0).right, 114);  // a range of one value sits at the end
  // The width of this range, 4294967295, does not fit a signed 32-bit integer; the subtraction has
  // to be done in a wider type for the thumb to land at the end.
  s.min = INT32_MIN;
  s.max = INT32_MAX;
  s.value = INT32_MAX;
  EXPECT_EQ(SliderThumbRect(s, 0), (KitRect{106, 4, 114, 18}));
}

TEST(SliderThumb, VerticalMaxAtTheTop) {
  SliderValues s;
  ApplySliderLayout(s, LayoutSlider({0, 0, 30, 150}, kSliderVertical | kSliderBoxAfter, 6, 13, 27));
  s.value = 100;
  // The channel runs from 5 to 117, and the maximum is centred on its top: 5 - 4 = 1. The minimum
  // is centred on 117 and ends at 121.
  EXPECT_EQ(SliderThumbRect(s, kSliderVertical).top, 1);
  s.value = 0;
  EXPECT_EQ(SliderThumbRect(s, kSliderVertical).bottom, 121);
}

TEST(SliderTicks, AutomaticTicksFromTheRange) {
  SliderValues s = Horizontal();
  ApplySliderTicks(s, -1);
  EXPECT_EQ(s.tickInterval, 10);
  EXPECT_EQ(s.autoTicks, 1);
  EXPECT_EQ(SliderTickCount(s, 0), 11);
  SliderTick ticks[32];
  const int n = SliderTicks(s.channel.Width(), 11, ticks, 32);
  // Offsets are i x 106 / 10 cut down to whole pixels, so 10.6 gives 10 and 84.8 gives 84. The
  // last tick still lands exactly on 106.
  const int offsets[11] = {0, 10, 21, 31, 42, 53, 63, 74, 84, 95, 106};
  ASSERT_EQ(n, 11);
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(ticks[i].offset, offsets[i]) << i;
    EXPECT_EQ(ticks[i].length, (i == 0 || i == 10) ? kSliderTickLength + 1 : kSliderTickLength) << i;
  }
}

TEST(SliderTicks, SmallRangesHaveNoneWithoutTickingByStep) {
  SliderValues s = Horizontal();
  ApplySliderSetting(s, 0, 5, 1, 2);
  ApplySliderTicks(s, -1);
  EXPECT_LT(SliderTickCount(s, 0), 2);
  ApplySliderTicks(s, 1);
  // Ticking by step counts both ends: 5 / 1 + 1 = 6.
  EXPECT_EQ(SliderTickCount(s, kSliderTickEveryStep), 6);
}

TEST(SliderTicks, CrowdedTicksKeepTheirMinimumSpacing) {
  SliderTick ticks[64];
  // Spread evenly, 101 ticks over 40 pixels would stand 0.4 pixels apart. The count is cut to what
  // the minimum spacing allows, with the ends kept.
  const int n = SliderTicks(40, 101, ticks, 64);
  EXPECT_EQ(n, 40 / kSliderMinTickSpacing + 1);
  EXPECT_EQ(ticks[1].offset, kSliderMinTickSpacing);
  EXPECT_EQ(ticks[n - 1].offset, 40);
  // Neither a span too short for two spaced ticks nor a single tick gives any output, so callers
  // must accept a count of 0.
  EXPECT_EQ(SliderTicks(3, 50, ticks, 64), 0);
  EXPECT_EQ(SliderTicks(100, 1, ticks, 64), 0);
}

TEST(SliderKeys, StepsAndEnds) {
  SliderValues s = Horizontal();
  ApplySliderSetting(s, 0, 100, 10, 95);
  struct Case {
    uint32_t key;
    // Each case starts again from 95. The paging keys move two steps (95 - 20 = 75), the arrows
    // one, and results past the maximum stop at 100. A value off the step grid is not snapped: 95
    // - 10 stays 85.
    int value;
  } cases[] = {{0x21, 100}, {0x22, 75}, {0x23, 100}, {0x24, 0}, {0x25, 85}, {0x28, 85}, {0x26, 100}, {0x27, 100}};
  for (const Case& c : cases) {
    int32_t v = -1;
    EXPECT_TRUE(SliderKeyValue(c.key, s, &v));
    EXPECT_EQ(v, c.value) << c.key;
  }
  int32_t v = -1;
  // A key the slider has no use for returns false, which lets the caller pass it on.
  EXPECT_FALSE(SliderKeyValue(0x41, s, &v));
}

TEST(SliderDrag, MapsThePointerAlongTheSpan) {
  SliderValues s = Horizontal();
  ApplySliderSetting(s, 0, 100, 1, 50);
  EXPECT_EQ(SliderDragValue(s, 0, 57, 10), 50);
  EXPECT_EQ(SliderDragValue(s, 0, 4, 10), 0);
  EXPECT_EQ(SliderDragValue(s, 0, 110, 10), 100);
  EXPECT_EQ(SliderDragValue(s, 0, 9, 10), 5);  // 100/106 x 5 = 4.72 rounds up
}

TEST(SliderDrag, StepTenGivesOnlyMultiplesOfTen) {
  SliderValues s = Horizontal();
  ApplySliderSetting(s, 0, 100, 10, 50);
  // The pointer runs well past both ends of the track, so clamping must not produce a value off
  // the step grid either.
  for (int x = -50; x < 200; ++x) EXPECT_EQ(SliderDragValue(s, 0, x, 10) % 10, 0) << x;
  ApplySliderSetting(s, 0, 100, 1, 50);
  // With step 1 some position must give a value that is no multiple of ten; this shows that the
  // step causes the snapping above.
  bool unsnapped = false;
  for (int x = 0; x < 114; ++x) unsnapped |= SliderDragValue(s, 0, x, 10) % 10 != 0;
  EXPECT_TRUE(unsnapped);
}

TEST(SliderDrag, LeftOfTheGrooveDoesNotRoundUp) {
  // Range 0..100 over a 200-pixel span: one pixel left of the start reads -0.5.
  SliderValues s;
  s.track = {0, 0, 208, 24};
  s.thumbHalfLength = 4;
  ApplySliderSetting(s, 0, 100, 1, 50);
  // At x = 5 the reading is +0.5 and rounds up to 1, while -0.5 at x = 3 must end at the minimum.
  EXPECT_EQ(SliderDragValue(s, 0, 3, 10), 0);
  EXPECT_EQ(SliderDragValue(s, 0, 5, 10), 1);
}

TEST(SliderDrag, NoSpanAndFarPointersStayInRange) {
  SliderValues s;
  // The track is exactly as long as the thumb, 8 - 2 x 4 = 0, so there is no span to divide by and
  // the current value is returned.
  s.track = {0, 0, 8, 24};
  s.thumbHalfLength = 4;
  ApplySliderSetting(s, 10, 20, 1, 15);
  EXPECT_EQ(SliderDragValue(s, 0, 5, 5), 15);
  EXPECT_EQ(SliderJumpValue(s, 0, 5, 5), 15);
  s = Horizontal();
  ApplySliderSetting(s, INT32_MIN, INT32_MAX, 1, 0);
  EXPECT_EQ(SliderDragValue(s, 0, 32767, 0), INT32_MAX);
  EXPECT_EQ(SliderDragValue(s, 0, -32768, 0), INT32_MIN);
  EXPECT_EQ(SliderDragValue(s, kSliderVertical, 0, -32768), INT32_MAX);
  ApplySliderSetting(s, 7, 7, 1, 7);
  EXPECT_EQ(SliderDragValue(s, 0, 60, 0), 7);
  EXPECT_EQ(SliderJumpValue(s, 0, 60, 0), 7);
}

TEST(SliderJump, StepOneStopsShortButMoves) {
  SliderValues s = Horizontal();
  ApplySliderSetting(s, 0, 100, 1, 50);
  // A jump rounds toward the press and then stops one step short of it, unless that would bring it
  // back to the starting value P. The fractions are 100 / 106 x (x - 4).
  EXPECT_EQ(SliderJumpValue(s, 0, 100, 10), 90);  // f = 90.57: ceil 91, one short
  EXPECT_EQ(SliderJumpValue(s, 0, 58, 10), 51);   // f = 50.94: ceil 51 = P + 1 stays
  EXPECT_EQ(SliderJumpValue(s, 0, 10, 10), 6);    // f = 5.66: floor 5, one short
  EXPECT_EQ(SliderJumpValue(s, 0, 56, 10), 49);   // f = 49.06: floor 49 = P - 1 stays
}

TEST(SliderJump, LargerStepsNeverMoveAwayFromThePress) {
  SliderValues s = Horizontal();
  ApplySliderSetting(s, 0, 100, 10, 50);
  EXPECT_EQ(SliderJumpValue(s, 0, 96, 10), 80);  // f = 86.8: snapped 90, one step short
  EXPECT_EQ(SliderJumpValue(s, 0, 60, 10), 50);  // f = 52.8: nothing between value and press
  EXPECT_EQ(SliderJumpValue(s, 0, 18, 10), 20);  // f = 13.2: snapped 10, one step short
  for (int x = 0; x < 114; ++x) {
    const int32_t v = SliderJumpValue(s, 0, x, 10);
    // This repeats the mapping with the half thumb length 4 and the span 106. At x = 57 it gives
    // exactly 50, where neither direction applies and only the step grid is checked.
    const double f = 100.0 / 106 * (x - 4);
    if (f > 50) {
      EXPECT_TRUE(v >= 50 && v <= f) << x;
    }
    if (f < 50) {
      EXPECT_TRUE(v <= 50 && v >= f) << x;
    }
    EXPECT_EQ(v % 10, 0) << x;
  }
}

TEST(SliderSetting, StepAndReversedRange) {
  SliderValues s;
  ApplySliderSetting(s, 0, 100, 0, 50);
  EXPECT_EQ(s.step, 1);
  ApplySliderSetting(s, 50, 10, 1, 30);
  // Reversed limits are not swapped: the value ends at the second limit, 10.
  EXPECT_EQ(s.value, 10);
  // The low 32 bits of 2^40 are all zero, so narrowing before the comparison would give 0 instead
  // of 100.
  EXPECT_EQ(LimitSliderValue(int64_t{1} << 40, 0, 100), 100);
}

struct TypingCase {
  const char* text;
  int min, max;
  bool typing, replace;
  const char* shown;
  int value;
};

TEST(SliderTyping, Table) {
  // Text below the minimum that more digits could bring into range leaves the value at 50 and
  // counts as still being typed. Out of range otherwise, it is replaced by the limit. 4294967301
  // is 2^32 + 5 and would read as a valid 5 if it wrapped at 32 bits.
  const TypingCase cases[] = {
      {"1", 10, 100, true, false, "", 50},  // on the way to 15
      {"01", 10, 100, true, true, "1", 50},
      {"150", 10, 100, false, true, "100", 100},
      {"15", 10, 100, false, false, "", 15},
      {"-", -100, 100, false, false, "", 0},  // the sign of a number still being typed
      {"-5", 0, 100, false, true, "0", 0},
      {"abc", 0, 100, false, true, "0", 0},
      {"  +7", 0, 100, false, true, "7", 7},
      {"5", 10, 100, true, false, "", 50},
      {"-200", -100, 100, false, true, "-100", -100},
      {"4294967301", 0, 100, false, true, "100", 100},
      {"999999999999999", 0, 100, false, true, "100", 100},
  };
  for (const TypingCase& c : cases) {
    SliderValues s;
    ApplySliderSetting(s, c.min, c.max, 1, 50);
    const SliderTyping t = DecideSliderTyping(c.text, s);
    EXPECT_TRUE(t.hasText) << c.text;
    EXPECT_EQ(t.stillTyping, c.typing) << c.text;
    EXPECT_EQ(t.replaceText, c.replace) << c.text;
    // The replacement text has a meaning only when replaceText is set.
    if (c.replace) {
      EXPECT_STREQ(t.newText, c.shown) << c.text;
    }
    EXPECT_EQ(t.value, c.value) << c.text;
  }
  // An empty box is no number at all, so it is told apart from text that reads as 0.
  EXPECT_FALSE(DecideSliderTyping("", SliderValues{}).hasText);
}

}  // namespace
