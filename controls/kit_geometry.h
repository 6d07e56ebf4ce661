// The 3D-look kit's arithmetic, free of any window system: which rectangles a frame, a glyph
// or a bitmap button fills in which colour role, the screen's colour count and the
// recolouring of a 16-colour DIB. The drawing side only fills what these return.
#pragma once

#include <cstddef>
#include <cstdint>

// A window rectangle: right and bottom exclusive.
struct KitRect {
  int32_t left, top, right, bottom;
  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  bool operator==(const KitRect&) const = default;
};

// Colour roles of the frame: face and dark follow the pressed look.
enum class FrameRole : uint8_t { Face, Light, Dark, Frame };

struct KitFill {
  int32_t x, y, cx, cy;
  uint8_t role;
  bool operator==(const KitFill&) const = default;
};

// Disabled-and-pressed is drawn as disabled-and-checked.
uint32_t NormalizeDrawFlags(uint32_t flags);

struct FrameLayout {
  KitFill fills[13];
  int count;
  KitRect content;
};
// flags already normalised; darkFace: pressed, not flat, and the device tells shadow from text.
FrameLayout LayoutButtonFrame(KitRect rect, uint32_t flags);
bool FrameUsesDarkFace(uint32_t flags, bool shadowDiffersFromText);

// Lines of one pass of an arrow glyph, as exclusive rectangles. captionHalf is the caption
// height divided by 2. Returns the count (at most capacity).
int LayoutArrowGlyph(KitRect box, uint32_t flags, int32_t captionHalf, KitRect* out, int capacity);

enum class TriangleRole : uint8_t { Outer, Inner };
// Fills of a triangle glyph (outer pass first, then inner); e is 1 when enabled.
int LayoutTriangleGlyph(KitRect box, uint32_t flags, KitFill* out, int capacity);
// The box in which DrawCornerGlyph draws its triangle.
KitRect CornerGlyphBox(KitRect content, int32_t lineHeight);

struct BitmapPlacement {
  bool doubled;
  int32_t cx, cy;            // size of the image as drawn
  int32_t offsetX, offsetY;  // image origin inside the content
};
BitmapPlacement PlaceButtonBitmap(KitRect content, int32_t cx, int32_t cy);

// The drawing flags of an arrow button: arrow code from bits 0-2, always flat, checked while
// shown pressed, else disabled when the window is.
uint32_t ArrowButtonDrawFlags(uint32_t buttonFlags, bool shownPressed, bool disabled);

// Windows' MulDiv: a x b / c rounded half away from zero; -1 when c is 0.
int32_t KitMulDiv(int32_t a, int32_t b, int32_t c);

struct SysColorMapEntry;
struct DibLayout {
  int32_t width, height;
  size_t bitsOffset;
};
// Checks that block holds a bottom-up 16-colour DIB with a 40-byte header and all its rows;
// recolours the first 16 colour-table entries by the map (replacements already filled).
// False leaves the block alone.
bool RecolorSixteenColorDib(uint8_t* block, size_t size, const SysColorMapEntry* map, int mapCount, DibLayout* layout);
