/*
 * Computes the parts of the number-box slider that need no window: where the box, channel and
 * thumb lie, where ticks fall, and which value a key, drag, click or typed text means.
 * SliderValues carries the state between calls, and ApplySliderLayout must have filled in its
 * rectangles and thumb sizes before the thumb and pointer functions are used. Pointer positions
 * are counted from the left or the top; for a vertical slider the result is mirrored at the end,
 * because max is at the top.
 */
#include "controls/slider_logic.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "controls/control_text.h"

namespace {

bool IsVertical(uint32_t style) { return (style & kSliderVertical) != 0; }

int32_t TrackLength(const SliderValues& s, uint32_t style) {
  return IsVertical(style) ? s.track.Height() : s.track.Width();
}

int32_t PositionAlong(const SliderValues& s, uint32_t style, int32_t x, int32_t y) {
  // Half a thumb is taken off because the thumb's centre cannot reach the track's ends. The result
  // is negative for a pointer before that point.
  return IsVertical(style) ? y - s.thumbHalfLength - s.track.top : x - s.thumbHalfLength - s.track.left;
}

int64_t SnapToStep(int64_t v, int32_t step) {
  if (step <= 1) return v;
  // Rounds to a multiple of step counted from zero, not from min: with step 5, 12 gives 10 and 13
  // gives 15.
  return static_cast<int64_t>(step) * ((v + step / 2) / step);
}

}  // namespace

// Takes 64 bits so that sums of 32-bit values are limited before they are narrowed.
int32_t LimitSliderValue(int64_t v, int32_t min, int32_t max) {
  if (v < min) v = min;
  if (v > max) v = max;
  return static_cast<int32_t>(v);
}

SliderLayout LayoutSlider(KitRect client, uint32_t style, int32_t bw, int32_t bh, int32_t boxWidth) {
  SliderLayout l{};
  const int32_t h = client.Height();
  if (!IsVertical(style)) {
    if (style & kSliderNoBoxRoom) {
      l.box = l.track = client;
    } else {
      // The gap scales with the base width: bw = 8 gives 12 pixels.
      const int32_t gap = 6 * bw / 4;
      if (style & kSliderBoxAfter) {
        l.box = {client.right - boxWidth, client.top + 2, client.right, client.bottom};
        l.track = {client.left, client.top, client.right - boxWidth - gap, client.bottom};
      } else {
        l.box = {client.left, client.top + 2, client.left + boxWidth, client.bottom};
        l.track = {client.left + boxWidth + gap, client.top, client.right, client.bottom};
      }
    }
    l.thumbHalfLength = KitMulDiv(h, 4, 23);
    l.thumbHalfDepth = KitMulDiv(h, 6, 23);
    const int32_t thickness = l.track.Height() / 3;
    // dy is negative, so subtracting it from the top and adding it to the bottom moves both
    // inward. A track 24 high gives thickness 8 and dy -8, which leaves the middle 8 rows, and one
    // more row is added on top.
    const int32_t dy = (thickness - l.track.Height()) / 2;
    // The channel is shorter by half a thumb at each end, so a thumb centred on either end stays
    // within the track.
    l.channel = {l.track.left + l.thumbHalfLength, l.track.top - dy, l.track.right - l.thumbHalfLength,
                 l.track.bottom + dy};
    l.channel.top -= 1;
  } else {
    const int32_t boxHeight = 12 * bh / 8;
    if (style & kSliderNoBoxRoom) {
      l.box = l.track = client;
    } else {
      const int32_t gap = 6 * bh / 8;
      if (style & kSliderBoxBefore) {
        l.box = {client.left, client.top, client.right, client.top + boxHeight};
        l.track = {client.left, client.top + boxHeight + gap, client.right, client.bottom};
      } else {
        l.box = {client.left, client.bottom - boxHeight, client.right, client.bottom};
        l.track = {client.left, client.top, client.right, client.bottom - boxHeight - gap};
      }
    }
    l.thumbHalfLength = KitMulDiv(boxHeight, 4, 20);
    l.thumbHalfDepth = KitMulDiv(boxHeight, 6, 20);
    const int32_t thickness = (12 * bh / 7) / 3;
    // For a track 40 wide and bh = 16, thickness is 9 and dx is -16, which leaves 8 columns; the
    // extra one on the left makes 9.
    const int32_t dx = (thickness - l.track.Width()) / 2 - 1;
    const int32_t dy = -l.thumbHalfLength - 1;
    l.channel = {l.track.left - dx, l.track.top - dy, l.track.right + dx, l.track.bottom + dy};
    l.channel.left -= 1;
  }
  return l;
}

void ApplySliderLayout(SliderValues& s, const SliderLayout& l) {
  s.track = l.track;
  s.channel = l.channel;
  s.thumbHalfLength = l.thumbHalfLength;
  s.thumbHalfDepth = l.thumbHalfDepth;
}

