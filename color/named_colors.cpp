/*
 * Turns lines of text into packed colour records inside one memory-handle block, and answers
 * lookups by number and nearest-colour searches from that block. Bytes pass through ListBuilder,
 * which cuts them into lines for ParseLine and AddRecord; the loader then shrinks the block and
 * keeps its handle in g_namedColorState. Lookups lock the block, loading it on first use, and
 * unlock it when done. The entry points that use the state first drop a list left from another
 * handle-table generation. After a failed load, later calls answer without trying again until the
 * state is reset.
 */
#include "color/named_colors.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "color/color_value.h"
#include "color/named_colors_state.h"
#include "platform/file_io.h"
#include "platform/message_box.h"
#include "resources/color_ids.h"
#include "services/diagnostics.h"
#include "services/install_paths.h"
#include "services/mem_handle.h"
#include "services/string_ring.h"
#include "services/text_format.h"

NamedColorState g_namedColorState;

namespace {

// Lies above the limits applied later (999, 255, 100 and 65535), so a saturated number still
// counts as too big. With v at most 100000, v * 10 + 9 cannot overflow.
constexpr uint32_t kNumberCap = 100000;  // digit runs saturate here

bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

// The list's handle belongs to one generation of the handle table; a later one has freed it.
void ForgetStaleList() {
  const uint32_t now = GetHandleTableGeneration();
  if (now == g_namedColorState.generation) return;
  // The old handle is forgotten, not disposed, because it no longer belongs to the current table.
  // The use count and the failure flag go with it, so a load may be tried again.
  g_namedColorState = NamedColorState{};
  g_namedColorState.generation = now;
}

// One parsed line.
struct ParsedLine {
  bool cmyk;
  uint32_t values[5];  // the number, then three or four values
  const uint8_t* name;
  size_t nameLength;
  bool hasName;
};

// Reads a digit run at text[at], saturating; moves at past it.
uint32_t ReadNumber(const uint8_t* text, size_t length, size_t& at) {
  uint32_t v = 0;
  for (; at < length && IsDigit(text[at]); ++at) {
    v = v * 10 + (text[at] - '0');
    if (v > kNumberCap) v = kNumberCap;
  }
  return v;
}

// False means the line yields no record: blank, a comment, too few numbers, or a number past 999.
// out may then be partly filled and must not be used.
bool ParseLine(const uint8_t* text, size_t length, ParsedLine* out) {
  size_t at = 0;
  while (at < length && (text[at] == ' ' || text[at] == '\t')) ++at;
  if (at == length || text[at] == ';') return false;
  while (at < length && !IsDigit(text[at]) && text[at] != 'P') ++at;
  // A P met before the first digit selects CMYK and four values; otherwise three values are read.
  // "P 12 0 50 100 0" gives number 12 with inks 0, 50, 100, 0.
  out->cmyk = at < length && text[at] == 'P';
  const int needed = out->cmyk ? 5 : 4;
  int got = 0;
  while (got < needed) {
    while (at < length && !IsDigit(text[at])) ++at;
    if (at == length) return false;
    out->values[got++] = ReadNumber(text, length, at);
  }
  // AddRecord relies on this bound when it indexes byNumber and narrows the number to int16.
  if (out->values[0] >= static_cast<uint32_t>(kNamedColorCount)) return false;
  out->hasName = false;
  const uint8_t* quote = static_cast<const uint8_t*>(std::memchr(text + at, '"', length - at));
  if (quote) {
    const uint8_t* start = quote + 1;
    const size_t rest = static_cast<size_t>(text + length - start);
    const uint8_t* end = static_cast<const uint8_t*>(std::memchr(start, '"', rest));
    out->name = start;
    // Without a closing quote the name runs to the end of the line.
    out->nameLength = end ? static_cast<size_t>(end - start) : rest;
    // A name stops at a zero byte: the record keeps it zero-terminated.
    const uint8_t* zero = static_cast<const uint8_t*>(std::memchr(start, 0, out->nameLength));
    if (zero) out->nameLength = static_cast<size_t>(zero - start);
    out->hasName = true;
  }
  return true;
}

// Appends the line's record at used; false when it does not fit (the reading ends).
bool AddRecord(const ParsedLine& line, uint8_t* block, uint32_t& used, int32_t& count) {
  uint8_t name[kNamedColorLineLimit + 4];
  size_t nameBytes = 1;
  name[0] = 0;
  if (line.hasName && line.nameLength > 0) {
    size_t at = 0;
    // A name that starts with a nonzero number is stored as that number, not as text: "300"
    // becomes the bytes 255, 44, 1, 0, since 300 = 1 * 256 + 44. Digits that amount to 0 are kept
    // as text.
    const uint32_t value = IsDigit(line.name[0]) ? ReadNumber(line.name, line.nameLength, at) : 0;
    if (value != 0) {
      const uint32_t v = value > 65535 ? 65535 : value;
      name[0] = 255, name[1] = static_cast<uint8_t>(v), name[2] = static_cast<uint8_t>(v >> 8), name[3] = 0;
      nameBytes = 4;
    } else {
      std::memcpy(name, line.name, line.nameLength);
      name[line.nameLength] = 0;
      nameBytes = line.nameLength + 1;
    }
  }
  const uint32_t size = static_cast<uint32_t>(16 + nameBytes);
  // Tested before anything is written, so a refused record leaves the block and both tables as
  // they were. Records share 48000 bytes, on average 48 each for a full list.
  if (used + size > kNamedColorBlockBytes) return false;
  ColorValue value = MakeColorValue(line.cmyk ? ColorCmykPercent : ColorRgb);
  auto capped = [](uint32_t v, uint32_t cap) { return static_cast<uint8_t>(v > cap ? cap : v); };
  if (line.cmyk) {
    value.ink = {capped(line.values[1], 100), capped(line.values[2], 100), capped(line.values[3], 100),
                 capped(line.values[4], 100)};
  } else {
    // The line's three values are stored last to first: "7 255 128 0" fills the members with 0,
    // 128, 255.
    value.rgb = {capped(line.values[3], 255), capped(line.values[2], 255), capped(line.values[1], 255), 0};
  }
  uint8_t* record = block + used;
  const int16_t number = static_cast<int16_t>(line.values[0]);
  // Names differ in length, so a record can start at an unaligned offset; its fields are therefore
  // copied bytewise.
  std::memcpy(record, &number, 2);
  record[2] = record[3] = 0;
  std::memcpy(record + 4, &value, sizeof value);
  std::memcpy(record + 16, name, nameBytes);
  NamedColorBlock* tables = reinterpret_cast<NamedColorBlock*>(block);
  tables->inReadingOrder[count] = used;
  // When a number is repeated the later record wins here, while the earlier one keeps its place in
  // inReadingOrder. Offsets start at 8000, so 0 stays free to mean no entry.
  tables->byNumber[line.values[0]] = used;
  used += size;
  ++count;
  return true;
}

// Splits text into lines of at most the limit (the rest of a longer line is dropped) and
// feeds each to the block; stops at 1,000 records or a record that does not fit.
class ListBuilder {
 public:
  explicit ListBuilder(uint8_t* block) : block_(block) {}
  // False once the reading has ended.
  bool Feed(const uint8_t* bytes, size_t size) {
    // An unfinished line stays in line_ between calls, so a line may be split across two chunks at
    // any byte.
    for (size_t i = 0; i < size && !ended_; ++i) {
      const uint8_t c = bytes[i];
      if (c == '\r' || c == '\n') {
        EndLine();
        continue;
      }
      if (length_ < kNamedColorLineLimit)
        line_[length_++] = c;
      else
        overlong_ = true;
    }
    return !ended_;
  }
  // Needed for a last line that has no line break after it; call it once all bytes are fed.
  void Finish() { EndLine(); }
  uint32_t used() const { return used_; }
  int32_t count() const { return count_; }

