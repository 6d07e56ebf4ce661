/*
 * Runs an image through the engine's row processor, or builds a colour table from text and has the
 * engine check it. In the first path the image is read whole, handed over one row at a time, and
 * collected by a callback that fills a second image, which is written only after the last row
 * succeeds. In the second, a description is parsed line by line, its values come from a named fill
 * or explicit lists, and the finished bytes are loaded once as a test before being saved. Both
 * paths share the strict integer parser and report failures on stderr along with an exit status.
 */
#include "tools/table_commands.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "color/color_table.h"
#include "color/row_processor.h"
#include "tests/support/color_files.h"
#include "tools/pnm_file.h"

namespace {

// Between reading and writing, pixels holds width * height * channels bytes, rows from the top
// without padding. In an output image channels stays 0 until the first row arrives and settles it.
struct Image {
  int width = 0, height = 0, channels = 0;  // 1 grey (P5), 3 RGB (P6), 4 CMYK (P7)
  std::vector<uint8_t> pixels;              // interleaved
};

// Accepts a decimal number only if the whole string is used, so "12a" fails at *end. The empty
// string needs its own test because strtol leaves end on the terminator there. errno is cleared
// first because strtol sets it on overflow but never resets it. On failure out keeps its old
// value.
bool ToInt(const std::string& s, int& out) {
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(s.c_str(), &end, 10);
  if (s.empty() || *end || errno != 0 || v < -2147483647 || v > 2147483647) return false;
  out = static_cast<int>(v);
  return true;
}

// P5, P6, or P7 with DEPTH 4 and TUPLTYPE CMYK; maxval 255.
bool ReadImage(const std::string& path, Image& image, std::string& error) {
  pnm::File file;
  if (!pnm::Read(path, 1 << 16, &file, &error)) return false;
  // P4 packs eight pixels into a byte, which the byte-per-sample loops here cannot index.
  if (file.magic == "P4") {
    error = path + " is no 8-bit PPM, PGM or CMYK PAM";
    return false;
  }
  image.width = file.width;
  image.height = file.height;
  // Whatever is not P5 or P6 counts as four channels, so a further format accepted by pnm::Read
  // would need its own case here.
  image.channels = file.magic == "P5" ? 1 : file.magic == "P6" ? 3 : 4;
  image.pixels = std::move(file.bytes);
  return true;
}

bool WriteImage(const std::string& path, const Image& image, std::string& error) {
  const char* magic = image.channels == 4 ? "P7" : image.channels == 1 ? "P5" : "P6";
  return pnm::WriteReplacing(
      path, pnm::Header(magic, image.width, image.height) + std::string(image.pixels.begin(), image.pixels.end()),
      &error);
}

// Two different values of 0..255: the engine has no empty range.
bool ParseRange(const std::string& s, uint8_t& low, uint8_t& high) {
  // The order of the two values is free: "255,0" passes and is stored with low above high, while
  // "7,7" fails. Both outputs are written only once everything has been checked.
  const size_t comma = s.find(',');
  int lo, hi;
  if (comma == std::string::npos || !ToInt(s.substr(0, comma), lo) || !ToInt(s.substr(comma + 1), hi) || lo < 0 ||
      lo > 255 || hi < 0 || hi > 255 || lo == hi)
    return false;
  low = static_cast<uint8_t>(lo);
  high = static_cast<uint8_t>(hi);
  return true;
}

// The callback receives nothing but the row, so its destination has to be a global.
// RunTableCommand points it at a local image before the first row and clears it after the
// processor is disposed of, which allows one run at a time.
Image* g_out = nullptr;
int32_t StoreRow(const RowDescriptor* row) {
  // The first row fixes the output's channel count: 1 and 4 are kept, anything else becomes 3. A
  // later row may have more channels, and the extra ones are dropped, but not fewer. A two-channel
  // row therefore fails the next test, since 3 > 2.
  if (!g_out->channels) g_out->channels = row->channels == 4 || row->channels == 1 ? row->channels : 3;
  if (row->userWord < 0 || row->userWord >= g_out->height || g_out->channels > row->channels) return 1;
  uint8_t* p[4];
  int32_t stride;
  GetRowChannelPointers(row, p, &stride);
  // The size is the same for each row, so only the first call allocates and earlier rows survive.
  // At width 100 with 3 channels, row 2 starts at byte 600.
  g_out->pixels.resize(static_cast<size_t>(g_out->width) * g_out->height * g_out->channels);
  uint8_t* d = g_out->pixels.data() + static_cast<size_t>(row->userWord) * g_out->width * g_out->channels;
  // A start pointer per channel and one shared stride let this loop read interleaved and planar
  // rows alike; the result is always interleaved.
  for (int x = 0; x < row->width; ++x)
    for (int c = 0; c < g_out->channels; ++c) *d++ = p[c][x * stride];
  return 0;
}

void TableUsage() {
  std::fprintf(stderr,
               "usage: relievo-raster table TABLEFILE IN OUT [--sharpen S] [--sharpen-channel C] [--order 0|1|2]\n"
               "                            [--in-range LO,HI] [--out-range LO,HI] [--planar]\n");
}

}  // namespace

