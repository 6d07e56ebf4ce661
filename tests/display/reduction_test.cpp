/*
 * Checks the colour reduction callbacks by running each listed one beside a plain model of the
 * same rule and comparing their bytes. Members() pairs a callback with its source layout,
 * destination layout and model; the random test feeds both the same rows, origins and starting
 * errors, while the later tests walk the same list for empty calls and tile splits. Names steer
 * the tests: TablesFor and several branches look for words such as Matrix, Order, Cube and Palette
 * in a member's name to decide which tables and palettes it is given. The remaining tests use
 * small inputs with results worked out by hand, refused tables and palettes, and the choice of
 * callback by SelectReductionCallback.
 */
#include "display/reduction.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "display/display_renderer.h"
#include "platform/global_memory.h"
#include "raster/graphics_state.h"
#include "raster/inverse_color_map.h"
#include "raster/pixmap.h"
#include "tests/display/reduction_reference.h"
#include "display/reduction_tables.h"
#include "tests/raster/raster_test_support.h"

namespace {

using ReductionTest = RasterTest;

// Destination layouts: three bytes, one byte, half a byte or one bit per pixel. Grey and Byte take
// the same room and differ only in whether the byte is a level or a palette index.
enum class Out { Bgr, Grey, Byte, Nibble, Bit };

// Bytes that w pixels occupy, without row padding. Partial bytes are rounded up: 5 nibble pixels
// need 3 bytes and 10 one-bit pixels need 2.
int RowBytesFor(Out out, int w) {
  switch (out) {
    case Out::Bgr: return 3 * w;
    case Out::Grey:
    case Out::Byte: return w;
    case Out::Nibble: return (w + 1) / 2;
    case Out::Bit: return (w + 7) / 8;
  }
  return w;
}

// Palette entries are stored blue, green, red, and ref::Color is filled in that same order. A null
// palette gives an empty list, so members without a source palette can use the same path.
std::vector<ref::Color> ColorsOf(const Palette* p) {
  std::vector<ref::Color> c;
  if (!p) return c;
  for (int i = 0; i < p->count; ++i) {
    const uint8_t* e = PaletteEntries(p) + 3 * i;
    c.push_back({e[0], e[1], e[2]});
  }
  return c;
}

// Overwrites all 3 * count entry bytes, so duplicate colours can occur. The caller disposes of the
// palette.
Palette* RandomPalette(TestRandom& random, int count) {
  Palette* p = NewPalette(PaletteCustom2, count);
  for (int i = 0; i < 3 * count; ++i) PaletteEntries(p)[i] = random.Byte();
  return p;
}

// One call's inputs and the two results.
struct Call {
  int width = 0, height = 0, srcRowBytes = 0, dstRowBytes = 0, xOrigin = 0, yOrigin = 0;
  std::vector<uint8_t> src;
  std::vector<int16_t> errors;
  GuardedBytes dst{0};
  Palette* srcPalette = nullptr;
  Palette* dstPalette = nullptr;
  ReductionMode mode{};
};

// The name is more than a label for messages: table choice, palette choice and skipping all search
// it, so renaming a member can change what it is tested with.
struct Member {
  const char* name;
  ReductionCallback callback;
  ref::Src src;
  Out out;
  // Writes the expected pixels over dst and updates errors in place. Both arrive holding the same
  // starting contents the callback was given.
  std::function<void(Call&, uint8_t* dst, ref::Errors& errors)> model;
};

// The rows point into c.src while the palette is copied into a list of colours, so the Call must
// outlive the result but its palette need not.
ref::Rows RowsOf(const Call& c, ref::Src kind) {
  return {c.width, c.height, c.src.data(), c.srcRowBytes, ColorsOf(c.srcPalette), kind};
}

// Screen position of pixel x of stored row k.
int Px(const Call& c, int x) { return ref::Mod8(c.xOrigin + x); }
int Py(const Call& c, int k) { return ref::Mod8(c.yOrigin - k); }

// Walks the stored rows and hands over each pixel's colour, already looked up for indexed sources.
// It suits only rules where a pixel does not depend on its neighbours; the error-spreading models
// take whole rows instead.
template <class Pixel>
void EachPixel(Call& c, ref::Src kind, Pixel pixel) {
  const ref::Rows rows = RowsOf(c, kind);
  for (int k = 0; k < c.height; ++k)
    for (int x = 0; x < c.width; ++x) pixel(k, x, rows.At(k, x));
}

// Each helper lambda below is a factory whose inner lambda captures by value. The captured kind
// and flags must be copies, because the models run after the factory call and this function have
// returned.
std::vector<Member> Members() {
  using ref::Src;
  std::vector<Member> m;
  // Diffusion to high colour or to the colour cube, on one error channel for grey and three
  // otherwise. The two targets differ only in the rule object that picks the output value.
  auto familyA = [](Src kind, int channels, bool cube, bool greyOnly) {
    return [=](Call& c, uint8_t* dst, ref::Errors& e) {
      ref::HighColorRule high;
      // Built even when cube is false, in which case the tables pointer is null, so this
      // constructor has to accept null without reading it.
      ref::CubeRule cubeRule(static_cast<const uint8_t*>(c.mode.tables), ColorsOf(c.dstPalette), greyOnly);
      // The two rules are unrelated types to the conditional operator, so one side is cast to the
      // shared base to make the result a base reference.
      ref::ChooseA& rule = cube ? static_cast<ref::ChooseA&>(cubeRule) : high;
      ref::FamilyA(RowsOf(c, kind), e, channels, ref::GreyLevel, dst, c.dstRowBytes, rule);
    };
  };
  m.push_back({"DiffuseBgrToHighColor", DiffuseBgrToHighColor, Src::Bgr, Out::Bgr, familyA(Src::Bgr, 3, false, false)});
  m.push_back(
      {"DiffuseGreyToHighColor", DiffuseGreyToHighColor, Src::Grey, Out::Grey, familyA(Src::Grey, 1, false, false)});
  m.push_back({"DiffuseBgrToCube", DiffuseBgrToCube, Src::Bgr, Out::Byte, familyA(Src::Bgr, 3, true, false)});
  m.push_back(
      {"DiffuseIndexedToCube", DiffuseIndexedToCube, Src::Indexed, Out::Byte, familyA(Src::Indexed, 3, true, false)});
  m.push_back({"DiffuseGreyToCube", DiffuseGreyToCube, Src::Grey, Out::Byte, familyA(Src::Grey, 1, true, true)});
  auto familyB = [](Src kind) {
    return [=](Call& c, uint8_t* dst, ref::Errors& e) {
      ref::FamilyB(RowsOf(c, kind), e, dst, c.dstRowBytes, ColorsOf(c.dstPalette));
    };
  };
  m.push_back({"DiffuseBgrTo4", DiffuseBgrTo4, Src::Bgr, Out::Nibble, familyB(Src::Bgr)});
  m.push_back({"DiffuseGreyTo4", DiffuseGreyTo4, Src::Grey, Out::Nibble, familyB(Src::Grey)});
  m.push_back({"DiffuseIndexedTo4", DiffuseIndexedTo4, Src::Indexed, Out::Nibble, familyB(Src::Indexed)});
  // The last argument is true for colour and indexed sources and false for grey.
  auto familyC = [](Src kind) {
    return [=](Call& c, uint8_t* dst, ref::Errors& e) {
      ref::FamilyC(RowsOf(c, kind), e, dst, c.dstRowBytes, kind != Src::Grey);
    };
  };
  m.push_back({"DiffuseBgrToMono", DiffuseBgrToMono, Src::Bgr, Out::Bit, familyC(Src::Bgr)});
  m.push_back({"DiffuseIndexedToMono", DiffuseIndexedToMono, Src::Indexed, Out::Bit, familyC(Src::Indexed)});
  m.push_back({"DiffuseGreyToMono", DiffuseGreyToMono, Src::Grey, Out::Bit, familyC(Src::Grey)});
  // The palette entry is picked through the palette's own inverse map rather than by a search in
  // the model. The map is read at each lookup, so the palette must still exist when the model
  // runs.
  auto familyD = [](Src kind) {
    return [=](Call& c, uint8_t* dst, ref::Errors& e) {
      Palette* p = c.dstPalette;
      ref::FamilyD(RowsOf(c, kind), e, dst, c.dstRowBytes, ColorsOf(p), [p](int r, int g, int b) {
        return static_cast<int>(LookupInverseColorMap(p->inverseMap, r, g, b, PaletteEntries(p)));
      });
    };
  };
  m.push_back({"DiffuseBgrToPalette", DiffuseBgrToPalette, Src::Bgr, Out::Byte, familyD(Src::Bgr)});
  m.push_back({"DiffuseGreyToPalette", DiffuseGreyToPalette, Src::Grey, Out::Byte, familyD(Src::Grey)});
  m.push_back({"DiffuseIndexedToPalette", DiffuseIndexedToPalette, Src::Indexed, Out::Byte, familyD(Src::Indexed)});

  auto ordered = [](Src kind, bool three) {
    return [=](Call& c, uint8_t* dst, ref::Errors&) {
      const uint8_t* t = static_cast<const uint8_t*>(c.mode.tables);
      EachPixel(c, kind, [&](int k, int x, ref::Color col) {
        const uint8_t* q = t + Py(c, k) * 2048 + Px(c, x) * 256;
        uint8_t* row = dst + k * c.dstRowBytes;
        if (three) {
          row[3 * x] = q[col.b], row[3 * x + 1] = q[col.g], row[3 * x + 2] = q[col.r];
        } else {
          row[x] = q[col.b];
        }
      });
    };
  };
  m.push_back({"OrderBgrToHighColor", OrderBgrToHighColor, Src::Bgr, Out::Bgr, ordered(Src::Bgr, true)});
  m.push_back({"OrderGreyToHighColor", OrderGreyToHighColor, Src::Grey, Out::Grey, ordered(Src::Grey, false)});
  // The table gives a level per channel here, joined as 36 * red + 6 * green + blue; levels 5, 5,
  // 5 give index 215. OrderGreyToCube is not in this list and has its own test of mean shades
  // further down.
  auto orderCube = [](Src kind) {
    return [=](Call& c, uint8_t* dst, ref::Errors&) {
      const uint8_t* t = static_cast<const uint8_t*>(c.mode.tables);
      EachPixel(c, kind, [&](int k, int x, ref::Color col) {
        const uint8_t* q = t + Py(c, k) * 2048 + Px(c, x) * 256;
        dst[k * c.dstRowBytes + x] = static_cast<uint8_t>(6 * q[col.g] + 36 * q[col.r] + q[col.b]);
      });
    };
  };
  m.push_back({"OrderBgrToCube", OrderBgrToCube, Src::Bgr, Out::Byte, orderCube(Src::Bgr)});
  m.push_back({"OrderIndexedToCube", OrderIndexedToCube, Src::Indexed, Out::Byte, orderCube(Src::Indexed)});
  auto halftone = [](Src kind, bool nibble) {
    return [=](Call& c, uint8_t* dst, ref::Errors&) {
      EachPixel(c, kind, [&](int k, int x, ref::Color col) {
        // The threshold table is indexed column first, Px * 8 + Py, the opposite of the ordered
        // tables above. Swapping the two would transpose the screen.
        const int code = ref::HalftoneCode(tables::kBayer8[Px(c, x) * 8 + Py(c, k)], col);
        uint8_t* row = dst + k * c.dstRowBytes;
        if (nibble)
          ref::SetNibble(row, x, code);
        else
          row[x] = static_cast<uint8_t>(code);
      });
    };
  };
  m.push_back({"HalftoneBgrTo4", HalftoneBgrTo4, Src::Bgr, Out::Nibble, halftone(Src::Bgr, true)});
  m.push_back({"HalftoneGreyTo4", HalftoneGreyTo4, Src::Grey, Out::Nibble, halftone(Src::Grey, true)});
  m.push_back({"HalftoneIndexedTo4", HalftoneIndexedTo4, Src::Indexed, Out::Nibble, halftone(Src::Indexed, true)});
  m.push_back({"HalftoneBgrTo8", HalftoneBgrTo8, Src::Bgr, Out::Byte, halftone(Src::Bgr, false)});
  m.push_back({"HalftoneGreyTo8", HalftoneGreyTo8, Src::Grey, Out::Byte, halftone(Src::Grey, false)});
  m.push_back({"HalftoneIndexedTo8", HalftoneIndexedTo8, Src::Indexed, Out::Byte, halftone(Src::Indexed, false)});
  // The block is four runs of 256 bytes: red, green, blue and grey. The first three hold partial
  // indices that are simply added, while the grey run already holds the finished index.
  auto nearestCube = [](Src kind) {
    return [=](Call& c, uint8_t* dst, ref::Errors&) {
      const uint8_t* cube = static_cast<const uint8_t*>(c.mode.tables);
      EachPixel(c, kind, [&](int k, int x, ref::Color col) {
        int index;
        // Indexed sources go through GetFixedPaletteIndex and never touch the block, which is why
        // NearestIndexedToCube still succeeds without tables in the empty-call test.
        if (kind == Src::Indexed)
          index = GetFixedPaletteIndex(col.r, col.g, col.b);
        else if (kind == Src::Grey)
          index = cube[768 + col.b];
        else
          index = cube[col.r] + cube[256 + col.g] + cube[512 + col.b];
        dst[k * c.dstRowBytes + x] = static_cast<uint8_t>(index);
      });
    };
  };
  m.push_back({"NearestBgrToCube", NearestBgrToCube, Src::Bgr, Out::Byte, nearestCube(Src::Bgr)});
  m.push_back({"NearestGreyToCube", NearestGreyToCube, Src::Grey, Out::Byte, nearestCube(Src::Grey)});
  m.push_back({"NearestIndexedToCube", NearestIndexedToCube, Src::Indexed, Out::Byte, nearestCube(Src::Indexed)});
  auto nearest4 = [](Src kind) {
    return [=](Call& c, uint8_t* dst, ref::Errors&) {
      EachPixel(c, kind, [&](int k, int x, ref::Color col) {
        // The sixteen-colour code repeats its nibble, as in 0x99, so the mask leaves the 4-bit
        // code 9 to be packed.
        ref::SetNibble(dst + k * c.dstRowBytes, x, ref::SixteenCode(col.r, col.g, col.b) & 15);
      });
    };
  };
  m.push_back({"NearestBgrTo4", NearestBgrTo4, Src::Bgr, Out::Nibble, nearest4(Src::Bgr)});
  m.push_back({"NearestIndexedTo4", NearestIndexedTo4, Src::Indexed, Out::Nibble, nearest4(Src::Indexed)});
  m.push_back({"NearestGreyTo4", NearestGreyTo4, Src::Grey, Out::Nibble, nearest4(Src::Grey)});
  auto matrix = [](Src kind) {
    return [=](Call& c, uint8_t* dst, ref::Errors&) {
      // The tables pointer leads to a variable holding the matrix pointer, not to the matrix
      // itself, so it takes one more dereference than the other tables.
      const DitherMatrix* mx = *static_cast<DitherMatrix* const*>(c.mode.tables);
      const int n = mx->size;
      EachPixel(c, kind, [&](int k, int x, ref::Color col) {
        // Unlike the 8 x 8 screens, matrix rows count up with the stored row. Adding n before the
        // second remainder keeps negative origins in range: -20 % 8 is -4 in C++, which becomes 4.
        const int row = ((c.yOrigin + k) % n + n) % n, column = ((c.xOrigin + x) % n + n) % n;
        // Scales matrix entries to the range of the level compared below: 64 levels give steps of
        // 4 for grey and 40 for colour. The division truncates, and levels must not be zero.
        const int factor = (kind == Src::Grey ? 256 : 2560) / mx->levels;
        // The narrowing is part of the rule. With one level the colour factor is 2560, so entry 13
        // gives 33280, which wraps to -32256 and lies below every level, setting the bit. The
        // random test draws such small level counts.
        const int16_t t = static_cast<int16_t>(factor * mx->entries[row * n + column]);
        // The weights 1, 6 and 3 add up to 10, so white reaches 2550, just under the 2560 used for
        // the factor.
        const int level = kind == Src::Grey ? col.b : col.b + 6 * col.g + 3 * col.r;
        ref::SetBit(dst + k * c.dstRowBytes, x, t < level);
      });
    };
  };
  m.push_back({"MatrixBgrToMono", MatrixBgrToMono, Src::Bgr, Out::Bit, matrix(Src::Bgr)});
  m.push_back({"MatrixIndexedToMono", MatrixIndexedToMono, Src::Indexed, Out::Bit, matrix(Src::Indexed)});
  m.push_back({"MatrixGreyToMono", MatrixGreyToMono, Src::Grey, Out::Bit, matrix(Src::Grey)});
  return m;
}

// Tables every member may need, for the palettes of the fixtures.
struct Tables {
  CubeLookup cube = tables::FixedCube();
  std::vector<uint8_t> orderedHigh = tables::OrderedTable(false);
  std::vector<uint8_t> orderedCube = tables::OrderedTable(true);
  // Backing store for matrix.entries. Resizing may move it, so matrix must be filled in again
  // afterwards.
  std::vector<uint8_t> matrixEntries;
  DitherMatrix matrix{};
  // Points into this same object, so a copied Tables would still refer to the original's matrix.
  // Pass it by reference.
  DitherMatrix* matrixWord = &matrix;
};

bool NeedsCube(const std::string& name) {
  return name.find("Cube") != std::string::npos && name.find("Order") == std::string::npos;
}

// Returns a pointer into t, which must stay alive and in place during the call. Order is tested
// before Cube because an ordered cube member needs the screen table, not the cube block. Null
// means the member is given no table.
void* TablesFor(const std::string& name, Tables& t) {
  if (name.find("Matrix") == 0) return &t.matrixWord;
  if (name.find("Order") == 0)
    return name.find("Cube") != std::string::npos ? t.orderedCube.data() : t.orderedHigh.data();
  if (NeedsCube(name)) return &t.cube;
  return nullptr;
}

// Gives -255 to 255. The value is made signed before the subtraction, so a remainder of 0 becomes
// -255 rather than a huge unsigned number.
int16_t RandomError(TestRandom& random) {
  return static_cast<int16_t>(static_cast<int32_t>(random.Next() % 511) - 255);
}

// Runs 60 trials per member from a fixed seed, so a failing trial number can be reproduced as long
// as the order of the random draws is unchanged.
TEST_F(ReductionTest, EveryMemberMatchesTheModelOnRandomRows) {
  TestRandom random(20261227);
  Tables t;
  Palette* fixed = NewPalette(PaletteFixed236, 0);
  for (const Member& member : Members()) {
    for (int trial = 0; trial < 60; ++trial) {
      Call c;
      // The first three trials force widths 0, 1 and 2, and the fourth forces height 0; later ones
      // draw widths 1 to 37 and heights 1 to 9.
      c.width = trial < 3 ? trial : 1 + static_cast<int>(random.Next() % 37);
      c.height = trial == 3 ? 0 : 1 + static_cast<int>(random.Next() % 9);
      const int bpp = member.src == ref::Src::Bgr ? 3 : 1;
      // Up to four spare bytes per row, chosen separately for source and destination, expose code
      // that steps by the width instead of the row bytes.
      c.srcRowBytes = bpp * c.width + static_cast<int>(random.Next() % 5);
      c.dstRowBytes = RowBytesFor(member.out, c.width) + static_cast<int>(random.Next() % 5);
      c.xOrigin = static_cast<int>(random.Next() % 41) - 20;
      c.yOrigin = static_cast<int>(random.Next() % 41) - 20;
      // Sized for at least one row plus four bytes, so the buffer is not empty even with zero
      // width or height.
      c.src.resize(c.srcRowBytes * std::max(c.height, 1) + 4);
      for (auto& b : c.src) b = random.Byte();
      c.errors.resize(ErrorRowEntries(c.width));
      for (auto& e : c.errors) e = RandomError(random);
      const std::string name = member.name;
      // The palette may have fewer entries than the largest source byte, so indices beyond its end
      // are exercised too.
      if (member.src == ref::Src::Indexed)
        c.srcPalette = RandomPalette(random, 1 + static_cast<int>(random.Next() % 256));
      const bool toPalette = name.find("Palette") != std::string::npos;
      const bool to4 = member.out == Out::Nibble;
      c.dstPalette = toPalette ? RandomPalette(random, 1 + static_cast<int>(random.Next() % 256))
                     : to4     ? NewPalette(PaletteFixed16, 0)
                               : fixed;
      if (name.find("Matrix") == 0) {
        const int n = 1 << (random.Next() % 4);
        t.matrixEntries.resize(n * n);
        for (auto& e : t.matrixEntries) e = static_cast<uint8_t>(random.Next() % 64);
        // Set after the resize above, since the entries may have moved. Sizes are 1, 2, 4 or 8.
        t.matrix = {n, 1 + static_cast<int>(random.Next() % 64), t.matrixEntries.data()};
      }
      // The callback is called directly, so the same mode value serves for each member and only
      // the tables differ.
      c.mode = {ReduceDiffuse, TablesFor(name, t)};
      GuardedBytes engine(c.dstRowBytes * std::max(c.height, 1));
      // The model starts from a copy of these random bytes. Padding, spare bits in a last byte and
      // rows that should stay untouched are therefore compared along with the pixels.
      for (size_t i = 0; i < engine.size(); ++i) engine[i] = random.Byte();
      std::vector<uint8_t> model(engine.data(), engine.data() + engine.size());
      // The callback works on its own copy, leaving c.errors as the common starting point for the
      // model.
      std::vector<int16_t> engineErrors = c.errors;
      const int32_t result =
          member.callback(nullptr, &c.mode, engineErrors.data(), c.width, c.height, engine.data(), c.dstRowBytes,
                          c.dstPalette, 0, c.src.data(), c.srcRowBytes, c.srcPalette, c.xOrigin, c.yOrigin);
      ref::Errors modelErrors{std::vector<int>(c.errors.begin(), c.errors.end()), c.width};
      member.model(c, model.data(), modelErrors);
      SCOPED_TRACE(testing::Message() << name << " trial " << trial << " " << c.width << "x" << c.height);
      EXPECT_EQ(result, 1);
      EXPECT_TRUE(engine.GuardsIntact());
      EXPECT_EQ(std::vector<uint8_t>(engine.data(), engine.data() + engine.size()), model);
      // The model keeps its errors as int, so they are narrowed before comparing. Models that
      // ignore errors leave the starting values, which requires those callbacks to leave the row
      // alone as well.
      for (size_t i = 0; i < engineErrors.size(); ++i) {
        ASSERT_EQ(engineErrors[i], static_cast<int16_t>(modelErrors.e[i])) << "error slot " << i;
      }
      if (c.srcPalette) DisposePalette(c.srcPalette);
      // The fixed palette is shared by later trials and must survive this one; the others were
      // made for this trial alone.
      if (c.dstPalette != fixed) DisposePalette(c.dstPalette);
      if (HasFailure()) return;
    }
  }
  DisposePalette(fixed);
}

// Puts the graphics state last and gives the rarely used arguments defaults, so the tests below
// name only what they vary.
int32_t Reduce(ReductionCallback cb, const ReductionMode* mode, int16_t* errors, int w, int h, uint8_t* dst,
               int dstRowBytes, Palette* dstPalette, const uint8_t* src, int srcRowBytes,
               const Palette* srcPalette = nullptr, int x = 0, int y = 0, const GraphicsState* state = nullptr) {
  return cb(state, mode, errors, w, h, dst, dstRowBytes, dstPalette, 0, src, srcRowBytes, srcPalette, x, y);
}

// Level 128 counts as white, leaving 128 - 255 = -127. That darkens the next pixel to black, so a
// flat row alternates as 10101010, or 0xAA, and the next row starts the other way round.
TEST_F(ReductionTest, FlatGreyIntoOneBitAlternatesFromTheFirstPixel) {
  std::vector<int16_t> errors(ErrorRowEntries(8), 0);
  std::vector<uint8_t> src(8 * 3, 128), dst(3, 0);
  EXPECT_EQ(Reduce(DiffuseGreyToMono, nullptr, errors.data(), 8, 3, dst.data(), 1, nullptr, src.data(), 8), 1);
  EXPECT_EQ(dst[0], 0xAA);
  EXPECT_EQ(dst[1], 0x55);
  EXPECT_EQ(dst[2], 0xAA);
  // The three rows above left errors behind; the slot values checked next hold only for a single
  // row started from zero.
  std::fill(errors.begin(), errors.end(), 0);
  Reduce(DiffuseGreyToMono, nullptr, errors.data(), 8, 1, dst.data(), 1, nullptr, src.data(), 8);
  EXPECT_EQ(errors[1], -127);  // slot 0: the first pixel's error, 128 - 255
  // The second pixel came out black, so its whole value is its error: 128 less 56 passed on from
  // the first pixel is 72.
  EXPECT_EQ(errors[2], 72);
  // A 10-pixel row: the first byte entirely, the top two bits of the second.
  std::vector<int16_t> e10(ErrorRowEntries(10), 0);
  std::vector<uint8_t> grey(10, 200), out = {0x00, 0x3F};
  Reduce(DiffuseGreyToMono, nullptr, e10.data(), 10, 1, out.data(), 2, nullptr, grey.data(), 10);
  EXPECT_NE(out[0], 0x00);
  EXPECT_NE(out[1] & 0xC0, 0x00);
  // The six low bits lie past the tenth pixel. They were preset to ones so that clearing them
  // would show.
  EXPECT_EQ(out[1] & 0x3F, 0x3F);
}

TEST_F(ReductionTest, HighColorSharesTheBoundarySlotsOfItsSections) {
  std::vector<int16_t> errors(ErrorRowEntries(2), 0);
  const std::vector<uint8_t> src = {102, 252, 182, 14, 14, 143};
  std::vector<uint8_t> dst(6, 0);
  Reduce(DiffuseBgrToHighColor, nullptr, errors.data(), 2, 1, dst.data(), 6, nullptr, src.data(), 6);
  // Bytes go to nearby multiples of 8: 102 becomes 104 and 143 becomes 144, while 252 stops at
  // 248, the largest step that fits a byte.
  EXPECT_EQ(dst, (std::vector<uint8_t>{104, 248, 184, 16, 16, 144}));
  // Multiples of 8 only, never above 248.
  TestRandom random(5);
  std::vector<uint8_t> big(3 * 50 * 6);
  for (auto& b : big) b = random.Byte();
  std::vector<int16_t> e50(ErrorRowEntries(50), 0);
  // Source and destination are the same buffer with equal row bytes, so this also requires
  // reduction in place to work.
  Reduce(DiffuseBgrToHighColor, nullptr, e50.data(), 50, 6, big.data(), 150, nullptr, big.data(), 150);
  for (uint8_t b : big) {
    EXPECT_EQ(b % 8, 0);
    EXPECT_LE(b, 248);
  }
}

TEST_F(ReductionTest, SerpentineFirstRowCarriesTheErrorOfTwoPixelsBack) {
  Palette* bw = NewPalette(PaletteMono, 0);
  std::vector<int16_t> errors(ErrorRowEntries(8), 0);
  std::vector<uint8_t> src(8, 128), dst(8, 9);
  EXPECT_EQ(Reduce(DiffuseGreyToPalette, nullptr, errors.data(), 8, 1, dst.data(), 8, bw, src.data(), 8), 1);
  // Flat 128 gives pairs here, not the single alternation of the one-bit member, because the first
  // row's error arrives two pixels later. The preset 9 would reveal an unwritten pixel.
  EXPECT_EQ(dst, (std::vector<uint8_t>{1, 1, 0, 0, 1, 1, 0, 0}));
  DisposePalette(bw);
}

TEST_F(ReductionTest, EmptyCallsAndProgressStops) {
  std::vector<int16_t> errors(ErrorRowEntries(4), 7);
  std::vector<uint8_t> src(64, 77), dst(64, 0xEE);
  const std::vector<uint8_t> before = dst;
  for (const Member& member : Members()) {
    const std::string name = member.name;
    // These need tables, and the mode is null here; their refusal is checked in the test of
    // unsound tables.
    if (name.find("Matrix") == 0 || name.find("Order") == 0) continue;
    // Without their cube block or display palette these give up before the first row.
    const bool givesUp =
        (NeedsCube(name) && name != "NearestIndexedToCube") || name.find("Palette") != std::string::npos;
    EXPECT_EQ(member.callback(nullptr, nullptr, errors.data(), 4, 0, dst.data(), 16, nullptr, 0, src.data(), 16,
                              nullptr, 0, 0),
              givesUp ? 0 : 1)
        << name;
    EXPECT_EQ(dst, before) << member.name;
  }
  std::vector<int16_t> e0(ErrorRowEntries(0), 0);
  // Zero width with three rows counts as success, not refusal, and writes nothing.
  EXPECT_EQ(Reduce(DiffuseBgrToMono, nullptr, e0.data(), 0, 3, dst.data(), 4, nullptr, src.data(), 4), 1);
  EXPECT_EQ(dst, before);

  // A stop asked at the report before the third row leaves rows 0 and 1 reduced.
  GraphicsState* state = NewGraphicsState();
  // A lambda converted to a plain function pointer cannot capture, so the counter is static. It is
  // set to zero separately so that repeating the test in one process starts afresh.
  static int reports;
  reports = 0;
  state->progressCallback = [](int32_t, int32_t, uint32_t) -> int32_t { return ++reports < 3 ? 1 : 0; };
  std::vector<uint8_t> rows(4 * 40, 128), out(40, 0x11);
  std::vector<int16_t> e4(ErrorRowEntries(4), 0);
  EXPECT_EQ(Reduce(DiffuseGreyToMono, nullptr, e4.data(), 4, 40, out.data(), 1, nullptr, rows.data(), 4, nullptr, 0, 0,
                   state),
            0);
  // Forty rows report every other row: the first report covers rows 0 and 1.
  EXPECT_NE(out[0], 0x11);
  EXPECT_EQ(out[39], 0x11);
  DisposeGraphicsState(state);
}

TEST_F(ReductionTest, SixteenColorCodesAndHalftoneLevels) {
  struct Vector {
    int r, g, b, code;
  } vectors[] = {{255, 255, 255, 0xFF}, {0, 0, 0, 0},          {128, 0, 0, 0x11},     {128, 200, 0, 0xAA},
                 {200, 100, 0, 0x99},   {100, 100, 100, 0x77}, {170, 170, 170, 0x77}, {171, 0, 0, 0x99}};
  for (const Vector& v : vectors)
    EXPECT_EQ(GetSixteenColorCode(v.r, v.g, v.b), v.code) << v.r << "," << v.g << "," << v.b;
  // Steps of 3 and 5 in red and green with each blue value give 86 * 52 * 256 = 1,144,832 colours,
  // enough to cross the thresholds without trying all 16 million.
  for (int r = 0; r < 256; r += 3)
    for (int g = 0; g < 256; g += 5)
      for (int b = 0; b < 256; ++b) ASSERT_EQ(GetSixteenColorCode(r, g, b), ref::SixteenCode(r, g, b));
  // Grey 129: level 64, no bright bit; 130: bright 2. Pure red: red and bright below 64.
  for (int w = 0; w < 64; ++w) {
    EXPECT_EQ(ref::HalftoneCode(w, {129, 129, 129}), 7);
    EXPECT_EQ(ref::HalftoneCode(w, {130, 130, 130}), w < 2 ? 15 : 7);
    EXPECT_EQ(ref::HalftoneCode(w, {0, 0, 255}), 9);
  }
  std::vector<uint8_t> grey(64 * 8), codes(64 * 8);
  for (int v = 0; v < 256; v += 1) {
    std::fill(grey.begin(), grey.end(), static_cast<uint8_t>(v));
    Reduce(HalftoneGreyTo8, nullptr, nullptr, 64, 8, codes.data(), 64, nullptr, grey.data(), 64);
    // The three colour bits must agree, so a grey source never takes a tint; the bright bit is
    // left free. The 64 x 8 area meets each screen cell eight times.
    for (uint8_t code : codes) ASSERT_TRUE((code & 7) == 0 || (code & 7) == 7) << v;
  }
  // Two neighbours whose codes are 0x11 and 0x22 pack to 0x12.
  const uint8_t two[] = {0, 0, 128, 0, 128, 0};
  uint8_t packed = 0;
  // In blue, green, red order the pixels are red 128 and green 128. The left one goes into the
  // high nibble.
  Reduce(NearestBgrTo4, nullptr, nullptr, 2, 1, &packed, 1, nullptr, two, 6);
  EXPECT_EQ(packed, 0x12);
}

// Ordered grey into the fixed 236 colours: a flat 8 x 8 area keeps black and white and its
// mean rises with its value.
TEST_F(ReductionTest, OrderedGreyIntoTheCubeKeepsBlackAndWhiteAndRises) {
  Palette* fixed = NewPalette(PaletteFixed236, 0);
  const std::vector<ref::Color> colors = ColorsOf(fixed);
  // The mean grey of the area; -1 when a pixel is not grey.
  auto flat = [&](int v, int x, int y) {
    std::vector<uint8_t> src(64, static_cast<uint8_t>(v)), dst(64, 0xEE);
    Reduce(OrderGreyToCube, nullptr, nullptr, 8, 8, dst.data(), 8, fixed, src.data(), 8, nullptr, x, y);
    int sum = 0;
    for (uint8_t index : dst) {
      const ref::Color& c = colors.at(index);
      // The -1 fails the rising check as well as the table, since the last mean is never below
      // zero.
      if (c.r != c.g || c.g != c.b) return -1;
      sum += c.r;
    }
    // An 8 x 8 area meets each cell of the screen exactly once wherever it starts, so the mean
    // does not depend on the origin. The division drops the fraction.
    return sum / 64;
  };
  const struct {
    int value, shown;
  } table[] = {{0, 0},     {6, 0},     {7, 13},    {45, 40},   {46, 51},   {51, 51},   {100, 102},
               {128, 134}, {151, 153}, {203, 204}, {240, 241}, {249, 255}, {254, 255}, {255, 255}};
  for (const auto& row : table) EXPECT_EQ(flat(row.value, 3, 12), row.shown) << row.value;
  int last = 0;
  for (int v = 0; v < 256; ++v) {
    const int shown = flat(v, v & 7, 5 - v);
    ASSERT_GE(shown, last) << v;
    last = shown;
  }
  DisposePalette(fixed);
}

// The screens are anchored to the window: a row split anywhere with its origin moved gives
// the same pixels; the matrix rows count up with the stored row.
TEST_F(ReductionTest, ScreensContinueAcrossTiles) {
  Tables t;
  t.matrixEntries = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};
  t.matrix = {4, 16, t.matrixEntries.data()};
  Palette* fixed = NewPalette(PaletteFixed236, 0);
  TestRandom random(77);
  const int w = 37, h = 13;
  std::vector<uint8_t> src(3 * w * h);
  for (auto& b : src) b = random.Byte();
  for (const Member& member : Members()) {
    const std::string name = member.name;
    // Diffused pixels depend on errors from their neighbours, so cutting the area would change
    // them.
    if (name.find("Diffuse") == 0) continue;
    // The calls below pass no source palette, which indexed members need.
    if (member.src == ref::Src::Indexed) continue;
    const ReductionMode mode{ReduceOrdered, TablesFor(name, t)};
    const int bpp = member.src == ref::Src::Bgr ? 3 : 1;
    const int dstRowBytes = RowBytesFor(member.out, w) + 4;
    std::vector<uint8_t> whole(dstRowBytes * h, 0), split(dstRowBytes * h, 0);
    Reduce(member.callback, &mode, nullptr, w, h, whole.data(), dstRowBytes, fixed, src.data(), bpp * w, nullptr, 5,
           40);
    // Split at x = 16 (whole bytes of every destination) and at stored row 5.
    const int cut = 16, rowCut = 5;
    const int dstCut = RowBytesFor(member.out, cut);
    for (int part = 0; part < 4; ++part) {
      // Bit 0 of part picks the right-hand columns and bit 1 the later stored rows, so the four
      // calls cover the area once.
      const int x0 = part % 2 ? cut : 0, k0 = part / 2 ? rowCut : 0;
      const int pw = part % 2 ? w - cut : cut, ph = part / 2 ? h - rowCut : rowCut;
      // The origin moves the way each screen counts. Stored row 7 is row 2 of the second tile:
      // ordered screens need 40 - 7 = 35 - 2, the matrix 40 + 7 = 45 + 2.
      const int yOrigin = name.find("Matrix") == 0 ? 40 + k0 : 40 - k0;
      Reduce(member.callback, &mode, nullptr, pw, ph, split.data() + k0 * dstRowBytes + (part % 2 ? dstCut : 0),
             dstRowBytes, fixed, src.data() + k0 * bpp * w + bpp * x0, bpp * w, nullptr, 5 + x0, yOrigin);
    }
    EXPECT_EQ(whole, split) << name;
  }
  DisposePalette(fixed);
}