 private:
  void EndLine() {
    if (ended_) return;
    // The second half of a CR LF pair ends an empty line, which is passed over here.
    if (length_ > 0) {
      ParsedLine parsed;
      if (ParseLine(line_, length_, &parsed) &&
          (count_ >= kNamedColorCount || !AddRecord(parsed, block_, used_, count_)))
        ended_ = true;
      if (count_ >= kNamedColorCount) ended_ = true;
    }
    length_ = 0;
    overlong_ = false;
  }

  uint8_t* block_;
  uint8_t line_[kNamedColorLineLimit];
  size_t length_ = 0;
  bool overlong_ = false;
  bool ended_ = false;
  uint32_t used_ = kNamedColorRecordsStart;
  int32_t count_ = 0;
};

// The file's path in path (capacity 520); false when it passes the limit: it is refused,
// never cut (path then holds the whole of it for the warning).
bool NamedColorPath(const char* directory, char* path, size_t capacity) {
  // snprintf returns the full length even when it had to cut, so the limit is tested against the
  // real path length.
  const int n = std::snprintf(path, capacity, "%s%s", directory, LoadStr(IDS_NAMED_COLORS_FILE));
  return n > 0 && n <= kNamedColorPathLimit;
}

// Takes back the use that LoadNamedColors counted on entry and records the failure, which makes
// later calls return 0 at once.
int32_t FailLoad() {
  --g_namedColorState.useCount;
  g_namedColorState.failed = 1;
  return 0;
}

// The entry of a number (records are packed, so it is copied out); false when none.
bool EntryOf(const uint8_t* block, int32_t number, ColorValue* out) {
  if (number < 0 || number >= kNamedColorCount) return false;
  const uint32_t offset = reinterpret_cast<const NamedColorBlock*>(block)->byNumber[number];
  // out is left untouched here, so callers fill it with black beforehand.
  if (!offset) return false;
  std::memcpy(out, block + offset + 4, sizeof *out);
  return true;
}

}  // namespace

