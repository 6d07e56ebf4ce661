// The row processor fed run descriptors and rows chosen by the input: every accepted row comes out
// exactly once and in order, bad rows are refused, and the sanitizers watch the buffers.
// Sharpening holds the two rows before the newest until the run's last row arrives, so
// a run that ends short of it has not emitted them yet.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "color/color_table_testing.h"
#include "color/row_processor.h"
#include "tests/support/color_files.h"

namespace {
void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "row_processor_fuzz: %s\n", what);
    std::abort();
  }
}

// The userWord of each emitted row, in order of arrival. It is cleared before each run and
// compared with the expected list at the end.
std::vector<int32_t> g_words;
// Reads every sample of the row through the channel pointers, so that a wrong pointer or stride
// shows up under the sanitizers. The volatile sum keeps those reads from being optimised away.
int32_t Collect(const RowDescriptor* row) {
  g_words.push_back(row->userWord);
  uint8_t* p[4];
  int32_t stride;
  GetRowChannelPointers(row, p, &stride);
  volatile uint32_t sum = 0;
  for (int32_t c = 0; c < row->channels; ++c)
    for (int32_t x = 0; x < row->width; ++x) sum = sum + p[c][x * stride];
  return 0;
}

// The tables are built once and live until the process ends, so the data pointer given to the spec
// stays valid. Table 1 takes four channels and gives three; the others take three, and table 0
// gives four.
const std::string& TableOf(int which) {
  static const std::string tables[3] = {
      colorfiles::TableFile(colorfiles::GridTable(0, 3, 4, 1,
                                                  [](const int* in, int* out) {
                                                    for (int k = 0; k < 4; ++k) out[k] = (in[k % 3] * (k + 1)) & 255;
                                                  })),
      colorfiles::TableFile(colorfiles::GridTable(1, 4, 3, 1,
                                                  [](const int* in, int* out) {
                                                    for (int k = 0; k < 3; ++k) out[k] = 255 - in[k];
                                                  })),
      colorfiles::TableFile(colorfiles::GridTable(0, 3, 3, 2, colorfiles::Identity)),
  };
  return tables[which];
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  // Taken before the processor exists, so the last check counts only this run's blocks, also when
  // creation fails.
  const int32_t baseline = ColorTableLiveBlocks();
  ColorTableSpec spec = {};
  spec.rowWidth = 1 + data[0] % 40;
  spec.rowCount = data[1] % 13;
  spec.sharpenAmount = data[2] % 26;
  spec.sharpenChannel = static_cast<int32_t>(data[3] % 5) - 1;
  spec.order = data[4] % 3;
  spec.planar = data[5] & 1;
  spec.channelOrder = (data[5] & 2) ? 0xE4 : 0x1B;  // straight or reversed
  spec.inputHigh = spec.outputHigh = 255;
  spec.rowCallback = Collect;
  // 3 means no table; the row format then comes from data[7], with two channels raised to three.
  const int table = data[6] % 4;
  int channels = 1 + (data[7] % 4);
  if (channels == 2) channels = 3;
  int space = channels == 4 ? 4 : 1;
  if (table < 3) {
    SetColorTableMemoryPath(&spec, reinterpret_cast<const uint8_t*>(TableOf(table).data()), TableOf(table).size());
    channels = table == 1 ? 4 : 3;
    space = table == 1 ? 4 : 1;
  }
  g_words.clear();
  RowProcessor* p = CreateRowProcessor(&spec);
  if (p) {
    const int32_t slotChannels = p->slot[4].channels ? p->slot[4].channels : channels;
    const bool orderOk = CheckChannelOrder(slotChannels, spec.channelOrder) == 0;
    size_t at = 8;
    int32_t accepted = 0;
    std::vector<int32_t> expected;
    // Offers two rows more than rowCount, which must be refused: with 3 rows, y runs from 0 to 4.
    for (int32_t y = 0; y < spec.rowCount + 2; ++y) {
      // A next byte of 0xFF makes the row one pixel too wide. The byte is not skipped and becomes
      // the row's first sample.
      const bool wrong = at < size && data[at] == 0xFF;
      const int32_t width = wrong ? spec.rowWidth + 1 : spec.rowWidth;
      std::vector<uint8_t> row(static_cast<size_t>(width) * channels);
      for (auto& b : row) b = at < size ? data[at++] : static_cast<uint8_t>(y);
      // The word is the number of rows accepted so far, so a refused row uses up no number and the
      // next one carries the same word.
      RowDescriptor d = {width, channels, space, spec.planar, 0xE4, row.data(), accepted};
      const int32_t r = ProcessRow(p, &d);
      const bool acceptable = orderOk && !wrong && accepted < spec.rowCount;
      Check(r == (acceptable ? 0 : -1), "row result");
      if (r == 0) expected.push_back(accepted++);
    }
    const bool sharpening = spec.sharpenAmount != 0 && spec.rowCount > 4;
    // Drops the rows still held back: 5 accepted of 8 leaves words 0 to 2, while 3 accepted leaves
    // max(2, 1) = 2 words.
    if (sharpening && accepted < spec.rowCount && accepted > 2)
      expected.resize(static_cast<size_t>(std::max(2, accepted - 2)));
    Check(g_words == expected, "rows not emitted once each in order");
    DisposeRowProcessor(p);
  }
  Check(ColorTableLiveBlocks() == baseline, "a block was not freed");
  return 0;
}