TEST_F(ReductionTest, MatrixThresholdsAndTheirAllocation) {
  std::vector<uint8_t> entries(16);
  for (int i = 0; i < 16; ++i) entries[i] = static_cast<uint8_t>(i * 4);
  DitherMatrix matrix{4, 64, entries.data()};
  DitherMatrix* word = &matrix;
  const ReductionMode mode{ReduceHalftone, &word};
  std::vector<uint8_t> grey(8 * 8, 255), dst(8, 0);
  EXPECT_EQ(Reduce(MatrixGreyToMono, &mode, nullptr, 8, 8, dst.data(), 1, nullptr, grey.data(), 8), 1);
  for (uint8_t b : dst) EXPECT_EQ(b, 0xFF);  // 4 x entry < 255 everywhere: 4 x 60 = 240
  // Entry 5 is row 1, column 1 of the 4 x 4 matrix, and 4 * 64 = 256.
  entries[5] = 64;                           // 256 is not below 255
  Reduce(MatrixGreyToMono, &mode, nullptr, 8, 8, dst.data(), 1, nullptr, grey.data(), 8, nullptr, 0, 3);
  // Matrix row (3 + k) AND 3 is row 1 at k = 2 and k = 6; column 1 and 5.
  EXPECT_EQ(dst[2], 0xBB);
  EXPECT_EQ(dst[6], 0xBB);
  EXPECT_EQ(dst[1], 0xFF);
  std::fill(dst.begin(), dst.end(), 0x5A);
  // Makes the next movable allocation fail. The callback must then return 0 and leave the
  // destination as it was.
  SetMovableFailAfter(0);
  EXPECT_EQ(Reduce(MatrixGreyToMono, &mode, nullptr, 8, 8, dst.data(), 1, nullptr, grey.data(), 8), 0);
  // Put back before the checks, so that later allocations do not fail too.
  SetMovableFailAfter(-1);
  for (uint8_t b : dst) EXPECT_EQ(b, 0x5A);
}