int RunTableCommand(const std::vector<std::string>& args) {
  if (args.size() < 3) {
    TableUsage();
    return kToolUsage;
  }
  ColorTableSpec spec = {};
  // The comparison is >= because the terminating zero must fit in the array as well; the memcpy
  // below copies it with the + 1.
  if (args[0].size() >= sizeof spec.path) {
    std::fprintf(stderr, "relievo-raster: the table path is too long\n");
    return kToolUsage;
  }
  std::memcpy(spec.path, args[0].c_str(), args[0].size() + 1);
  // The lows stay 0 from the zeroed spec, so both ranges default to 0..255.
  spec.inputHigh = spec.outputHigh = 255;
  spec.sharpenChannel = -1;
  spec.channelOrder = 0xE4;
  for (size_t i = 3; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--planar") {
      spec.planar = 1;
      continue;
    }
    const char* problem = "bad value of";
    int v = 0;
    bool ok = i + 1 < args.size();
    // The reference a stays bound to the option's own element after ++i, so messages below name
    // the option and not its value.
    const std::string value = ok ? args[++i] : "";
    // Each branch stores its number inside the condition, after the range test, so a refused value
    // never reaches spec: --sharpen 24 is stored, 25 is not.
    if (!ok)
      problem = "missing value of";
    else if (a == "--sharpen")
      ok = ToInt(value, v) && v >= 0 && v <= 24 && (spec.sharpenAmount = v, true);
    else if (a == "--sharpen-channel")
      ok = ToInt(value, v) && v >= -1 && v <= 3 && (spec.sharpenChannel = v, true);
    else if (a == "--order")
      ok = ToInt(value, v) && v >= 0 && v <= 2 && (spec.order = v, true);
    else if (a == "--in-range")
      ok = ParseRange(value, spec.inputLow, spec.inputHigh);
    else if (a == "--out-range")
      ok = ParseRange(value, spec.outputLow, spec.outputHigh);
    else
      ok = false, problem = "unknown option";
    if (!ok) {
      std::fprintf(stderr, "relievo-raster: %s %s\n", problem, a.c_str());
      TableUsage();
      return kToolUsage;
    }
  }
  // Opened only to tell an unreadable table (status 2) from one the engine rejects (status 3).
  if (std::FILE* f = std::fopen(args[0].c_str(), "rb")) {
    std::fclose(f);
  } else {
    std::fprintf(stderr, "relievo-raster: cannot read %s\n", args[0].c_str());
    return kToolUsage;
  }
  Image in;
  std::string error;
  if (!ReadImage(args[1], in, error)) {
    std::fprintf(stderr, "relievo-raster: %s\n", error.c_str());
    return kToolUsage;
  }
  // Rows of up to four channels are stored: the output's size is checked in 64 bits.
  if (uint64_t{4} * uint64_t(in.width) * uint64_t(in.height) > pnm::kMaxFileBytes) {
    std::fprintf(stderr, "relievo-raster: %s is too large\n", args[1].c_str());
    return kToolUsage;
  }
  spec.rowWidth = in.width;
  spec.rowCount = in.height;
  spec.rowCallback = StoreRow;
  RowProcessor* p = CreateRowProcessor(&spec);
  if (!p) {
    // A null processor carries no reason, so the table is loaded separately to obtain a code. If
    // that load succeeds, the settings were at fault and -1 is printed.
    ColorTable* table = nullptr;
    const int32_t code = LoadColorTable(&table, &spec);
    FreeColorTable(table);
    std::fprintf(stderr, "relievo-raster: the row processor refused the table or the settings (code %d)\n",
                 code ? code : -1);
    return kToolRefused;
  }
  Image out;
  out.width = in.width;
  out.height = in.height;
  g_out = &out;
  // Grey images are passed as RGB space too, with a channel count of 1.
  const int32_t space = in.channels == 4 ? kColorSpaceCmyk : kColorSpaceRgb;
  std::vector<uint8_t> row(static_cast<size_t>(in.width) * in.channels);
  int32_t code = 0;
  for (int y = 0; y < in.height && code == 0; ++y) {
    const uint8_t* src = in.pixels.data() + static_cast<size_t>(y) * in.width * in.channels;
    // For width 10 and 3 channels, sample x = 4, c = 1 goes to index 14 when planar (1 * 10 + 4)
    // and to 13 when interleaved (4 * 3 + 1).
    for (int x = 0; x < in.width; ++x)
      for (int c = 0; c < in.channels; ++c)
        row[spec.planar ? static_cast<size_t>(c) * in.width + x : static_cast<size_t>(x) * in.channels + c] =
            src[x * in.channels + c];
    RowDescriptor d = {in.width, in.channels, space, spec.planar, 0xE4, row.data(), y};
    code = ProcessRow(p, &d);
  }
  DisposeRowProcessor(p);
  g_out = nullptr;
  if (code != 0) {
    std::fprintf(stderr, "relievo-raster: a row was refused (code %d)\n", code);
    return kToolRefused;
  }
  if (!WriteImage(args[2], out, error)) {
    std::fprintf(stderr, "relievo-raster: %s\n", error.c_str());
    return kToolUsage;
  }
  return kToolOk;
}