KitRect SliderThumbRect(const SliderValues& s, uint32_t style) {
  const int64_t range = static_cast<int64_t>(s.max) - s.min;
  KitRect t{};
  if (!IsVertical(style)) {
    // Equal ends would divide by zero, so the thumb rests at the channel's right end, or at the
    // bottom when vertical.
    const int32_t c = range == 0
                          ? s.channel.right
                          : static_cast<int32_t>(s.channel.left + static_cast<int64_t>(s.channel.Width()) *
                                                                      (static_cast<int64_t>(s.value) - s.min) / range);
    const int32_t m = (s.track.top + s.track.bottom) / 2;
    t.left = std::max(c - s.thumbHalfLength, s.track.left);
    t.right = std::min(c + s.thumbHalfLength, s.track.right);
    t.top = std::max(m - s.thumbHalfDepth - 2, s.track.top);
    // The bottom stops short of the track's edge to leave the tick strip free.
    t.bottom = std::min(m + s.thumbHalfDepth, s.track.bottom - kSliderTickLength - 2);
  } else {
    const int32_t c = range == 0 ? s.channel.bottom
                                 : static_cast<int32_t>(s.channel.top + (static_cast<int64_t>(s.max) - s.value) *
                                                                            s.channel.Height() / range);
    const int32_t m = (s.track.left + s.track.right) / 2;
    t.top = std::max(c - s.thumbHalfLength, s.track.top);
    t.bottom = std::min(c + s.thumbHalfLength, s.track.bottom);
    t.left = std::max(m - s.thumbHalfDepth - 2, s.track.left);
    t.right = std::min(m + s.thumbHalfDepth, s.track.right);
  }
  return t;
}

int32_t SliderTickCount(const SliderValues& s, uint32_t style) {
  const int64_t range = static_cast<int64_t>(s.max) - s.min;
  int64_t count;
  if ((style & kSliderTickEveryStep) && !s.autoTicks) {
    // Both ends count, hence the + 1: a range of 100 with step 10 gives 11 ticks.
    count = range / std::max(s.step, 1) + 1;
  } else if (s.tickInterval == 0) {
    count = 0;
  } else {
    count = range / s.tickInterval + 1;
  }
  return static_cast<int32_t>(std::clamp<int64_t>(count, INT32_MIN, INT32_MAX));
}

int SliderTicks(int32_t length, int32_t count, SliderTick* out, int capacity) {
  if (count < 2 || length <= 0) return 0;
  float spacing = static_cast<float>(length) / static_cast<float>(count - 1);
  // Ticks that would be too close are respaced at the minimum distance and counted again. The last
  // tick still goes exactly at length, so the gap before it can differ from the others.
  if (spacing < static_cast<float>(kSliderMinTickSpacing)) {
    spacing = static_cast<float>(kSliderMinTickSpacing);
    count = length / kSliderMinTickSpacing + 1;
  }
  if (count < 2) return 0;
  int n = 0;
  auto add = [&](int32_t offset, int32_t len) {
    // Ticks beyond capacity are dropped, and the function returns the number written.
    if (n < capacity) out[n++] = {offset, len};
  };
  add(0, kSliderTickLength + 1);
  for (int32_t i = 1; i <= count - 2; ++i)
    add(static_cast<int32_t>(static_cast<float>(i) * spacing), kSliderTickLength);
  add(length, kSliderTickLength + 1);
  return n;
}

bool SliderKeyValue(uint32_t key, const SliderValues& s, int32_t* valueOut) {
  // In 64 bits a step past the end of the int32_t range cannot overflow before LimitSliderValue
  // brings it back.
  const int64_t v = s.value, step = s.step;
  int64_t next;
  switch (key) {
    case 0x21: next = v + 2 * step; break;  // VK_PRIOR
    case 0x22: next = v - 2 * step; break;  // VK_NEXT
    case 0x23: next = s.max; break;         // VK_END
    case 0x24: next = s.min; break;         // VK_HOME
    case 0x25:                              // VK_LEFT
    case 0x28: next = v - step; break;      // VK_DOWN
    case 0x26:                              // VK_UP
    case 0x27: next = v + step; break;      // VK_RIGHT
    default: return false;
  }
  *valueOut = LimitSliderValue(next, s.min, s.max);
  return true;
}

// A track too short for the thumb (span 0 or less) leaves the value where it is; a pointer far
// outside the track is held one value beyond the range before the conversion to an integer,
// and the integer part is taken downward so that points left of the groove do not round up.
int32_t SliderDragValue(const SliderValues& s, uint32_t style, int32_t x, int32_t y) {
  // The thumb's centre can travel the track minus half a thumb at each end.
  const int32_t span = TrackLength(s, style) - 2 * s.thumbHalfLength;
  if (span <= 0) return s.value;
  const int32_t p = PositionAlong(s, style, x, y);
  double f = static_cast<double>(static_cast<int64_t>(s.max) - s.min) / span * p + s.min;
  f = std::clamp(f, static_cast<double>(s.min) - 1.0, static_cast<double>(s.max) + 1.0);
  const double whole = std::floor(f);
  int64_t v = static_cast<int64_t>(whole) + (f - whole >= kSliderRoundingThreshold ? 1 : 0);
  v = SnapToStep(v, s.step);
  int32_t result = LimitSliderValue(v, s.min, s.max);
  // Mirrors within the range: for 0 to 100, 30 pixels' worth from the top becomes 70.
  if (IsVertical(style)) result = LimitSliderValue(static_cast<int64_t>(s.max) + s.min - result, s.min, s.max);
  return result;
}