// Host tables are outside input: a member whose tables are missing or do not fit gives up
// without writing, and the selection takes the default instead.
TEST_F(ReductionTest, UnsoundHostTablesAreRefused) {
  std::vector<uint8_t> src(3 * 8 * 2, 90), dst(64, 0x33);
  const std::vector<uint8_t> before = dst;
  std::vector<int16_t> errors(ErrorRowEntries(8), 0);
  Palette* fixed = NewPalette(PaletteFixed236, 0);
  CubeLookup cube = tables::FixedCube();
  // The source bytes are 90, so the refusal has to come from checking the block as a whole rather
  // than from meeting this entry.
  cube.red[200] = 250;  // 250 + ... beyond the 236 entries
  const ReductionMode bad{ReduceDiffuse, &cube};
  const ReductionMode none{ReduceDiffuse, nullptr};
  for (ReductionCallback cb :
       {DiffuseBgrToCube, DiffuseGreyToCube, DiffuseIndexedToCube, NearestBgrToCube, NearestGreyToCube}) {
    EXPECT_EQ(Reduce(cb, &bad, errors.data(), 8, 2, dst.data(), 8, fixed, src.data(), 24), 0);
    EXPECT_EQ(Reduce(cb, &none, errors.data(), 8, 2, dst.data(), 8, fixed, src.data(), 24), 0);
  }
  for (ReductionCallback cb :
       {OrderBgrToCube, OrderBgrToHighColor, OrderGreyToHighColor, MatrixBgrToMono, MatrixGreyToMono}) {
    EXPECT_EQ(Reduce(cb, &none, errors.data(), 8, 2, dst.data(), 8, fixed, src.data(), 24), 0);
  }
  std::vector<uint8_t> entries(16, 1);
  // In turn: zero, negative and non-power-of-two sizes, zero levels, which the factor would divide
  // by, no entries, and a size far too large.
  for (DitherMatrix m :
       {DitherMatrix{0, 4, entries.data()}, DitherMatrix{-4, 4, entries.data()}, DitherMatrix{3, 4, entries.data()},
        DitherMatrix{4, 0, entries.data()}, DitherMatrix{4, 4, nullptr}, DitherMatrix{1 << 20, 4, entries.data()}}) {
    DitherMatrix* word = &m;
    const ReductionMode mode{ReduceOrdered, &word};
    EXPECT_EQ(Reduce(MatrixBgrToMono, &mode, nullptr, 8, 2, dst.data(), 8, nullptr, src.data(), 24), 0) << m.size;
    EXPECT_FALSE(DitherMatrixUsable(&word));
  }
  DitherMatrix* nullWord = nullptr;
  EXPECT_FALSE(DitherMatrixUsable(&nullWord));
  // Display palettes a map cannot serve.
  Palette* huge = NewPalette(PaletteCustom2, 300);
  Palette* empty = NewPalette(PaletteCustom2, 1);
  // Made with one entry and then emptied by hand; the count is restored before disposal further
  // down.
  empty->count = 0;
  EXPECT_EQ(Reduce(DiffuseBgrToPalette, nullptr, errors.data(), 8, 2, dst.data(), 8, huge, src.data(), 24), 0);
  EXPECT_EQ(Reduce(DiffuseBgrToPalette, nullptr, errors.data(), 8, 2, dst.data(), 8, empty, src.data(), 24), 0);
  EXPECT_EQ(Reduce(DiffuseBgrToPalette, nullptr, errors.data(), 8, 2, dst.data(), 8, nullptr, src.data(), 24), 0);
  EXPECT_EQ(dst, before);
  // Source indices beyond a small palette read as black.
  Palette* two = NewPalette(PaletteCustom2, 2);
  std::memset(PaletteEntries(two), 255, 6);
  const uint8_t indices[4] = {0, 1, 2, 255};
  uint8_t codes[2] = {0, 0};
  Reduce(NearestIndexedTo4, nullptr, nullptr, 4, 1, codes, 2, nullptr, indices, 4, two);
  // Entries 0 and 1 are white, so they pack to 0xFF; indices 2 and 255 lie past the end and give
  // 0x00.
  EXPECT_EQ(codes[0], 0xFF);
  EXPECT_EQ(codes[1], 0x00);
  DisposePalette(two);
  DisposePalette(huge);
  empty->count = 1;
  DisposePalette(empty);
  DisposePalette(fixed);
}