namespace {
// The fills of a grid: functions of the node's input values (RGB-like R, G, B or CMYK-like
// C, M, Y, K in channel order) giving the stored output values.
bool Fill(const std::string& name, const int* in, int* out, int inputs) {
  // Outputs beyond the inputs repeat the first input, so a single input of 7 gives 7, 7, 7, 7.
  if (name == "identity") {
    for (int k = 0; k < 4; ++k) out[k] = in[k < inputs ? k : 0];
  } else if (name == "invert") {
    for (int k = 0; k < 4; ++k) out[k] = 255 - in[k < inputs ? k : 0];
  } else if (name == "separation") {  // RGB to CMYK with full grey replacement
    // The part common to C, M and Y moves into K: RGB 200, 100, 50 gives 55, 155, 205, so k = 55
    // and the result is 0, 100, 150, 55.
    const int c = 255 - in[0], m = 255 - in[1], y = 255 - in[2], k = std::min(c, std::min(m, y));
    out[0] = c - k, out[1] = m - k, out[2] = y - k, out[3] = k;
  } else if (name == "cmyk-to-rgb") {
    // Ink and black are summed and capped at 255 before inverting: C 100 with K 50 gives 105, C
    // 200 with K 100 gives 0.
    for (int k = 0; k < 3; ++k) out[k] = 255 - std::min(255, in[k] + (inputs > 3 ? in[3] : 0));
    out[3] = 0;
  } else if (name == "grey") {
    // The weights 3, 6 and 1 add up to 10, so the result stays within 0..255; 100, 200, 50 gives
    // 155.
    const int g = inputs >= 3 ? (in[2] + 6 * in[1] + 3 * in[0]) / 10 : in[0];
    for (int k = 0; k < 4; ++k) out[k] = g;
  } else {
    return false;
  }
  return true;
}

void MakeUsage() {
  std::fprintf(stderr,
               "usage: relievo-raster make-table DESCRIPTION OUT\n"
               "  DESCRIPTION lines: type 0|1|2, inputs N, outputs N, input-space S, output-space S,\n"
               "  nodes n... (types 0/1 size codes, type 2 counts, 0 = 256), grid 0|1,\n"
               "  breakpoints CHANNEL v..., fill identity|invert|separation|cmyk-to-rgb|grey,\n"
               "  table CHANNEL v... (256 values, tables without grid); # starts a comment\n");
}
}  // namespace

