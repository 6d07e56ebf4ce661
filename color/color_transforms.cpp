/*
 * Converts rows of RGB and CMYK pixels through colour tables that are loaded on first use and kept
 * in g_colorState under their transform id. A by-table call loads the transform, points at each
 * channel of a row and applies the transform row by row. A by-lookup call instead reads a coarse
 * sampling of the same transform, built once per id, which costs accuracy but saves the full
 * evaluation for each pixel. Both can paint out-of-gamut pixels, and they take the gamut values
 * from the source row before writing the destination. The profile database header is read once,
 * and its statuses decide whether lookups may be built.
 */
#include "color/color_transforms.h"

#include <cstdio>
#include <cstring>

#include "color/color_table.h"
#include "color/color_transforms_state.h"
#include "color/profile_database.h"
#include "color/row_buffer.h"
#include "platform/c_heap.h"
#include "resources/color_ids.h"
#include "services/diagnostics.h"
#include "services/install_paths.h"
#include "services/string_ring.h"

ColorState g_colorState;
ColorSettings g_defaultSettings{};
ColorSettings g_proofSettings{};

namespace {

// Each id's table type: database chunks 14810..14833, files 14834 and 14835.
uint32_t TypeOf(int32_t id) {
  static const uint32_t kTypes[kColorTransformCount] = {
      0,     14810, 14811, 14812, 14813, 14814, 14815, 14816, 14817, 14818, 14819, 14820, 14821,
      14823, 14824, 14825, 14826, 0,     0,     0,     0,     14827, 14828, 14834, 14835,
  };
  return id >= 0 && id < kColorTransformCount ? kTypes[id] : 0;
}

// The table file name of each type (0: the type has no table); 14834 and 14835 are files.
uint32_t FileNameOf(uint32_t type) {
  static const uint32_t kNames[] = {14848, 14849, 14852, 14853, 14850, 14851, 14854, 14855, 14856,
                                    14857, 14860, 14861, 0,     14864, 14866, 14863, 14865, 14867,
                                    14868, 14869, 14870, 14873, 14880, 14881, 14858, 14859};
  return type >= IDS_TABLE_TYPE_FIRST && type <= IDS_TABLE_TYPE_LAST ? kNames[type - IDS_TABLE_TYPE_FIRST] : 0;
}

// Type 0 passes this test too, so callers must first rule out a type without a table.
bool FromDatabase(uint32_t type) { return type < 14834; }

// Reads the three statuses and the direct-separation value once, whatever the outcome.
void ReadDatabaseHeader() {
  if (g_colorState.headerRead) return;
  // Set before the attempt, so a missing or unreadable database is not tried again on each query.
  g_colorState.headerRead = 1;
  char path[kProfilePathCapacity];
  if (!LocateInstallDirectory(0) || !GetProfileDatabasePath(path)) return;
  FileHandle handle = nullptr;
  const int32_t opened = OpenProfileDatabase(path, &handle, nullptr);
  if (!handle) return;  // not opened: the statuses stay on, the separation indirect
  uint8_t header[kProfileHeaderBytes];
  if (opened == kProfileOk && ReadProfileDatabaseHeader(handle, header) == kProfileOk) {
    g_colorState.thirdStatus = header[kProfileThirdStatusOffset];
    g_colorState.displayStatus = header[kProfileDisplayStatusOffset];
    g_colorState.separationStatus = header[kProfileSeparationStatusOffset];
    int32_t direct;
    // Copied rather than read through a cast pointer, since the offset in a byte array need not be
    // aligned for an int32_t.
    std::memcpy(&direct, header + kProfileDirectSeparationOffset, sizeof direct);
    g_colorState.directSeparation = direct;
  } else {
    // The database opened but its header could not be used. Status 2 is not 3, so display and
    // separation count as on, and the nonzero value makes HasDirectSeparation answer no.
    g_colorState.thirdStatus = g_colorState.displayStatus = g_colorState.separationStatus = 2;
    g_colorState.directSeparation = 1;
  }
  CloseProfileDatabase(handle);
}

bool ValidId(int32_t id) { return id > 0 && id < kColorTransformCount && TypeOf(id) != 0; }

bool Shaped(const ColorTransform* t, int32_t inputs, int32_t outputs) {
  return t && t->inputChannels == inputs && t->outputChannels == outputs;
}

// Replaces every pixel of an RGB row whose gamut value is above the limit.
void OverlayGamut(uint8_t* row, const uint8_t* gamut, int32_t width) {
  for (int32_t x = 0; x < width; ++x, row += 3)
    if (gamut[x] > kGamutLimit) std::memcpy(row, g_colorState.gamutColor, 3);
}

// The gamut values of one RGB row (false: no overlay can be made).
bool GamutOfRgbRow(const uint8_t* row, int32_t width, uint8_t* gamut) {
  return GamutCheckRows(gamut, row, width, 1) != 0;
}

// The gamut values of one CMYK row, through the CMYK-to-RGB transform of the set.
bool GamutOfCmykRow(int32_t id, const uint8_t* row, int32_t width, uint8_t* gamut) {
  const int32_t toRgb = id == kTransformProofCmykB ? kTransformCmykToRgbB : kTransformCmykToRgbA;
  RowBuffer rgb(static_cast<size_t>(RgbRowBytes(width)));
  if (!rgb.get() || !TransformCmykRowsToRgbByTable(toRgb, rgb.get(), row, width, 1, 0)) return false;
  return GamutOfRgbRow(rgb.get(), width, gamut);
}

// With width at most 2^24, a row of four bytes per pixel is 2^26 bytes, well inside int32_t.
bool UsableSize(int32_t width, int32_t rows) { return width > 0 && rows > 0 && width <= (1 << 24); }

}  // namespace

