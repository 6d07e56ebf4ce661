/*
 * Runs the row functions of the colour module over one or a few pixels and compares bytes and
 * return values. A fixture writes profile databases made for the purpose: invertible arithmetic
 * tables where exact values matter, or constant tables whose value names the transform that ran.
 * The row functions load those transforms on demand and remember statuses and failures, so a test
 * that needs another database must call ForgetColorState before it writes one. Table-driven tests
 * share the kRoutes list and ExpectOutcome; the others check fallbacks, lookup precision,
 * conversion in place, gamut warnings, failed loads and the forced set.
 */
#include "color/color_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "color/color_table.h"
#include "color/color_transforms.h"
#include "platform/c_heap.h"
#include "platform/c_heap_testing.h"
#include "tests/color/color_bed.h"

namespace {
using colorfiles::TableDesc;
using Bytes = std::vector<uint8_t>;

std::string Table(const TableDesc& d) { return colorfiles::TableFile(d); }
// RGB-like tables see channels R, G, B; CMYK-like C, M, Y, K.
std::string Invert() {
  // The function is linear, so interpolation between grid points still gives exact values: 10
  // becomes 245 although 10 need not be a grid point.
  return Table(colorfiles::GridTable(0, 3, 3, 4, [](const int* in, int* out) {
    for (int k = 0; k < 3; ++k) out[k] = 255 - in[k];
  }));
}
// Black stays 0 here, while the plain formula moves the common part of C, M and Y into K. B 10, G
// 20, R 30 gives 225, 235, 245, 0 through this table but 0, 10, 20, 225 through the formula, so
// the bytes tell which one ran.
std::string Separate() {
  return Table(colorfiles::GridTable(1, 3, 4, 2, [](const int* in, int* out) {
    for (int k = 0; k < 3; ++k) out[k] = 255 - in[k];
    out[3] = 0;
  }));
}
// K is ignored on purpose of comparison: C 10 with K 40 gives R 245 through this table, but 255 -
// 10 - 40 = 205 by the plain formula.
std::string CmykToRgb() {
  return Table(colorfiles::GridTable(0, 4, 3, 2, [](const int* in, int* out) {
    for (int k = 0; k < 3; ++k) out[k] = 255 - in[k];
  }));
}
// A gamut table: three inputs, one output, corners only.
std::string Gamut(const std::function<void(const int* in, int* out)>& f) {
  TableDesc d;
  d.type = 2;
  d.inputs = 3;
  d.outputs = 1;
  // Two nodes on each axis, matching the two breakpoints 0 and 255 below; the counts and the
  // breakpoint lists have to change together.
  for (auto& b : d.nodeBytes) b = 2;
  d.breakpoints = {{0, 255}, {0, 255}, {0, 255}};
  d.data = colorfiles::GridData(d, f);
  return Table(d);
}
// The single output equals R, so a test picks how far out of gamut a pixel is by its red value
// alone.
std::string GamutOfRed() {
  return Gamut([](const int* in, int* out) { out[0] = in[0]; });
}

// GoogleTest builds a new fixture for each test, so each starts with its own bed, directory and
// forgotten colour state. No database exists until a test writes one.
struct ColorRowsTest : ::testing::Test {
  ColorBed bed;
  void TearDown() override {
    // Disarms heap failures even when a failed assertion left the test early. TearDown runs before
    // the bed is destroyed, so the file count shows what the row functions themselves left open.
    SetHeapFailures(0, 0);
    EXPECT_EQ(LiveFileCount(), 0);
  }
  // A database with every table type's chunk, except those left out.
  void WriteDatabase(int32_t direct, uint8_t display, uint8_t separation, std::vector<uint32_t> without = {}) {
    // The header chunk carries the three statuses. As the tests below pin them, direct 0 means a
    // direct separation exists and 1 that it does not; display and separation are on for 1 and 2
    // and off for 3.
    std::vector<std::pair<std::string, std::string>> chunks = {
        {ColorBed::HeaderChunk(), colorfiles::DatabaseHeader(direct, 0, display, separation)}};
    for (uint32_t type = 14810; type <= 14828; ++type) {
      // Type 14822 gets no chunk, whatever the caller asks for; the types in without are left out
      // to make their transforms fail to load.
      if (type == 14822 || std::find(without.begin(), without.end(), type) != without.end()) continue;
      // The table's shape must fit the transform: these two take RGB to four inks, the four below
      // take four inks to RGB, 14826 has one output, and the rest map three channels to three.
      const bool separates = type == 14812 || type == 14819;
      const bool cmyk = type == 14816 || type == 14817 || type == 14824 || type == 14825;
      chunks.push_back({ColorBed::ChunkOf(type), type == 14826 ? GamutOfRed()
                                                 : separates   ? Separate()
                                                 : cmyk        ? CmykToRgb()
                                                               : Invert()});
    }
    bed.WriteDatabase(colorfiles::Database(ColorBed::Form(), chunks));
    // The two profile directions come from files beside the database, not from chunks. Identity
    // tables leave the values alone, so only the change of byte order between B, G, R and R, G, B
    // shows in the results.
    const std::string identity = Table(colorfiles::GridTable(0, 3, 3, 1, colorfiles::Identity));
    ASSERT_TRUE(WriteWholeFile(bed.dir().File(LoadStr(14858)), identity));
    ASSERT_TRUE(WriteWholeFile(bed.dir().File(LoadStr(14859)), identity));
  }
  // A database in which every transform's table gives one constant, its tag, whatever the
  // input; the two file tables likewise.
  void WriteTaggedDatabase(int32_t direct, uint8_t display, uint8_t separation) {
    std::vector<std::pair<std::string, std::string>> chunks = {
        {ColorBed::HeaderChunk(), colorfiles::DatabaseHeader(direct, 0, display, separation)}};
    for (int32_t id = 1; id < kColorTransformCount; ++id) {
      // Ids without a table type have nothing to load and get no table.
      const uint32_t type = ColorTransformType(id);
      if (!type) continue;
      const std::string table = Tagged(id);
      if (id == kTransformProfileToRgb || id == kTransformRgbToProfile)
        ASSERT_TRUE(WriteWholeFile(bed.dir().File(LoadStr(type == 14834 ? 14858 : 14859)), table));
      else
        chunks.push_back({ColorBed::ChunkOf(type), table});
    }
    bed.WriteDatabase(colorfiles::Database(ColorBed::Form(), chunks));
  }
  // The cast wraps modulo 256, yet two ids share a tag only if they are a multiple of 128 apart.
  // Id 9 gives 93, id 22 gives 223.
  static uint8_t TagOf(int32_t id) { return static_cast<uint8_t>(10 * id + 3); }
  // The table of the id's shape: RGB to CMYK, CMYK to RGB, the gamut's one channel, else three.
  static std::string Tagged(int32_t id) {
    // The lambda fills four outputs whatever the shape, so one function serves the tables of one,
    // three and four channels.
    const int tag = TagOf(id);
    auto constant = [tag](const int*, int* out) {
      for (int k = 0; k < 4; ++k) out[k] = tag;
    };
    if (id == kTransformGamut) return Gamut(constant);
    if (id == kTransformSeparateA || id == kTransformSeparateB)
      return Table(colorfiles::GridTable(1, 3, 4, 0, constant));
    const bool fromCmyk = id == kTransformCmykToRgbA || id == kTransformCmykToRgbB || id == kTransformProofCmykA ||
                          id == kTransformProofCmykB;
    return Table(colorfiles::GridTable(0, fromCmyk ? 4 : 3, 3, 0, constant));
  }
};

// Settings (null is allowed), destination, source, pixels per row and number of rows. CMYK pixels
// take 4 bytes; RGB pixels take 3, and an RGB row ends in pad bytes.
typedef int32_t (*RowFunction)(const ColorSettings*, uint8_t*, const uint8_t*, int32_t, int32_t);

// Null settings select set B and the engine. The tables are exact, so the expected bytes also
// check channel order: R 30 lands in C as 225, the first byte of the CMYK pixel.
TEST_F(ColorRowsTest, EveryRowFunctionThroughTheEngine) {
  WriteDatabase(0, 2, 2);
  const Bytes rgb = {10, 20, 30, 0};    // B, G, R and the row's pad byte
  const Bytes cmyk = {10, 20, 30, 40};  // C, M, Y, K
  const Bytes inverted = {245, 235, 225, 0};
  struct Case {
    const char* name;
    RowFunction f;
    Bytes src;
    Bytes expected;
    int32_t result;
  } cases[] = {
      {"display", CorrectDisplayRgbRows, rgb, inverted, 1},
      {"correct", CorrectRgbRows, rgb, inverted, 1},
      {"separate", ConvertRgbRowsToCmyk, rgb, {225, 235, 245, 0}, 1},
      {"proof", ProofRgbRows, rgb, inverted, 1},
      {"proof via CMYK", ProofRgbRowsViaCmyk, rgb, inverted, 1},
      {"correct plain CMYK", CorrectPlainCmykRgbRows, rgb, inverted, 1},
      {"CMYK on screen", ConvertCmykRowsToRgb, cmyk, {225, 235, 245, 0xEE}, 1},
      {"proof of CMYK", ProofCmykRowsToRgb, cmyk, {225, 235, 245, 0xEE}, 1},
      {"proof after plain CMYK", ProofPlainCmykRgbRows, rgb, inverted, 1},
      {"RGB to profile", RgbToProfileRows, rgb, {30, 20, 10, 0xEE}, 1},
      {"profile to RGB", ProfileToRgbRows, {30, 20, 10, 0}, {10, 20, 30, 0xEE}, 1},
  };
  for (const Case& c : cases) {
    // The filler 0xEE shows which bytes a function writes: the CMYK to RGB and profile cases
    // expect it to survive in the fourth byte, while the separation must overwrite it with K.
    Bytes dst(4, 0xEE);
    if (c.f == CorrectDisplayRgbRows || c.f == CorrectRgbRows || c.f == ProofRgbRows || c.f == ProofRgbRowsViaCmyk ||
        c.f == CorrectPlainCmykRgbRows || c.f == ProofPlainCmykRgbRows)
      dst[3] = 0;  // an RGB to RGB copy of the whole row would keep the pad
    EXPECT_EQ(c.f(nullptr, dst.data(), c.src.data(), 1, 1), c.result) << c.name;
    // The pad byte of the RGB to RGB functions is cleared again, so its content after the call is
    // not part of the check.
    if (c.f == CorrectDisplayRgbRows || c.f == CorrectRgbRows || c.f == ProofRgbRows || c.f == ProofRgbRowsViaCmyk ||
        c.f == CorrectPlainCmykRgbRows || c.f == ProofPlainCmykRgbRows)
      dst[3] = 0;
    EXPECT_EQ(dst, c.expected) << c.name;
  }
  Bytes gamut(1);
  EXPECT_EQ(GamutCheckRows(gamut.data(), rgb.data(), 1, 1), 1);
  EXPECT_EQ(gamut[0], 30) << "the gamut table gives R";
}

// What a row function gives for two pixels: a transform's tag, the source copied, the
// plain formula of the source, or the plain separation of a transform's grey tag.
enum Outcome { kTag, kCopy, kPlain, kPlainOfTag };
// Chooses the source buffer, the number of bytes compared and, for method 0, whether a copy or the
// plain formula is expected.
enum Shape { kRgbToRgb, kRgbToCmyk, kCmykToRgb };
// Routes that do not depend on the set carry the same id twice.
struct Route {
  const char* name;
  RowFunction f;
  Shape shape;
  int32_t idA, idB;  // the transform of each set
};
// The order matters: StatusesChooseTheRoutes pairs the first nine entries with the rows of its own
// table by index. The two profile routes stay last because that table has no rows for them.
const Route kRoutes[] = {
    {"display", CorrectDisplayRgbRows, kRgbToRgb, kTransformDisplay, kTransformDisplay},
    {"correct", CorrectRgbRows, kRgbToRgb, kTransformCorrectA, kTransformCorrectB},
    {"separate", ConvertRgbRowsToCmyk, kRgbToCmyk, kTransformSeparateA, kTransformSeparateB},
    {"proof", ProofRgbRows, kRgbToRgb, kTransformProofA, kTransformProofB},
    {"proof via CMYK", ProofRgbRowsViaCmyk, kRgbToRgb, kTransformProofViaCmykA, kTransformProofViaCmykB},
    {"correct plain CMYK", CorrectPlainCmykRgbRows, kRgbToRgb, kTransformCorrectPlainCmykA,
     kTransformCorrectPlainCmykB},
    {"CMYK on screen", ConvertCmykRowsToRgb, kCmykToRgb, kTransformCmykToRgbA, kTransformCmykToRgbB},
    {"proof of CMYK", ProofCmykRowsToRgb, kCmykToRgb, kTransformProofCmykA, kTransformProofCmykB},
    {"proof after plain CMYK", ProofPlainCmykRgbRows, kRgbToRgb, kTransformProofPlainCmykA, kTransformProofPlainCmykB},
    {"profile to RGB", ProfileToRgbRows, kRgbToRgb, kTransformProfileToRgb, kTransformProfileToRgb},
    {"RGB to profile", RgbToProfileRows, kRgbToRgb, kTransformRgbToProfile, kTransformRgbToProfile},
};

// Runs a route over two pixels and compares the pixels it writes with the outcome.
void ExpectOutcome(const Route& r, const ColorSettings* settings, Outcome outcome, int32_t id, int32_t result,
                   const std::string& where) {
  const Bytes rgb = {10, 20, 30, 200, 100, 50, 0, 0};  // two B, G, R pixels and the pad
  const Bytes cmyk = {10, 20, 30, 40, 50, 60, 70, 80};
  const bool cmykIn = r.shape == kCmykToRgb, cmykOut = r.shape == kRgbToCmyk;
  const Bytes& src = cmykIn ? cmyk : rgb;
  Bytes dst(8, 0xEE);
  EXPECT_EQ(r.f(settings, dst.data(), src.data(), 2, 1), result) << r.name << where;
  // TagOf(0) is harmless for copies and plain results, where the tag is not compared. Equal R, G
  // and B separate into K alone, so tag 93 becomes black 162.
  const uint8_t tag = ColorRowsTest::TagOf(id), black = static_cast<uint8_t>(255 - tag);
  // The plain separation takes the smallest of C, M and Y as K: B 200, G 100, R 50 gives 205, 155,
  // 55, hence 150, 100, 0, 55. The reverse subtracts ink and K from 255: C 50 with K 80 gives R
  // 125.
  Bytes want(8, tag);
  if (outcome == kCopy)
    want = src;
  else if (outcome == kPlainOfTag)  // a grey: black ink only
    want = {0, 0, 0, black, 0, 0, 0, black};
  else if (outcome == kPlain && cmykOut)
    want = {0, 10, 20, 225, 150, 100, 0, 55};
  else if (outcome == kPlain)
    want = {185, 195, 205, 105, 115, 125, 0, 0};
  const size_t written = cmykOut ? 8 : 6;  // RGB rows: the pad is not a pixel
  EXPECT_EQ(Bytes(dst.begin(), dst.begin() + written), Bytes(want.begin(), want.begin() + written)) << r.name << where;
}

// Every row function reaches its own transform, for each set and method: each table gives a
// tag of its own, so a transform number swapped for another shows.
TEST_F(ColorRowsTest, EveryRowFunctionReachesItsTransform) {
  WriteTaggedDatabase(0, 2, 2);
  for (int32_t id = 1; id < kColorTransformCount; ++id) {
    // Two ids of one type would read the same chunk and could not be told apart by tag, so
    // distinct types are a precondition of the checks below. Ids without a type are skipped.
    for (int32_t other = 1; other < id && ColorTransformType(id); ++other)
      ASSERT_NE(ColorTransformType(id), ColorTransformType(other)) << id << ", " << other;
  }
  for (const Route& r : kRoutes) {
    ExpectOutcome(r, nullptr, kTag, r.idB, 1, ": no settings");
    for (int32_t set = 0; set <= 1; ++set) {
      const int32_t id = set ? r.idB : r.idA;
      for (int32_t method = 0; method <= 2; ++method) {
        // Only the id's own entry holds the method; the others another one.
        ColorSettings settings = {};
        // The loop also overwrites the active set's entry, so the set has to be stored after it.
        // Giving the other entries a contrasting method exposes a function that reads the wrong
        // one.
        for (int32_t& e : settings.entry) e = method == 0 ? 1 : 0;
        settings.entry[id] = method;
        settings.entry[kColorSettingsActiveSet] = set;
        const bool profile = id == kTransformProfileToRgb || id == kTransformRgbToProfile;  // settings unread
        // Method 0 means no transform: RGB to RGB rows are copied, and conversions between RGB and
        // CMYK use the plain formula. Methods 1 and 2 both give the tag, since a constant table
        // has the same value at every grid point.
        const Outcome outcome = method != 0 || profile ? kTag : r.shape == kRgbToRgb ? kCopy : kPlain;
        ExpectOutcome(r, &settings, outcome, id, 1,
                      ": set " + std::to_string(set) + ", method " + std::to_string(method));
      }
    }
  }
  Bytes gamut(2);
  const Bytes rgb = {10, 20, 30, 200, 100, 50, 0, 0};
  EXPECT_EQ(GamutCheckRows(gamut.data(), rgb.data(), 2, 1), 1);
  EXPECT_EQ(gamut, Bytes(2, TagOf(kTransformGamut)));
  // These ids cannot be loaded even with the complete tagged database present.
  for (int32_t id : {0, 17, 18, 19, 20}) EXPECT_EQ(LoadColorTransform(id), 0) << id;
}

// The statuses and the separation's kind choose other routes; each ends in a tag, a copy or
// the plain formula (no settings: set B through the engine).
TEST_F(ColorRowsTest, StatusesChooseTheRoutes) {
  struct State {
    const char* name;
    int32_t direct;
    uint8_t display, separation;
  };
  // Each state changes one status from the fully working combination 0, 2, 2, so a changed route
  // can be put down to that status.
  const State states[3] = {{"no direct separation", 1, 2, 2}, {"display off", 0, 3, 2}, {"separation off", 0, 2, 3}};
  // The id names the transform whose tag is expected and is 0 where the outcome uses none; result
  // is the function's return value.
  struct Step {
    Outcome outcome;
    int32_t id, result;
  };
  // Rows follow kRoutes, columns follow states. In the first column of the separate row, no direct
  // separation exists, so transform 9 corrects the pixel to grey 93 and the plain formula turns
  // that into K 162.
  const Step steps[9][3] = {
      // the first nine routes, in the states' order
      {{kTag, 1, 1}, {kCopy, 0, 0}, {kTag, 1, 1}},           // display
      {{kTag, 9, 1}, {kTag, 9, 1}, {kCopy, 0, 0}},           // correct
      {{kPlainOfTag, 9, 1}, {kTag, 10, 1}, {kPlain, 0, 0}},  // separate
      {{kTag, 11, 1}, {kTag, 9, 1}, {kTag, 1, 1}},           // proof
      {{kTag, 12, 1}, {kTag, 14, 1}, {kTag, 1, 1}},          // proof via CMYK
      {{kTag, 13, 1}, {kTag, 13, 1}, {kCopy, 0, 0}},         // correct plain CMYK
      {{kTag, 13, 1}, {kTag, 14, 1}, {kPlain, 0, 1}},        // CMYK on screen
      {{kTag, 22, 1}, {kTag, 14, 1}, {kTag, 1, 1}},          // proof of CMYK
      {{kTag, 22, 1}, {kCopy, 0, 0}, {kCopy, 0, 0}},         // proof after plain CMYK
  };
  for (int32_t k = 0; k < 3; ++k) {
    // Statuses and loaded transforms are remembered, so without this the second and third
    // databases would be judged by the first one's header.
    ForgetColorState();
    WriteTaggedDatabase(states[k].direct, states[k].display, states[k].separation);
    for (int32_t i = 0; i < 9; ++i) {
      const Step& step = steps[i][k];
      ExpectOutcome(kRoutes[i], nullptr, step.outcome, step.id, step.result, std::string(": ") + states[k].name);
    }
  }
}

TEST_F(ColorRowsTest, StatusesChooseTheFallbacks) {
  // In B, G, R order the 255 is the red channel, so the plain separation gives C 0, M 255, Y 255,
  // K 0.
  const Bytes blue = {0, 0, 255, 0};
  Bytes out(4);
  WriteDatabase(0, 2, 3);  // separation off
  // A return of 0 does not mean an untouched destination: the row has still been filled by the
  // plain formula.
  EXPECT_EQ(ConvertRgbRowsToCmyk(nullptr, out.data(), blue.data(), 1, 1), 0);
  EXPECT_EQ(out, (Bytes{0, 255, 255, 0}));
  EXPECT_EQ(IsSeparationColorOn(), 0);
  EXPECT_EQ(IsDisplayColorOn(), 1);
  const Bytes cmyk = {200, 0, 0, 100};
  // Unlike the separation above, this direction returns 1 when separation is off. 255 - 200 - 100
  // is below zero and is clamped to 0.
  EXPECT_EQ(ConvertCmykRowsToRgb(nullptr, out.data(), cmyk.data(), 1, 1), 1);
  EXPECT_EQ(out[2], 0) << "plain formula: R of C 200, K 100";

  ForgetColorState();
  WriteDatabase(1, 2, 2);
  // The header value is inverted: 1 says that the separation has to go through a correction first.
  EXPECT_EQ(HasDirectSeparation(), 0);

  ForgetColorState();
  WriteDatabase(1, 2, 2, {14811, 14818});  // nor a correction to run: copied, then plain, and done
  EXPECT_EQ(ConvertRgbRowsToCmyk(nullptr, out.data(), blue.data(), 1, 1), 1);
  EXPECT_EQ(out, (Bytes{0, 255, 255, 0}));
  const int wide = 400;  // a temporary past the stack's: from the heap, which fails
  Bytes row(RgbRowBytes(wide)), separated(4 * wide);
  // Sets only the red byte of each pixel, the same colour as before, so the expected inks stay the
  // same.
  for (int x = 0; x < wide; ++x) row[3 * x + 2] = 255;
  SetHeapFailures(0, 100);
  // With no memory for the corrected row in between, the source is separated directly; the output
  // is right but the result drops to 0.
  EXPECT_EQ(ConvertRgbRowsToCmyk(nullptr, separated.data(), row.data(), wide, 1), 0) << "the plain formula alone";
  SetHeapFailures(0, 0);
  EXPECT_EQ(Bytes(separated.begin(), separated.begin() + 4), (Bytes{0, 255, 255, 0}));

  ForgetColorState();
  WriteDatabase(0, 1, 1);  // a header byte of 1 is on, and read once
  EXPECT_EQ(IsDisplayColorOn(), 1);
  // Taken after the display status was asked for, so the header is already in memory and the
  // twenty queries must add no open.
  const int32_t opens = ProfileDatabaseOpenCount();
  for (int i = 0; i < 20; ++i) IsSeparationColorOn();
  EXPECT_EQ(ProfileDatabaseOpenCount(), opens);
}

TEST_F(ColorRowsTest, MethodsNoneEngineAndLookup) {
  WriteDatabase(0, 2, 2);
  // All entries start at 0, which is method none; 1 selects the engine and 2 the lookup tables.
  ColorSettings settings = {};
  settings.entry[kColorSettingsActiveSet] = 1;
  Bytes rgb = {10, 20, 30, 0}, out(4);
  EXPECT_EQ(CorrectDisplayRgbRows(&settings, out.data(), rgb.data(), 1, 1), 1) << "method 0 copies and is done";
  EXPECT_EQ(out, rgb);
  settings.entry[kTransformDisplay] = 2;
  // The lookup is exact up to 247, which gives 8. From 248 on it stays at the value of 248, so 255
  // gives 7 where exact inversion would give 0.
  const Bytes edge = {247, 248, 255, 0};
  EXPECT_EQ(CorrectDisplayRgbRows(&settings, out.data(), edge.data(), 1, 1), 1);
  EXPECT_EQ(out, (Bytes{8, 7, 7, 0})) << "below 248 exact, from 248 one grid point";
  // One grey pixel for each value from 0 to 247. Only the middle byte of each result is compared.
  std::vector<uint8_t> all(3 * 248 + 4);
  for (int v = 0; v < 248; ++v) all[3 * v] = all[3 * v + 1] = all[3 * v + 2] = static_cast<uint8_t>(v);
  std::vector<uint8_t> back(all.size());
  ASSERT_EQ(CorrectDisplayRgbRows(&settings, back.data(), all.data(), 248, 1), 1);
  for (int v = 0; v < 248; ++v) ASSERT_EQ(back[3 * v + 1], 255 - v) << v;

  settings.entry[kTransformCmykToRgbB] = 2;
  // The CMYK lookup steps by 16 and rounds down: C 40 reads grid point 32, M 20 reads 16 and Y 255
  // reads 240. The result in B, G, R order is 15, 239, 223.
  const Bytes cmyk = {40, 20, 255, 0};
  EXPECT_EQ(ConvertCmykRowsToRgb(&settings, out.data(), cmyk.data(), 1, 1), 1);
  EXPECT_EQ(std::vector<int>(out.begin(), out.begin() + 3), (std::vector<int>{255 - 240, 255 - 16, 255 - 32}))
      << "the nearest grid point below";
  settings.entry[kTransformCmykToRgbB] = 7;  // unknown: none
  EXPECT_EQ(ConvertCmykRowsToRgb(&settings, out.data(), cmyk.data(), 1, 1), 1);
  EXPECT_EQ(out[2], 255 - 40) << "plain formula";
}

// The pixels of RGB rows, without the pad bytes.
Bytes Pixels(const Bytes& rows, int width, int count) {
  Bytes out;
  for (int y = 0; y < count; ++y)
    out.insert(out.end(), rows.begin() + y * RgbRowBytes(width), rows.begin() + y * RgbRowBytes(width) + 3 * width);
  return out;
}

// Source and destination may start at the same address because each pixel reads 4 bytes and writes
// 3, so writing never overtakes reading. A change to the order of rows or pixels would break this.
TEST_F(ColorRowsTest, CmykToRgbAcceptsATrailingDestination) {
  WriteDatabase(0, 2, 2);
  ColorSettings lookup = {};
  lookup.entry[kColorSettingsActiveSet] = 1;
  lookup.entry[kTransformCmykToRgbB] = 2;
  ColorSettings engine = lookup;
  engine.entry[kTransformCmykToRgbB] = 1;
  const int width = 7, rows = 3;
  Bytes block(4 * width * rows);
  // The step 37 is odd, so the 84 bytes all differ and a pixel read after being overwritten shows
  // up.
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i * 37 + 11);
  for (const ColorSettings* s : {&engine, &lookup}) {
    Bytes separate(RgbRowBytes(width) * rows);
    ConvertCmykRowsToRgb(s, separate.data(), block.data(), width, rows);
    Bytes inPlace = block;
    ConvertCmykRowsToRgb(s, inPlace.data(), inPlace.data(), width, rows);
    EXPECT_EQ(Pixels(inPlace, width, rows), Pixels(separate, width, rows));
  }
  // The plain formula is a third code path besides engine and lookup, and it has to keep the same
  // in-place rule.
  ForgetColorState();
  WriteDatabase(0, 2, 3);  // the plain formula
  Bytes separate(RgbRowBytes(width) * rows);
  ConvertCmykRowsToRgb(nullptr, separate.data(), block.data(), width, rows);
  Bytes inPlace = block;
  ConvertCmykRowsToRgb(nullptr, inPlace.data(), inPlace.data(), width, rows);
  EXPECT_EQ(Pixels(inPlace, width, rows), Pixels(separate, width, rows));
}