int RunMakeTableCommand(const std::vector<std::string>& args) {
  if (args.size() != 2) {
    MakeUsage();
    return kToolUsage;
  }
  std::ifstream in(args[0]);
  if (!in) {
    std::fprintf(stderr, "relievo-raster: cannot read %s\n", args[0].c_str());
    return kToolUsage;
  }
  colorfiles::TableDesc d;
  // -1 marks a space the description has not set; the default is chosen after parsing, when the
  // channel counts are known.
  d.inputSpace = d.outputSpace = -1;
  std::string fill = "identity";
  std::vector<std::vector<uint8_t>> tables(4);
  int lineNumber = 0;
  for (std::string line; std::getline(in, line);) {
    ++lineNumber;
    // Without a '#', find returns npos and substr keeps the whole line.
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::string key;
    if (!(words >> key)) continue;
    std::vector<int> values;
    std::string word;
    bool ok = true;
    // A word that is no number is accepted only as the name after fill; elsewhere it spoils the
    // line.
    while (words >> word) {
      int v;
      if (ToInt(word, v))
        values.push_back(v);
      else if (key == "fill" && values.empty())
        fill = word;
      else
        ok = false;
    }
    auto one = [&](int& target) { ok = ok && values.size() == 1 && (target = values[0], true); };
    auto byte = [](int v) { return v >= 0 && v <= 255; };
    if (key == "type")
      one(d.type);
    else if (key == "inputs")
      one(d.inputs);
    else if (key == "outputs")
      one(d.outputs);
    else if (key == "input-space")
      one(d.inputSpace);
    else if (key == "output-space")
      one(d.outputSpace);
    else if (key == "grid")
      one(d.grid);
    else if (key == "nodes") {
      // The limit of four protects nodeBytes. An out-of-range value is still stored by the comma
      // expression, but ok is then false and the command returns before using it.
      ok = ok && !values.empty() && values.size() <= 4;
      for (size_t i = 0; ok && i < values.size(); ++i)
        ok = byte(values[i]), d.nodeBytes[i] = static_cast<uint8_t>(values[i]);
    } else if (key == "breakpoints" || key == "table") {
      ok = ok && values.size() >= 2 && values[0] >= 0 && values[0] < 4;
      std::vector<uint8_t> list;
      for (size_t i = 1; ok && i < values.size(); ++i)
        ok = byte(values[i]), list.push_back(static_cast<uint8_t>(values[i]));
      if (ok && key == "breakpoints") {
        // Channels may come in any order: naming channel 2 first grows the list to three entries,
        // with 0 and 1 empty for now.
        if (d.breakpoints.size() <= static_cast<size_t>(values[0])) d.breakpoints.resize(values[0] + 1);
        d.breakpoints[values[0]] = list;
      } else if (ok) {
        ok = list.size() == 256;
        tables[values[0]] = list;
      }
    } else if (key != "fill") {
      ok = false;
    }
    if (!ok) {
      std::fprintf(stderr, "relievo-raster: %s line %d: not understood\n", args[0].c_str(), lineNumber);
      MakeUsage();
      return kToolUsage;
    }
  }
  // This must precede the code below, which uses inputs to index four-element arrays.
  if (d.inputs < 1 || d.inputs > 4 || d.outputs < 1 || d.outputs > 4) {
    std::fprintf(stderr, "relievo-raster: inputs and outputs must be 1 to 4\n");
    return kToolUsage;
  }
  // Only type 2 can go without a grid; for other types a "grid 0" line is overridden.
  if (d.type != 2) d.grid = 1;
  if (d.inputSpace < 0) d.inputSpace = d.inputs == 4 ? 4 : 1;
  if (d.outputSpace < 0) d.outputSpace = d.outputs == 4 ? 4 : 1;
  if (d.grid) {
    if (d.type == 2 && d.inputs > 1 && static_cast<int>(d.breakpoints.size()) != d.inputs) {
      std::fprintf(stderr, "relievo-raster: a type 2 grid needs breakpoints for each input channel\n");
      return kToolUsage;
    }
    // Counted in 64 bits before any data is built, as four channels of 256 nodes already make
    // 2^32.
    uint64_t nodes = 1;
    for (int c = 0; c < d.inputs && d.inputs > 1; ++c) nodes *= static_cast<uint64_t>(colorfiles::NodeCount(d, c));
    if (nodes * d.outputs > kColorTableMaxDataBytes) {
      std::fprintf(stderr, "relievo-raster: the grid is larger than a table may be\n");
      return kToolUsage;
    }
    // A trial call on zeros tests the fill's name here, because the lambda below ignores Fill's
    // result.
    int probe[4] = {}, probeOut[4];
    if (!Fill(fill, probe, probeOut, d.inputs)) {
      std::fprintf(stderr, "relievo-raster: unknown fill %s\n", fill.c_str());
      return kToolUsage;
    }
    const int inputs = d.inputs;
    d.data = colorfiles::GridData(d, [&](const int* v, int* o) { Fill(fill, v, o, inputs); });
  } else {
    // Without a grid the data is 256 bytes per input, in channel order. A channel with no table
    // line gets its curve from the fill: invert makes entry 10 hold 245.
    for (int c = 0; c < d.inputs; ++c) {
      if (tables[c].empty()) {
        tables[c].resize(256);
        for (int v = 0; v < 256; ++v) {
          int probe[4] = {v, v, v, v}, o[4];
          Fill(fill, probe, o, 1);
          tables[c][v] = static_cast<uint8_t>(o[0]);
        }
      }
      d.data.append(tables[c].begin(), tables[c].end());
    }
  }
  const std::string file = colorfiles::TableFile(d);
  // Checked by the engine before it is written, so a bad description never makes a file.
  ColorTableSpec spec = {};
  SetColorTableMemoryPath(&spec, reinterpret_cast<const uint8_t*>(file.data()), static_cast<uint32_t>(file.size()));
  ColorTable* table = nullptr;
  const int32_t code = LoadColorTable(&table, &spec);
  FreeColorTable(table);
  if (code != 0) {
    std::fprintf(stderr, "relievo-raster: the engine refuses this table (code %d)\n", code);
    return kToolRefused;
  }
  std::string error;
  if (!pnm::WriteReplacing(args[1], file, &error)) {
    std::fprintf(stderr, "relievo-raster: %s\n", error.c_str());
    return kToolUsage;
  }
  return kToolOk;
}