// With a step above 1 the step back toward the value could carry the thumb away from the
// press; the thumb now goes one step short of the snapped press, and stays when that is not
// toward the press.
int32_t SliderJumpValue(const SliderValues& s, uint32_t style, int32_t x, int32_t y) {
  const int32_t span = TrackLength(s, style) - 2 * s.thumbHalfLength;
  if (span <= 0) return s.value;
  const int32_t p = PositionAlong(s, style, x, y);
  float f = static_cast<float>(static_cast<int64_t>(s.max) - s.min) / static_cast<float>(span) * static_cast<float>(p) +
            static_cast<float>(s.min);
  f = std::clamp(f, static_cast<float>(s.min) - 1.0f, static_cast<float>(s.max) + 1.0f);
  // P is the current value in the pointer's direction, mirrored for a vertical slider so that it
  // can be compared with f.
  const int64_t P = IsVertical(style) ? static_cast<int64_t>(s.max) + s.min - s.value : s.value;
  const float pf = static_cast<float>(P);
  // Rounds away from the current value, so even a press just beside it counts as a move.
  int64_t v = static_cast<int64_t>(pf < f ? std::ceil(f) : std::floor(f));
  v = SnapToStep(v, s.step);
  if (s.step == 1) {
    // From 10, a press at 20.3 rounds up to 21 and goes back to 20, while a press at 10.4 gives
    // 11, the very next value, and stays there.
    if (pf < f && !(v == P + 1 || v - 1 < s.min)) v -= 1;
    if (f < pf && !(v == P - 1 || v + 1 > s.max)) v += 1;
  } else if (s.step > 1) {
    if (pf < f) {
      // With step 5 and P = 10, a press at 21.2 snaps to 20 and goes to 15. A press at 12 snaps to
      // 10, so 5 would be the wrong way and P stays.
      v = v - s.step > P ? v - s.step : P;
    } else if (f < pf) {
      v = v + s.step < P ? v + s.step : P;
    }
  }
  int32_t result = LimitSliderValue(v, s.min, s.max);
  if (IsVertical(style)) result = LimitSliderValue(static_cast<int64_t>(s.max) + s.min - result, s.min, s.max);
  return result;
}

void ApplySliderSetting(SliderValues& s, int32_t min, int32_t max, int32_t step, int32_t value) {
  // At least 1, so SliderTickCount and the key steps have a usable step.
  s.step = step < 1 ? 1 : step;
  s.min = min;
  s.max = max;
  s.value = LimitSliderValue(value, min, max);
}

void ApplySliderTicks(SliderValues& s, int32_t interval) {
  // The choice below depends on the range at this moment, so the range has to be set before the
  // ticks.
  const int64_t range = static_cast<int64_t>(s.max) - s.min;
  if (interval >= 0) {
    s.tickInterval = interval;
    s.autoTicks = 0;
  } else if (range < kSliderMaxTicks - 1) {
    // A negative interval kept for a short range makes the tick count less than 2, and SliderTicks
    // then draws none, unless the style asks for a tick at every step.
    s.tickInterval = interval;
    s.autoTicks = 0;
  } else if (interval == -1) {
    s.tickInterval = static_cast<int32_t>(range / (kSliderMaxTicks - 1));
    // Makes SliderTickCount use this interval even when the style asks for a tick at every step.
    s.autoTicks = 1;
  }
}

SliderTyping DecideSliderTyping(const char* text, const SliderValues& s) {
  SliderTyping t{};
  if (text == nullptr || text[0] == '\0') return t;
  t.hasText = true;
  const size_t length = std::strlen(text);
  const int64_t n = ParseControlInteger(text);
  const int32_t d = LimitSliderValue(n, s.min, s.max);
  t.value = s.value;
  // With min 10, a typed 5 may be the start of 50, so the value stays as it was and the text is
  // replaced only when its length differs, as for 05.
  if (n >= 0 && s.min > 0 && n < s.min) {
    t.stillTyping = true;
    FormatControlInteger(static_cast<int32_t>(n), t.newText, sizeof t.newText);
    t.replaceText = std::strlen(t.newText) != length;
    return t;
  }
  t.value = d;
  FormatControlInteger(d, t.newText, sizeof t.newText);
  const bool atAnEnd = d == s.max || d == s.min || d == 0;
  const bool signOk = text[0] != '-' || d == s.min;
  // For 0 to 100, typing 250 gives 100 at an end of the range, so the text is replaced although
  // both are three characters long. The length test catches leading zeros: 007 becomes 7.
  t.replaceText = (n != s.min && atAnEnd && signOk && d != n) || std::strlen(t.newText) != length;
  return t;
}