TEST_F(ColorRowsTest, GamutWarningPaintsWhatCannotBePrinted) {
  WriteDatabase(0, 2, 2);
  // The last three arguments are the bytes painted over an out-of-gamut pixel, in the order they
  // appear in the row.
  SetGamutWarning(1, 1, 2, 3);
  const Bytes rgb = {0, 0, 200, 0, 0, 50, 0, 0};  // R 200 is out, R 0 is in
  Bytes out(8);
  EXPECT_EQ(ProofRgbRows(nullptr, out.data(), rgb.data(), 2, 1), 1);
  // R 200 is painted as 1, 2, 3, while R 50 passes through the inverting table to 255, 255, 205.
  // The limit therefore lies somewhere between those two values.
  EXPECT_EQ(out, (Bytes{1, 2, 3, 255, 255, 205, 0, 0})) << "the second pixel is R 50";
  const Bytes cmyk = {10, 0, 0, 0, 200, 0, 0, 0};  // R 245 is out, R 55 is in
  // The warning is judged on the converted colour, not on the inks: C 10 becomes R 245 and is
  // painted, C 200 becomes R 55 and is kept.
  EXPECT_EQ(ProofCmykRowsToRgb(nullptr, out.data(), cmyk.data(), 2, 1), 1);
  EXPECT_EQ(std::vector<int>(out.begin(), out.begin() + 6), (std::vector<int>{1, 2, 3, 255, 255, 55}));
  SetGamutWarning(0, 0, 0, 0);
  EXPECT_EQ(ProofRgbRows(nullptr, out.data(), rgb.data(), 2, 1), 1);
  EXPECT_EQ(out[0], 255);
}