// Works on the caller's block alone and leaves the shared state untouched. The block must be
// zero-filled because only numbers that occur get a byNumber offset.
uint32_t ParseNamedColorText(const uint8_t* text, size_t size, uint8_t* block) {
  ListBuilder builder(block);
  builder.Feed(text, size);
  builder.Finish();
  return builder.used();
}

int32_t LoadNamedColors() {
  ForgetStaleList();
  // A loaded list only gains a use; the file is not read again.
  if (g_namedColorState.useCount > 0) {
    ++g_namedColorState.useCount;
    return 1;
  }
  if (g_namedColorState.failed) return 0;
  ++g_namedColorState.useCount;
  const MemHandle list = NewMemHandle(0, 0, kNamedColorBlockBytes);
  uint8_t* block = list ? static_cast<uint8_t*>(LockMemHandle(list, 0)) : nullptr;
  if (!block) {
    if (list) DisposeMemHandle(list);
    ReportDiagnostic(kDiagnosticNoMemory, __FILE__, __LINE__, nullptr, 1);
    return FailLoad();
  }
  char directory[520], path[520];
  if (GetNamedColorDirectory(directory, sizeof directory) <= 0) {
    UnlockMemHandle(list);
    DisposeMemHandle(list);
    ShowNamedColorWarning(1, "");
    return FailLoad();
  }
  const bool pathFits = NamedColorPath(directory, path, sizeof path);
  ListBuilder builder(block);
  FileHandle file = pathFits ? OpenFileStream(path, kFileRead) : nullptr;
  if (file) {
    uint8_t chunk[4096];
    int32_t got;
    // Reading stops at the end of the file, on a read error, or once the builder takes no more;
    // records gathered until then are kept.
    while ((got = ReadFileBytes(file, chunk, sizeof chunk)) > 0 && builder.Feed(chunk, static_cast<size_t>(got))) {}
    builder.Finish();
    CloseFileStream(file);
  } else {
    // A path over the limit also ends up here. The load still succeeds, with the built-in line as
    // the list's text.
    ShowNamedColorWarning(1, path);
    const char* line = LoadStr(IDS_NAMED_COLORS_BUILT_IN);
    builder.Feed(reinterpret_cast<const uint8_t*>(line), std::strlen(line));
    builder.Finish();
  }
  g_namedColorState.colorsRead = builder.count();
  UnlockMemHandle(list);
  // Gives back the unused tail: ten records without names need 8000 + 10 * 17 = 8170 of the 56000
  // bytes. The block is unlocked first because resizing may move it.
  if (!ResizeMemHandle(list, builder.used(), 0)) {
    DisposeMemHandle(list);
    ReportDiagnostic(kDiagnosticNoResize, __FILE__, __LINE__, nullptr, 1);
    return FailLoad();
  }
  // Stored only after every step has succeeded, so a failed load never leaves a disposed handle in
  // the state.
  g_namedColorState.list = list;
  return 1;
}