uint32_t ColorTransformType(int32_t id) { return TypeOf(id); }

// The new transform is created before the old one is disposed of, so a failed creation leaves the
// installed one in use. A pointer from GetColorTransform must not be kept across a successful
// install.
int32_t InstallColorTransform(ColorTableSpec* spec, int32_t id) {
  if (id < 0 || id >= kColorTransformCount) return kColorTableBadArgument;
  ColorTransform* t = CreateColorTransform(spec);
  if (!t) return kProfileNotInstalled;
  DisposeColorTransform(g_colorState.transform[id]);
  g_colorState.transform[id] = t;
  return 0;
}

// An extraction error is returned unchanged, while any failure to install becomes
// kProfileNotInstalled. The caller keeps ownership of the handle.
int32_t ExtractAndInstallTable(FileHandle handle, uint32_t typeStringId, ColorTableSpec* spec, int32_t id) {
  if (!spec) return kProfileMissing;
  char name[64];
  std::snprintf(name, sizeof name, "%s", LoadStr(typeStringId));
  if (int32_t r = ExtractProfileTable(handle, name, spec->path)) return r;
  return InstallColorTransform(spec, id) == 0 ? kProfileOk : kProfileNotInstalled;
}

// Builds the table's path from its type. A file type is installed straight from that path; a
// database type is first extracted from the profile database. Returns 1 or 0 and leaves the status
// flags to LoadColorTransform.
int32_t LoadColorTransformFile(uint32_t type, int32_t id) {
  const uint32_t fileName = FileNameOf(type);
  if (!fileName || id < 0 || id >= kColorTransformCount) return 0;
  ColorTableSpec spec = {};
  const char* path = MakeColorProfilePath(LoadStr(fileName));
  const size_t length = std::strlen(path);
  if (length == 0 || length >= sizeof spec.path) return 0;  // never a cut path
  std::memcpy(spec.path, path, length + 1);
  if (!FromDatabase(type)) return InstallColorTransform(&spec, id) == 0;
  char database[kProfilePathCapacity];
  if (!GetProfileDatabasePath(database)) return 0;
  FileHandle handle = nullptr;
  const int32_t opened = OpenProfileDatabase(database, &handle, nullptr);
  // The handle is tested rather than the code, because an open can report an error and still hand
  // back a handle, which then has to be closed below.
  if (!handle) return 0;
  const int32_t result = opened == kProfileOk ? ExtractAndInstallTable(handle, type, &spec, id) : opened;
  CloseProfileDatabase(handle);
  return result == kProfileOk;
}