TEST_F(ColorRowsTest, AMissingOrUnwritableTransformIsTriedOnce) {
  // Leaves out the table of the set B transform behind this function, so the source is copied and
  // the result is 0.
  WriteDatabase(0, 2, 2, {14823});
  Bytes rgb = {10, 20, 30, 0}, out(4);
  EXPECT_EQ(CorrectPlainCmykRgbRows(nullptr, out.data(), rgb.data(), 1, 1), 0);
  // The first failed load is remembered; the second call must fall back without opening the
  // database again.
  const int32_t opens = ProfileDatabaseOpenCount();
  EXPECT_EQ(CorrectPlainCmykRgbRows(nullptr, out.data(), rgb.data(), 1, 1), 0);
  EXPECT_EQ(ProfileDatabaseOpenCount(), opens);
  EXPECT_EQ(out, rgb);

  SetFileFailAfter(kFileOpReplace, 0);  // the profile directory takes no files
  EXPECT_EQ(CorrectRgbRows(nullptr, out.data(), rgb.data(), 1, 1), 0);
  // File operations work again before the next call, so only the remembered failure can explain
  // another 0.
  ResetFileFailures();
  EXPECT_EQ(CorrectRgbRows(nullptr, out.data(), rgb.data(), 1, 1), 0) << "unavailable for the module's life";
  EXPECT_TRUE(bed.boxes().empty()) << "and no box about it";
}

