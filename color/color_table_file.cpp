// Reading scrambled colour-table files: the file routines (a file through the platform's
// file seam, or a table held in memory) and the loader with its header checks.
#include <initializer_list>
#include <limits>

#include "color/color_table.h"
#include "platform/file_io.h"

namespace {

// A null file selects the memory form: reads then come from bytes, and at counts what has been
// consumed and never passes size. With a file the stream keeps its own position and the other
// fields stay unused. The bytes are borrowed, not owned.
struct TableSource {
  FileHandle file = nullptr;
  const uint8_t* bytes = nullptr;
  uint32_t size = 0;
  uint32_t at = 0;
};

// Tables in memory: a ring of the last registrations, each known by a serial number that is
// never 0 and names its slot.
struct MemoryRecord {
  long handle;
  const uint8_t* bytes;
  uint32_t size;
};
MemoryRecord g_memoryRecords[kColorTableMemoryRecords];
long g_lastHandle = 0;

constexpr char kMemoryMark[] = "R";  // after the leading 0 of the path
// A memory path is a 0, the mark, then the handle's decimal digits from here on: handle 12 is
// stored as 0, R, 1, 2, 0.
constexpr size_t kHandleAt = 2;

// Scans the digits to a number, prints that number again and compares the two texts. "007" scans
// as 7 but prints as "7", so it is refused.
const MemoryRecord* FindMemoryRecord(const ColorTableSpec* spec) {
  const char* text = spec->path + kHandleAt;
  long handle = 0;
  char canonical[24];
  // Only the text the registration wrote: no blanks, signs or leading zeros.
  if (ColorTableScan(text, "%ld", &handle) != 1 || handle <= 0 ||
      ColorTableFormat(canonical, sizeof canonical, "%ld", handle) < 0 ||
      ColorTableStrCompareN(canonical, text, sizeof spec->path - kHandleAt) != 0)
    return nullptr;
  const MemoryRecord& r = g_memoryRecords[handle % kColorTableMemoryRecords];
  // Serials a whole ring apart share a slot. Once a later registration has taken it the handles
  // differ, so the old path is refused instead of opening the newer table.
  return r.handle == handle && r.bytes ? &r : nullptr;
}

// A path starting with 0 would be an empty file name, which leaves that form free to mean a table
// in memory.
int32_t OpenTableSource(const ColorTableSpec* spec, TableSource* source) {
  if (spec->path[0] == 0) {
    if (ColorTableStrCompareN(spec->path + 1, kMemoryMark, 1) != 0) return kColorTableBadArgument;
    const MemoryRecord* memory = FindMemoryRecord(spec);
    if (!memory) return kColorTableBadArgument;
    source->bytes = memory->bytes;
    source->size = memory->size;
    return kColorTableOk;
  }
  // The path must end inside its array before it is passed on as a C string.
  if (!ColorTableMemChr(spec->path, 0, sizeof spec->path)) return kColorTableBadArgument;
  source->file = OpenFileStream(spec->path, kFileRead);
  return source->file ? kColorTableOk : kColorTableNoData;
}

// 0 when all count bytes were read, -2 on a short read.
int32_t ReadTableBytes(TableSource* source, uint8_t* out, uint32_t count) {
  if (!source->file) {
    // Comparing with the remainder avoids at + count, which could wrap in 32 bits. A short read
    // consumes nothing here.
    if (source->size - source->at < count) return kColorTableNoData;
    ColorTableMemCopy(out, source->bytes + source->at, count);
    source->at += count;
    return kColorTableOk;
  }
  // A stream may deliver less than was asked, so reading goes on until count is used up. Each
  // request is capped to fit the signed length. On failure, out may be partly filled.
  while (count > 0) {
    const int32_t want = count > 0x40000000u ? 0x40000000 : static_cast<int32_t>(count);
    const int32_t got = ReadFileBytes(source->file, out, want);
    if (got <= 0) return kColorTableNoData;
    out += got;
    count -= static_cast<uint32_t>(got);
  }
  return kColorTableOk;
}

void CloseTableSource(TableSource* source) {
  CloseFileStream(source->file);
  source->file = nullptr;
}

struct TableHeader {
  int32_t inputs, outputs, type, inputSpace, outputSpace, grid;
  int32_t nodes[kColorTableMaxChannels];  // node counts of the used channels
};

bool InSet(int32_t v, std::initializer_list<int32_t> set) {
  for (int32_t s : set)
    if (v == s) return true;
  return false;
}

// The header's checks; node bytes of channels beyond the input count are not looked at.
int32_t CheckHeader(const uint8_t* h, TableHeader* out) {
  if (h[0] != kColorTableSignature[0] || h[1] != kColorTableSignature[1]) return kColorTableBadHeader;
  TableHeader r = {};
  r.inputs = h[2];
  r.outputs = h[3];
  r.type = h[8];
  if (r.type == 0 || r.type == 1) {
    if (!InSet(r.inputs, {3, 4}) || !InSet(r.outputs, {3, 4})) return kColorTableBadHeader;
    if (r.type == 0) {
      r.inputSpace = r.inputs == 3 ? kColorSpaceRgb : kColorSpaceCmyk;
      r.outputSpace = r.outputs == 3 ? kColorSpaceRgb : kColorSpaceCmyk;
    } else {
      r.inputSpace = h[9];
      r.outputSpace = h[10];
      if (!InSet(r.inputSpace, {1, 4, 7, 8}) || !InSet(r.outputSpace, {1, 4, 7, 8})) return kColorTableBadHeader;
    }
    r.grid = 1;
    for (int32_t c = 0; c < r.inputs; ++c) {
      if (h[4 + c] > 4) return kColorTableBadHeader;
      // Code 0 gives 2 nodes and code 4, the largest accepted, gives 17.
      r.nodes[c] = (1 << h[4 + c]) + 1;  // size code k: 2^k + 1 nodes
    }
  } else if (r.type == 2) {
    if (!InSet(r.inputs, {1, 3, 4}) || !InSet(r.outputs, {1, 3, 4})) return kColorTableBadHeader;
    r.inputSpace = h[9];
    r.outputSpace = h[10];
    if (!InSet(r.inputSpace, {1, 4, 5, 7, 8}) || !InSet(r.outputSpace, {1, 4, 5, 7, 8})) return kColorTableBadHeader;
    if (h[11] > 1) return kColorTableBadHeader;
    r.grid = h[11];
    for (int32_t i = 12; i < kColorTableHeaderBytes; ++i)
      if (h[i]) return kColorTableBadHeader;
    for (int32_t c = 0; c < r.inputs; ++c) {
      // A byte cannot hold 256, so 0 stands for it. A count of 1 is refused, which leaves 2 to 256
      // nodes.
      if (h[4 + c] == 1) return kColorTableBadHeader;
      r.nodes[c] = h[4 + c] ? h[4 + c] : 256;
    }
  } else {
    return kColorTableBadHeader;
  }
  if (r.grid && r.inputs > 1) {
    // The product needs 64 bits: four channels of 256 nodes with 4 outputs make 2^34 bytes. A 17 x
    // 17 x 17 grid with 3 outputs needs 14739.
    uint64_t bytes = static_cast<uint64_t>(r.outputs);
    for (int32_t c = 0; c < r.inputs; ++c) bytes *= static_cast<uint64_t>(r.nodes[c]);
    if (bytes > kColorTableMaxDataBytes) return kColorTableBadHeader;
  }
  *out = r;
  return kColorTableOk;
}

// Reads header, breakpoints and data in that order. One scrambler state runs through all three, so
// every block must be unscrambled once and in the order read. The caller's pointer is set only on
// success; any failure after the table is created frees it here.
int32_t ReadTable(TableSource* source, ColorTable** tableOut) {
  uint8_t header[kColorTableHeaderBytes];
  if (int32_t r = ReadTableBytes(source, header, sizeof header)) return r;
  uint32_t state = kColorTableSeed;
  ScrambleColorTableBytes(&state, header, sizeof header);
  TableHeader h;
  if (int32_t r = CheckHeader(header, &h)) return r;
  ColorTable* t = nullptr;
  if (int32_t r = NewColorTable(&t, h.type, h.inputs, h.outputs, h.inputSpace, h.outputSpace, h.grid)) return r;
  int32_t result = kColorTableOk;
  if (h.grid && h.inputs > 1) {
    for (int32_t c = 0; c < h.inputs && result == kColorTableOk; ++c) {
      // Only type 2 stores breakpoints, one byte per node and at most 256. For the other types the
      // array is passed on as zeros.
      uint8_t bp[256] = {};
      if (h.type == 2) {
        result = ReadTableBytes(source, bp, static_cast<uint32_t>(h.nodes[c]));
        if (result) break;
        ScrambleColorTableBytes(&state, bp, static_cast<size_t>(h.nodes[c]));
      }
      result = SetChannelBreakpoints(t, c, h.nodes[c], bp);
    }
  }
  if (result == kColorTableOk) {
    // Without a grid the data is one 256-byte curve per input channel, so 3 inputs take 768 bytes.
    const int64_t bytes = h.grid ? ColorTableNodeCount(t) * h.outputs : int64_t{256} * h.inputs;
    // The block is attached to the table before it is filled, so a short read needs no cleanup of
    // its own beyond FreeColorTable.
    t->data = static_cast<uint8_t*>(ColorTableAlloc(static_cast<size_t>(bytes)));
    if (!t->data) {
      result = kColorTableNoMemory;
    } else {
      t->dataSize = static_cast<uint32_t>(bytes);
      result = ReadTableBytes(source, t->data, t->dataSize);
      if (result == kColorTableOk) ScrambleColorTableBytes(&state, t->data, t->dataSize);
    }
  }
  if (result == kColorTableOk && FinishColorTable(t) != kColorTableOk) result = kColorTableBadArgument;
  if (result != kColorTableOk) {
    FreeColorTable(t);
    return result;
  }
  *tableOut = t;
  return kColorTableOk;
}

}  // namespace