// Tries each id once: success and failure are both remembered, so row calls can come here every
// time without touching the disk again.
int32_t LoadColorTransform(int32_t id) {
  if (!ValidId(id)) return 0;
  TransformStatus& s = g_colorState.status[id];
  if (s.loaded) return 1;
  if (s.failed) return 0;
  // The installed pointer is checked as well, so loaded implies a transform that callers may use
  // without a null test.
  if (LocateInstallDirectory(0) && LoadColorTransformFile(TypeOf(id), id) && g_colorState.transform[id]) {
    s.loaded = 1;
    return 1;
  }
  s.failed = 1;
  return 0;
}

const ColorTransform* GetColorTransform(int32_t id) {
  return id >= 0 && id < kColorTransformCount ? g_colorState.transform[id] : nullptr;
}

// Only status 3 means off. The first of these queries triggers the header read.
int32_t IsDisplayColorOn() {
  ReadDatabaseHeader();
  return g_colorState.displayStatus != 3;
}

int32_t IsSeparationColorOn() {
  ReadDatabaseHeader();
  return g_colorState.separationStatus != 3;
}

int32_t HasDirectSeparation() {
  ReadDatabaseHeader();
  // The stored value is inverted: 0 means that the separation is direct.
  return g_colorState.directSeparation == 0;
}

int32_t IsGamutWarningOn() { return g_colorState.gamutWarning; }
int32_t GetForcedColorSet() { return g_colorState.forcedSet; }

// A forced set wins over the settings: 2 gives set 1 and 1 gives set 0. Otherwise the settings
// choose set 1 only when their entry is exactly 1, and null settings give set 1.
int32_t GetActiveColorSet(const ColorSettings* settings) {
  if (g_colorState.forcedSet == 2) return 1;
  if (g_colorState.forcedSet == 1) return 0;
  return settings ? settings->entry[kColorSettingsActiveSet] == 1 : 1;
}

void SetGamutWarning(int32_t on, uint8_t blue, uint8_t green, uint8_t red) {
  g_colorState.gamutWarning = on ? 1 : 0;
  // Kept in the byte order of an RGB row, so OverlayGamut can copy it directly.
  g_colorState.gamutColor[0] = blue;
  g_colorState.gamutColor[1] = green;
  g_colorState.gamutColor[2] = red;
}

void SetForcedColorSet(int32_t set) { g_colorState.forcedSet = set; }
const ColorSettings* DefaultColorSettings() { return &g_defaultSettings; }
const ColorSettings* ProofColorSettings() { return &g_proofSettings; }
// Returns the same object as the read-only accessor, so changes show at once to holders of that
// pointer.
ColorSettings* DefaultColorSettingsForUpdate() { return &g_defaultSettings; }
ColorSettings* ProofColorSettingsForUpdate() { return &g_proofSettings; }