// The INI names a database, but no such file is written, so each load fails and the plain formulas
// do the work.
TEST_F(ColorRowsTest, WithoutADatabaseNothingIsReadPerPixel) {
  const Bytes cmyk = {10, 20, 30, 40};
  Bytes out(4);
  for (int i = 0; i < 1000; ++i) {
    ConvertCmykRowsToRgb(nullptr, out.data(), cmyk.data(), 1, 1);
    // Separates the pixel in place from the previous result, so both directions run 1000 times.
    ConvertRgbRowsToCmyk(nullptr, out.data(), out.data(), 1, 1);
  }
  EXPECT_LE(ProfileDatabaseOpenCount(), 3) << "the header once, each transform once";
  ConvertCmykRowsToRgb(nullptr, out.data(), cmyk.data(), 1, 1);
  // The fourth byte is compared with itself, which leaves it out of the check.
  EXPECT_EQ(out, (Bytes{185, 195, 205, out[3]}));
  EXPECT_TRUE(bed.boxes().empty());
}

TEST_F(ColorRowsTest, LookupMemoryFailureIsReportedAndFallsBack) {
  WriteDatabase(0, 2, 2);
  ColorSettings settings = {};
  settings.entry[kColorSettingsActiveSet] = 1;
  settings.entry[kTransformDisplay] = 2;
  Bytes rgb = {10, 20, 30, 0}, out(4);
  // Loaded before the heap starts to fail, so the failure hits the lookup tables' memory and not
  // the loading of the transform.
  ASSERT_TRUE(LoadColorTransform(kTransformDisplay));
  SetHeapFailures(0, 100);
  EXPECT_EQ(CorrectDisplayRgbRows(&settings, out.data(), rgb.data(), 1, 1), 0);
  SetHeapFailures(0, 0);
  EXPECT_EQ(out, rgb);
  ASSERT_EQ(bed.boxes().size(), 1u) << "the diagnostic for the tables";
}

}  // namespace

