// The slider's geometry and value rules, free of any window: layout from the dialog base
// units, the thumb, the ticks, keys, dragging, a press in the track and typed numbers.
#pragma once

#include <cstdint>

#include "controls/kit_geometry.h"

enum : uint32_t {
  kSliderVertical = 0x1,
  kSliderBoxAfter = 0x100,   // right of a horizontal slider, below a vertical one
  kSliderBoxBefore = 0x200,  // left of a horizontal slider, above a vertical one
  kSliderNoBoxRoom = 0x400,
  kSliderNoTicks = 0x800,
  kSliderTickEveryStep = 0x1000,
};

constexpr double kSliderRoundingThreshold = 0.5;
constexpr int32_t kSliderMaxTicks = 11;
constexpr int32_t kSliderTickLength = 3;
constexpr int32_t kSliderMinTickSpacing = 4;

struct SliderValues {
  int32_t min = 0;
  int32_t max = 100;
  int32_t value = 50;
  int32_t step = 10;
  int32_t tickInterval = 10;
  int32_t tracking = 0;
  KitRect track{};
  KitRect channel{};
  int32_t thumbHalfLength = 0;
  int32_t thumbHalfDepth = 0;
  int32_t autoTicks = 0;
};

// Limits v to min..max applying min first, so with min above max the answer is max.
int32_t LimitSliderValue(int64_t v, int32_t min, int32_t max);

struct SliderLayout {
  KitRect box;
  KitRect track;
  KitRect channel;
  int32_t thumbHalfLength;
  int32_t thumbHalfDepth;
};
SliderLayout LayoutSlider(KitRect client, uint32_t style, int32_t baseWidth, int32_t baseHeight, int32_t boxWidth);
void ApplySliderLayout(SliderValues& s, const SliderLayout& layout);

KitRect SliderThumbRect(const SliderValues& s, uint32_t style);
int32_t SliderTickCount(const SliderValues& s, uint32_t style);

struct SliderTick {
  int32_t offset;  // from the channel's start
  int32_t length;
};
// Ticks along a channel of the given length; count as SliderTickCount gives it.
int SliderTicks(int32_t channelLength, int32_t count, SliderTick* out, int capacity);

// Keys: true when handled, with the new value.
bool SliderKeyValue(uint32_t virtualKey, const SliderValues& s, int32_t* valueOut);
int32_t SliderDragValue(const SliderValues& s, uint32_t style, int32_t x, int32_t y);
int32_t SliderJumpValue(const SliderValues& s, uint32_t style, int32_t x, int32_t y);

void ApplySliderSetting(SliderValues& s, int32_t min, int32_t max, int32_t step, int32_t value);
void ApplySliderTicks(SliderValues& s, int32_t interval);

struct SliderTyping {
  bool hasText;
  bool stillTyping;  // a number below a positive min: the value stays
  bool replaceText;
  char newText[16];
  int32_t value;
};
SliderTyping DecideSliderTyping(const char* boxText, const SliderValues& s);