// Common path of the by-table calls; the layouts supply channel count, channel order and row
// stride. A nonzero gamut needs an RGB destination, because the overlay writes three bytes per
// pixel. Returns 0 if any row fails, with the earlier rows already written.
int32_t TransformRowsOfLayout(int32_t id, const RowLayout& from, const RowLayout& to, uint8_t* dst, const uint8_t* src,
                              int32_t width, int32_t rows, int32_t gamut) {
  if (!dst || !src || !UsableSize(width, rows) || !LoadColorTransform(id)) return 0;
  const ColorTransform* t = g_colorState.transform[id];
  // The loaded table decides its own channel counts, so they are checked against the layouts
  // before any pixel is touched.
  if (!Shaped(t, from.channels, to.channels)) return 0;
  // If this buffer cannot be allocated, the rows are still converted, only without the overlay.
  RowBuffer marks(gamut ? static_cast<size_t>(width) : 1);
  for (int32_t y = 0; y < rows; ++y) {
    const uint8_t* s = src + static_cast<size_t>(y) * from.rowBytes(width);
    uint8_t* d = dst + static_cast<size_t>(y) * to.rowBytes(width);
    // Gamut values first: d may be s, or trail it in the same block.
    const bool overlay =
        gamut && marks.get() &&
        (from.channels == 4 ? GamutOfCmykRow(id, s, width, marks.get()) : GamutOfRgbRow(s, width, marks.get()));
    // One pointer per channel, placed at that channel's byte in the first pixel. The step passed
    // below then moves from pixel to pixel within the interleaved row.
    const uint8_t* in[4] = {s + from.order[0], s + from.order[1], s + from.order[2], s + from.order[3]};
    uint8_t* out[4] = {d + to.order[0], d + to.order[1], d + to.order[2], d + to.order[3]};
    if (ApplyColorTransform(t, width, in, from.channels, out, to.channels) != 0) return 0;
    if (overlay) OverlayGamut(d, marks.get(), width);
  }
  return 1;
}

// Writes gamut values rather than colours; OverlayGamut compares them with kGamutLimit.
int32_t GamutCheckRows(uint8_t* dst, const uint8_t* src, int32_t width, int32_t rows) {
  return TransformRowsOfLayout(kTransformGamut, kRgbRowLayout, kGamutRowLayout, dst, src, width, rows, 0);
}

int32_t TransformRgbRowsByTable(int32_t id, uint8_t* dst, const uint8_t* src, int32_t width, int32_t rows,
                                int32_t gamut) {
  return TransformRowsOfLayout(id, kRgbRowLayout, kRgbRowLayout, dst, src, width, rows, gamut);
}

int32_t TransformRgbRowsToCmykByTable(int32_t id, uint8_t* dst, const uint8_t* src, int32_t width, int32_t rows) {
  return TransformRowsOfLayout(id, kRgbRowLayout, kCmykRowLayout, dst, src, width, rows, 0);
}

int32_t TransformCmykRowsToRgbByTable(int32_t id, uint8_t* dst, const uint8_t* src, int32_t width, int32_t rows,
                                      int32_t gamut) {
  return TransformRowsOfLayout(id, kCmykRowLayout, kRgbRowLayout, dst, src, width, rows, gamut);
}

namespace {
constexpr size_t kRgbLookupEntries = 32768;
constexpr size_t kCmykLookupEntries = 65536;

bool IsRgbLookupId(int32_t id) { return id == 1 || id == 4 || id == 5 || id == 11 || id == 12; }
bool IsCmykLookupId(int32_t id) { return id == 7 || id == 8 || id == 14 || id == 15; }

// The display transform depends on the display status alone; the other listed ids need the
// separation status as well.
bool LookupAllowed(int32_t id) {
  if (id == kTransformDisplay) return IsDisplayColorOn();
  if (id == 4 || id == 5 || id == 7 || id == 8 || id == 11 || id == 12 || id == 14 || id == 15 || id == 21)
    return IsDisplayColorOn() && IsSeparationColorOn();
  return false;
}

// Clears the pointer but leaves lookupBuilt at 0, so a later call tries the allocation again.
void LookupFailed(TransformStatus& s) {
  HeapRelease(s.lookup);
  s.lookup = nullptr;
  ReportDiagnostic(kDiagnosticNoMemory, __FILE__, __LINE__, nullptr, 1);
}
}  // namespace