// Each non-null result must be matched by an UnlockMemHandle on g_namedColorState.list.
const uint8_t* LockNamedColors() {
  ForgetStaleList();
  // The first use loads the list, and its use keeps it for the module's life; a lock of a
  // loaded list adds no use.
  if (g_namedColorState.useCount == 0 && !LoadNamedColors()) return nullptr;
  return static_cast<const uint8_t*>(LockMemHandle(g_namedColorState.list, 0));
}

void GetNamedColor(int32_t number, ColorValue* out) {
  if (!out) return;
  // Set first, so every early return and a number without an entry leave black.
  InitRgbColorValue(out);
  ForgetStaleList();
  if (g_namedColorState.failed) return;  // the failure was reported once
  const uint8_t* block = LockNamedColors();
  if (!block) {
    // A load that failed inside LockNamedColors has already reported itself; only a loaded list
    // that cannot be locked is reported here.
    if (!g_namedColorState.failed) ReportDiagnostic(kDiagnosticNoLock, __FILE__, __LINE__, nullptr, 1);
    return;
  }
  EntryOf(block, number, out);
  UnlockMemHandle(g_namedColorState.list);
}

ColorValue* FindNearestNamedColor(ColorValue* dst, const ColorValue* src) {
  // The source is read before dst is written, so both may be the same object.
  const int32_t b = src->rgb.b, g = src->rgb.g, r = src->rgb.r;
  // 765 = 3 * 255 is the largest possible distance. The comparison below is strict, so ties keep
  // the lowest number, and 1 is the answer when nothing is nearer. Number 0 is not searched.
  int32_t best = 1, bestDistance = 765;
  // One lock for the whole search; numbers without an entry count as black.
  const uint8_t* block = LockNamedColors();
  for (int32_t number = 1; number < kNamedColorCount; ++number) {
    ColorValue entry;
    InitRgbColorValue(&entry);
    if (block) EntryOf(block, number, &entry);
    // CMYK entries are brought to RGB first, as the distance is the sum of the three channel
    // differences: (10, 20, 30) against (12, 20, 25) gives 2 + 0 + 5 = 7.
    if (entry.model != ColorRgb) {
      ColorValue rgb;
      InitRgbColorValue(&rgb);
      ConvertColorInContext(nullptr, &rgb, ColorRgb, &entry);
      entry = rgb;
    }
    const int32_t d = std::abs(g - entry.rgb.g) + std::abs(r - entry.rgb.r) + std::abs(b - entry.rgb.b);
    if (d < bestDistance) {
      bestDistance = d;
      best = number;
    }
  }
  if (block) UnlockMemHandle(g_namedColorState.list);
  *dst = MakeColorValue(ColorNamed);
  dst->marker = kColorMarkerNearestNamed;
  dst->named.number = static_cast<int16_t>(best);
  dst->named.tint = 100;
  return dst;
}

void ShowNamedColorWarning(int32_t kind, const char* path) {
  char text[512], format[256];
  const char* shown = path ? path : "";
  if (kind == 4) {
    std::snprintf(format, sizeof format, "%s", LoadStr(IDS_NAMED_COLORS_WARN_PATH));
    FormatChecked(text, sizeof text, format, "%s", "s", shown);
  } else {
    const uint32_t id = kind == 1   ? IDS_NAMED_COLORS_WARN_MISSING
                        : kind == 2 ? IDS_NAMED_COLORS_WARN_READ
                                    : IDS_NAMED_COLORS_WARN_OTHER;
    char message[256];
    std::snprintf(message, sizeof message, "%s", LoadStr(id));
    // The layout string joins two parts, the message for the kind and then the path.
    std::snprintf(format, sizeof format, "%s", LoadStr(IDS_NAMED_COLORS_LAYOUT));
    FormatChecked(text, sizeof text, format, "%s\n\n%s", "ss", message, shown);
  }
  char caption[128];
  std::snprintf(caption, sizeof caption, "%s", LoadStr(IDS_NAMED_COLORS_CAPTION));
  ShowMessageBox(text, caption, kBoxTaskModal | kBoxIconExclamation | kBoxOk);
}