// One row of the selection table: the display's depth and palette, the source type and whether it
// has a palette, the mode, then the callback expected and whether the error row is to be cleared.
struct Selection {
  int bits;
  const char* display;  // "cube", "other", "none"
  uint32_t source;
  bool sourcePalette;
  int mode;
  ReductionCallback expected;
  bool clear;
};

TEST_F(ReductionTest, SelectionFollowsDisplaySourceAndMode) {
  Palette* cube = NewPalette(PaletteFixed236, 0);
  Palette* other = NewPalette(PaletteFixed16, 0);
  Palette* sourcePal = NewPalette(PaletteGrey256, 0);
  CubeLookup lookup = tables::FixedCube();
  std::vector<uint8_t> entries(16, 3);
  DitherMatrix matrix{4, 16, entries.data()};
  DitherMatrix* word = &matrix;
  const uint32_t B = PixelBgr24, G = PixelGrey8, I = PixelIndexed;
  // The clear flag is true exactly where a Diffuse member is expected. At 4 and 8 bits a grey
  // source with a palette is handled as indexed, but at 1 and 16 bits it stays grey. On 8 bits
  // with a palette other than the cube, mode 3 falls back to diffusion. A null expectation means
  // the combination has no reduction.
  const Selection table[] = {
      {1, "none", B, false, 2, DiffuseBgrToMono, true},
      {1, "none", G, true, 2, DiffuseGreyToMono, true},
      {1, "none", I, true, 3, MatrixIndexedToMono, false},
      {1, "none", G, true, 6, MatrixGreyToMono, false},
      {1, "none", B, false, 0, nullptr, false},
      {1, "none", B, false, 5, nullptr, false},
      {4, "other", B, false, 2, DiffuseBgrTo4, true},
      {4, "other", G, false, 3, HalftoneGreyTo4, false},
      {4, "other", G, true, 6, HalftoneIndexedTo4, false},
      {4, "other", I, true, 1, NearestIndexedTo4, false},
      {4, "other", G, false, 99, NearestGreyTo4, false},
      {4, "none", B, false, 2, NearestBgrTo4, false},
      {8, "cube", B, false, 2, DiffuseBgrToCube, true},
      {8, "cube", G, false, 3, OrderGreyToCube, false},
      {8, "cube", I, true, 6, HalftoneIndexedTo8, false},
      {8, "cube", B, false, 0, NearestBgrToCube, false},
      {8, "cube", G, true, 0, NearestIndexedToCube, false},
      {8, "cube", G, false, 4, NearestGreyToCube, false},
      {8, "other", B, false, 3, DiffuseBgrToPalette, true},
      {8, "other", B, false, 0, DiffuseBgrToPalette, true},
      {8, "other", G, false, 0, nullptr, false},
      {8, "other", I, true, 0, nullptr, false},
      {8, "other", G, false, 2, DiffuseGreyToPalette, true},
      {8, "other", G, true, 3, DiffuseIndexedToPalette, true},
      {8, "other", B, false, 6, HalftoneBgrTo8, false},
      {8, "none", B, false, 2, nullptr, false},
      {15, "none", B, false, 2, DiffuseBgrToHighColor, true},
      {16, "none", G, true, 3, OrderGreyToHighColor, false},
      {16, "none", I, true, 2, nullptr, false},
      {16, "none", B, false, 6, nullptr, false},
      {24, "cube", B, false, 2, nullptr, false},
      {32, "other", G, false, 3, nullptr, false},
      {2, "other", B, false, 2, nullptr, false},
      {8, "cube", PixelCmyk32, false, 2, nullptr, false},
  };
  for (const Selection& s : table) {
    RenderParams params{};
    params.displayBits = s.bits;
    params.displayPalette = std::string(s.display) == "cube"    ? cube
                            : std::string(s.display) == "other" ? other
                                                                : nullptr;
    // One-bit displays read the tables as a matrix word, the others as a cube block, so the
    // pointer has to match the depth.
    void* tablesBlock = s.bits == 1 ? static_cast<void*>(&word) : static_cast<void*>(&lookup);
    if (s.mode == 3 && s.bits != 1) tablesBlock = entries.data();  // only read by the ordered members here
    ReductionMode mode{s.mode, tablesBlock};
    params.reductionMode = &mode;
    DisplayRenderer renderer{};
    renderer.renderParams = &params;
    renderer.reductionCallback = DiffuseGreyToMono;
    SelectReductionCallback(&renderer, s.source, s.sourcePalette ? sourcePal : nullptr);
    EXPECT_EQ(renderer.reductionCallback, s.expected)
        << s.bits << " " << s.display << " " << s.source << " mode " << s.mode;
    EXPECT_EQ(renderer.clearErrorRow, s.clear ? 1 : 0) << s.bits << " " << s.source << " mode " << s.mode;
  }
  // The flag is set but never cleared; a null record counts as mode 0.
  RenderParams params{};
  params.displayBits = 4;
  DisplayRenderer renderer{};
  renderer.renderParams = &params;
  // Preset to 1 while a nearest-colour member is chosen, which does not ask for clearing itself;
  // the request must survive.
  renderer.clearErrorRow = 1;
  SelectReductionCallback(&renderer, PixelBgr24, nullptr);
  EXPECT_EQ(renderer.reductionCallback, NearestBgrTo4);
  EXPECT_EQ(renderer.clearErrorRow, 1);
  DisposePalette(cube);
  DisposePalette(other);
  DisposePalette(sourcePal);
}

}  // namespace