// Samples the transform on a regular grid into three planes in the order blue, green, red, which
// the by-lookup calls rely on. The work is done once per id; a refusal or a lack of memory is not
// recorded here.
int32_t BuildLookupTables(int32_t id) {
  if (!ValidId(id)) return 0;
  TransformStatus& s = g_colorState.status[id];
  if (s.lookupBuilt) return s.lookup != nullptr;
  if (!LookupAllowed(id) || (!IsRgbLookupId(id) && !IsCmykLookupId(id))) return 0;
  if (!LoadColorTransform(id)) return 0;
  const ColorTransform* t = g_colorState.transform[id];
  if (IsRgbLookupId(id)) {
    if (!Shaped(t, 3, 3)) return 0;
    s.lookup = static_cast<uint8_t*>(HeapAllocZeroed(3 * kRgbLookupEntries));
    if (!s.lookup) {
      LookupFailed(s);
      return 0;
    }
    uint8_t* tb = s.lookup;
    uint8_t* tg = tb + kRgbLookupEntries;
    uint8_t* tr = tg + kRgbLookupEntries;
    // The index packs five bits each of red, green and blue, from high to low, and each step is
    // worth 8. Index 1057 is 1024 + 32 + 1, so it samples the colour 8, 8, 8.
    for (size_t i = 0; i < kRgbLookupEntries; ++i) {
      tr[i] = static_cast<uint8_t>((i >> 10) * 8);
      tg[i] = static_cast<uint8_t>(((i >> 5) & 31) * 8);
      tb[i] = static_cast<uint8_t>((i & 31) * 8);
    }
    // Input and output are the same planes: the grid colours are replaced by their results, so no
    // second buffer is needed.
    const uint8_t* in[3] = {tr, tg, tb};
    uint8_t* out[3] = {tr, tg, tb};
    ApplyColorTransform(t, static_cast<int32_t>(kRgbLookupEntries), in, 1, out, 1);
  } else {
    if (!Shaped(t, 4, 3)) return 0;
    s.lookup = static_cast<uint8_t*>(HeapAllocZeroed(3 * kCmykLookupEntries));
    // Four input planes do not fit in the three output planes, so the CMYK grid gets a temporary
    // block.
    uint8_t* planes = static_cast<uint8_t*>(HeapAllocZeroed(4 * kCmykLookupEntries));
    // Either allocation may have failed, so both blocks are given up here.
    if (!s.lookup || !planes) {
      HeapRelease(planes);
      LookupFailed(s);
      return 0;
    }
    uint8_t* c = planes;
    uint8_t* m = c + kCmykLookupEntries;
    uint8_t* y = m + kCmykLookupEntries;
    uint8_t* k = y + kCmykLookupEntries;
    // Four bits per channel with cyan lowest and black highest, each step worth 16. Index 0x4321
    // samples C 16, M 32, Y 48, K 64.
    for (size_t i = 0; i < kCmykLookupEntries; ++i) {
      c[i] = static_cast<uint8_t>((i & 15) * 16);
      m[i] = static_cast<uint8_t>(((i >> 4) & 15) * 16);
      y[i] = static_cast<uint8_t>(((i >> 8) & 15) * 16);
      k[i] = static_cast<uint8_t>((i >> 12) * 16);
    }
    uint8_t* tb = s.lookup;
    uint8_t* tg = tb + kCmykLookupEntries;
    uint8_t* tr = tg + kCmykLookupEntries;
    const uint8_t* in[4] = {c, m, y, k};
    uint8_t* out[3] = {tr, tg, tb};
    ApplyColorTransform(t, static_cast<int32_t>(kCmykLookupEntries), in, 1, out, 1);
    HeapRelease(planes);
  }
  // Set only after the planes are filled, so the early return above never hands out a half-made
  // table.
  s.lookupBuilt = 1;
  return 1;
}

