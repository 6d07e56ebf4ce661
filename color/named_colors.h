// The named-colour list: colours 0..999 by number, read once from a text file in the
// named-colour directory into one movable block, kept for the module's life.
#pragma once

#include <cstddef>
#include <cstdint>

struct ColorValue;

constexpr int32_t kNamedColorCount = 1000;
constexpr uint32_t kNamedColorBlockBytes = 56000;
constexpr uint32_t kNamedColorRecordsStart = 8000;  // after the two offset tables
constexpr int32_t kNamedColorLineLimit = 127;       // characters a line may hold
constexpr int32_t kNamedColorPathLimit = 128;

// Block: uint32[1000] record offsets in reading order, uint32[1000] the record of each
// number (0: none), then records: int16 number, 2 zero bytes, a ColorValue (RGB or CMYK
// percent), the name (a lone 0; 255, a uint16 and 0 for a name of digits; or text and 0).
struct NamedColorBlock {
  uint32_t inReadingOrder[kNamedColorCount];
  uint32_t byNumber[kNamedColorCount];
};
static_assert(sizeof(NamedColorBlock) == kNamedColorRecordsStart);

// 1 when the list is available (reads the file on the first call), 0 otherwise.
int32_t LoadNamedColors();
// The block (loading it first when needed), or null.
const uint8_t* LockNamedColors();
// out receives the colour of that number, or black RGB when the number has no entry.
void GetNamedColor(int32_t number, ColorValue* out);
// dst becomes the named colour nearest to the RGB source (tint 100, marker 3).
ColorValue* FindNearestNamedColor(ColorValue* dst, const ColorValue* rgbSrc);
// Kind 1: the file is missing; kind 4 names the path in its one text; other kinds have a
// text of their own.
void ShowNamedColorWarning(int32_t kind, const char* path);

// Reads the text of a list into a zero-filled block of kNamedColorBlockBytes; returns the
// bytes used (at least kNamedColorRecordsStart).
uint32_t ParseNamedColorText(const uint8_t* text, size_t size, uint8_t* block);
