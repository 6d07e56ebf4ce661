// Colour-table files from outside. The first byte chooses the form: even, the rest is the
// plaintext of a table file that is scrambled here (so the fuzzer gets past the signature);
// odd, the rest is loaded as it is. A loaded table is queried, given curves, applied to
// pixels in buffers of exactly the right size, and its nodes read and set; every block
// comes back to the engine's allocator.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "color/color_table.h"
#include "color/color_table_testing.h"
#include "tests/support/color_files.h"

namespace {
void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "color_table_fuzz: %s\n", what);
    std::abort();
  }
}

void Exercise(ColorTransform* t, const uint8_t* data, size_t size) {
  ColorTable* table = t->table;
  std::vector<uint8_t> query(1024);
  for (int what = 0; what <= 8; ++what) QueryColorTable(table, what, query.data());
  const uint8_t* r = size >= 4 ? data : reinterpret_cast<const uint8_t*>("\0\xff\x10\xf0");
  SetCurveRanges(t, r[0], r[1], r[2], r[3]);
  const int inputs = table->inputChannels, outputs = table->grid ? table->outputChannels : table->inputChannels;
  const int count = static_cast<int>(16 + size % 48);
  for (int planar = 0; planar <= 1; ++planar) {
    std::vector<uint8_t> in(static_cast<size_t>(count) * inputs), out(static_cast<size_t>(count) * outputs);
    for (size_t i = 0; i < in.size(); ++i)
      in[i] = i < 2u * inputs ? (i < static_cast<size_t>(inputs) ? 0 : 255) : data[i % size];
    const uint8_t* ip[4] = {};
    uint8_t* op[4] = {};
    for (int c = 0; c < inputs; ++c) ip[c] = planar ? in.data() + c * count : in.data() + c;
    for (int k = 0; k < outputs; ++k) op[k] = planar ? out.data() + k * count : out.data() + k;
    const int32_t r2 = ApplyColorTransform(t, count, ip, planar ? 1 : inputs, op, planar ? 1 : outputs);
    Check(r2 == 0 || (!table->grid && table->inputChannels != table->outputChannels), "apply refused a loaded table");
  }
  const int64_t nodes = ColorTableNodeCount(table);
  uint8_t values[4] = {1, 2, 3, 4};
  for (int64_t node : {int64_t{0}, nodes - 1, nodes, nodes + 1}) {
    GetGridNode(table, static_cast<int32_t>(node), values);
    SetGridNode(table, static_cast<int32_t>(node), values);
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int32_t baseline = ColorTableLiveBlocks();
  std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  if ((data[0] & 1) == 0) colorfiles::Scramble(bytes);
  ColorTableSpec spec = {};
  SetColorTableMemoryPath(&spec, reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
  ColorTable* table = nullptr;
  const int32_t code = LoadColorTable(&table, &spec);
  Check(code == 0 || code == -1 || code == -2 || code == -3 || code == -8 || code == -9, "unknown code");
  Check((code == 0) == (table != nullptr), "table without success");
  if (table) Check(table->dataSize <= kColorTableMaxDataBytes, "table beyond the cap");
  FreeColorTable(table);
  if (ColorTransform* t = CreateColorTransform(&spec)) {
    Exercise(t, data, size);
    DisposeColorTransform(t);
  }
  Check(ColorTableLiveBlocks() == baseline, "a block was not freed");
  return 0;
}