// Interpolates in the coarse table, each colour along its own axis only. The id is checked before
// building, so a four-channel table can never be read with this index.
int32_t TransformRgbRowsByLookup(int32_t id, uint8_t* dst, const uint8_t* src, int32_t width, int32_t rows,
                                 int32_t gamut) {
  if (!dst || !src || !UsableSize(width, rows) || !IsRgbLookupId(id) || !BuildLookupTables(id)) return 0;
  const uint8_t* tb = g_colorState.status[id].lookup;
  const uint8_t* tg = tb + kRgbLookupEntries;
  const uint8_t* tr = tg + kRgbLookupEntries;
  RowBuffer marks(gamut ? static_cast<size_t>(width) : 1);
  const size_t stride = static_cast<size_t>(RgbRowBytes(width));
  for (int32_t row = 0; row < rows; ++row) {
    const uint8_t* s = src + row * stride;
    uint8_t* d = dst + row * stride;
    const bool overlay = gamut && marks.get() && GamutOfRgbRow(s, width, marks.get());
    for (int32_t x = 0; x < width; ++x) {
      // All three inputs are read before any output byte is written, because dst may be the same
      // row as src.
      const int32_t b = s[3 * x], g = s[3 * x + 1], r = s[3 * x + 2];
      const int32_t index = (r >> 3) * 1024 + (g >> 3) * 32 + (b >> 3);
      // Each output follows its own input between two grid points (one at 248 and above).
      const int32_t nb = b >= 248 ? index : index + 1, ng = g >= 248 ? index : index + 32,
                    nr = r >= 248 ? index : index + 1024;
      // The low three bits weight the two entries, which always add up to 8. Blue 100 is step 12
      // with 4 left over, so entries 12 and 13 count half each; from 248 up both indices are equal
      // and the entry comes out unchanged.
      d[3 * x] = static_cast<uint8_t>((tb[index] * (8 - (b & 7)) + tb[nb] * (b & 7)) >> 3);
      d[3 * x + 1] = static_cast<uint8_t>((tg[index] * (8 - (g & 7)) + tg[ng] * (g & 7)) >> 3);
      d[3 * x + 2] = static_cast<uint8_t>((tr[index] * (8 - (r & 7)) + tr[nr] * (r & 7)) >> 3);
    }
    if (overlay) OverlayGamut(d, marks.get(), width);
  }
  return 1;
}

int32_t TransformCmykRowsByLookup(int32_t id, uint8_t* dst, const uint8_t* src, int32_t width, int32_t rows,
                                  int32_t gamut) {
  if (!dst || !src || !UsableSize(width, rows) || !IsCmykLookupId(id) || !BuildLookupTables(id)) return 0;
  const uint8_t* tb = g_colorState.status[id].lookup;
  const uint8_t* tg = tb + kCmykLookupEntries;
  const uint8_t* tr = tg + kCmykLookupEntries;
  RowBuffer marks(gamut ? static_cast<size_t>(width) : 1);
  for (int32_t row = 0; row < rows; ++row) {
    // CMYK rows are packed at four bytes per pixel, while the RGB rows take their stride from
    // RgbRowBytes.
    const uint8_t* s = src + static_cast<size_t>(row) * 4 * width;
    uint8_t* d = dst + static_cast<size_t>(row) * RgbRowBytes(width);
    const bool overlay = gamut && marks.get() && GamutOfCmykRow(id, s, width, marks.get());
    for (int32_t x = 0; x < width; ++x) {
      const int32_t c = s[4 * x], m = s[4 * x + 1], y = s[4 * x + 2], k = s[4 * x + 3];
      // The nearest lower grid point is used without interpolation: the low four bits of each
      // channel are dropped, so C 80 and C 95 give the same result. The bit order must match the
      // one used in BuildLookupTables.
      const int32_t index = (k >> 4) * 4096 + (y >> 4) * 256 + (m >> 4) * 16 + (c >> 4);
      d[3 * x] = tb[index];
      d[3 * x + 1] = tg[index];
      d[3 * x + 2] = tr[index];
    }
    if (overlay) OverlayGamut(d, marks.get(), width);
  }
  return 1;
}