// A forced 1 selects set A and a forced 2 set B, whatever the settings say. Other values leave the
// choice to the settings.
TEST_F(ColorRowsTest, AForcedSetOverridesTheSettings) {
  ColorSettings setA{};
  ColorSettings setB{};
  setB.entry[kColorSettingsActiveSet] = 1;
  EXPECT_EQ(GetForcedColorSet(), 0) << "nothing is forced at first";
  // forced, then the active set (1 = B) with set A's settings, set B's and none.
  const int32_t cases[][4] = {{0, 0, 1, 1}, {1, 0, 0, 0}, {2, 1, 1, 1}, {3, 0, 1, 1}, {-1, 0, 1, 1}};
  // Values such as 3 and -1 are returned unchanged by GetForcedColorSet but force nothing. Null
  // settings mean set B unless A is forced.
  for (const auto& c : cases) {
    SetForcedColorSet(c[0]);
    EXPECT_EQ(GetForcedColorSet(), c[0]);
    EXPECT_EQ(GetActiveColorSet(&setA), c[1]) << c[0];
    EXPECT_EQ(GetActiveColorSet(&setB), c[2]) << c[0];
    EXPECT_EQ(GetActiveColorSet(nullptr), c[3]) << c[0];
  }
  // Ends with nothing forced, the state this test itself expects at its start.
  SetForcedColorSet(0);
}
