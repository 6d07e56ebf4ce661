// Named-colour lists from outside: any bytes become a block whose tables and records keep
// their promises (offsets inside the block, numbers in their slots, models and caps, every
// name ended inside the block).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "color/color_value.h"
#include "color/named_colors.h"

namespace {
void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "named_colors_fuzz: %s\n", what);
    std::abort();
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Zeroed so that the last loop can detect a byte written beyond the used size.
  std::vector<uint8_t> block(kNamedColorBlockBytes, 0);
  const uint32_t used = ParseNamedColorText(data, size, block.data());
  Check(used >= kNamedColorRecordsStart && used <= kNamedColorBlockBytes, "used size");
  NamedColorBlock tables;
  std::memcpy(&tables, block.data(), sizeof tables);
  for (int i = 0; i < kNamedColorCount; ++i) {
    for (uint32_t offset : {tables.inReadingOrder[i], tables.byNumber[i]}) {
      // Zero marks an empty slot. It cannot be a real offset, since records start at
      // kNamedColorRecordsStart.
      if (!offset) continue;
      // The name begins 16 bytes into a record and needs at least its ending zero, hence 17: a
      // record at 1000 requires a used size of 1017 or more.
      Check(offset >= kNamedColorRecordsStart && offset + 17 <= used, "record outside the block");
      int16_t number;
      // Copied out rather than read through a cast pointer, because a record's offset need not be
      // aligned.
      std::memcpy(&number, block.data() + offset, 2);
      Check(number >= 0 && number < kNamedColorCount, "number");
      // The slot need not hold this same record, so two records may share a number.
      Check(tables.byNumber[number] != 0, "number without its slot");
      ColorValue v;
      std::memcpy(&v, block.data() + offset + 4, sizeof v);
      Check(v.marker == 5 && v.reserved == 0, "marker");
      Check(v.model == ColorRgb ||
                (v.model == ColorCmykPercent && v.ink.c <= 100 && v.ink.m <= 100 && v.ink.y <= 100 && v.ink.k <= 100),
            "model or cap");
      const uint8_t* name = block.data() + offset + 16;
      // The search stops at the used size, so a zero in the untouched remainder does not count as
      // an ending.
      Check(std::memchr(name, 0, used - (offset + 16)) != nullptr, "name not ended in the block");
    }
    if (tables.byNumber[i]) {
      int16_t number;
      std::memcpy(&number, block.data() + tables.byNumber[i], 2);
      Check(number == i, "slot of another number");
    }
  }
  for (size_t i = used; i < block.size(); ++i) Check(block[i] == 0, "written past the used size");
  return 0;
}