// Stores only the pointer and size, so the caller's bytes must stay valid until the last load
// through this path is done.
void SetColorTableMemoryPath(ColorTableSpec* spec, const uint8_t* bytes, uint32_t size) {
  if (!spec) return;
  ColorTableMemSet(spec->path, 0, sizeof spec->path);
  ColorTableStrCopyN(spec->path + 1, kMemoryMark, 1);
  // The path now holds the mark without digits, so the scan in FindMemoryRecord stores no value
  // and the load is refused.
  if (!bytes) return;  // a table in memory without a handle: refused when loaded
  // After the largest long the count restarts at 1, because FindMemoryRecord rejects 0 and
  // negative handles.
  g_lastHandle = g_lastHandle == std::numeric_limits<long>::max() ? 1 : g_lastHandle + 1;
  g_memoryRecords[g_lastHandle % kColorTableMemoryRecords] = {g_lastHandle, bytes, size};
  ColorTableFormat(spec->path + kHandleAt, sizeof spec->path - kHandleAt, "%ld", g_lastHandle);
}

// The result pointer is cleared before the source is opened, so a failed load leaves null, not an
// old table. The source is closed whether or not the table was read.
int32_t LoadColorTable(ColorTable** tableOut, const ColorTableSpec* spec) {
  if (!tableOut || !spec) return kColorTableBadArgument;
  *tableOut = nullptr;
  TableSource source;
  if (int32_t r = OpenTableSource(spec, &source)) return r;
  const int32_t result = ReadTable(&source, tableOut);
  CloseTableSource(&source);
  return result;
}
