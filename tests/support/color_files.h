// Writers of the colour files that the tests and fuzz targets make for themselves:
// colour-table files (plaintext header, breakpoints and data, scrambled by a generator of
// our own) and RIFF profile databases. Header-only, so the fuzz targets share it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "color/color_table.h"

namespace colorfiles {

// The format's scrambling, computed the plain way (64-bit product, modulus 2^31 - 1).
inline void Scramble(std::string& bytes, uint64_t seed = kColorTableSeed) {
  uint64_t state = seed;
  for (char& c : bytes) {
    state = state * 16807u % 2147483647u;
    c = static_cast<char>(static_cast<uint8_t>(c) ^ static_cast<uint8_t>(state));
  }
}

struct TableDesc {
  int type = 0;
  int inputs = 3;
  int outputs = 3;
  uint8_t nodeBytes[4] = {4, 4, 4, 4};  // types 0/1: size codes; type 2: counts (0 = 256)
  int inputSpace = 1;
  int outputSpace = 1;
  int grid = 1;
  std::vector<std::vector<uint8_t>> breakpoints;  // type 2 grids of more than one input
  std::string data;                               // the stored table data
};

inline int NodeCount(const TableDesc& d, int c) {
  if (d.type == 2) return d.nodeBytes[c] ? d.nodeBytes[c] : 256;
  return (1 << d.nodeBytes[c]) + 1;
}

// Breakpoints of channel c: stored ones for type 2, equal steps of 256 / (n - 1) otherwise.
inline std::vector<uint8_t> Breakpoints(const TableDesc& d, int c) {
  if (d.type == 2 && c < static_cast<int>(d.breakpoints.size())) return d.breakpoints[c];
  const int n = NodeCount(d, c);
  std::vector<uint8_t> bp(n);
  for (int i = 1; i < n - 1; ++i) bp[i] = static_cast<uint8_t>(i * (256 / (n - 1)));
  bp[n - 1] = 255;
  return bp;
}

inline std::string Header(const TableDesc& d) {
  std::string h(kColorTableHeaderBytes, '\0');
  h[0] = static_cast<char>(kColorTableSignature[0]);
  h[1] = static_cast<char>(kColorTableSignature[1]);
  h[2] = static_cast<char>(d.inputs);
  h[3] = static_cast<char>(d.outputs);
  for (int c = 0; c < 4; ++c) h[4 + c] = static_cast<char>(c < d.inputs ? d.nodeBytes[c] : 0);
  h[8] = static_cast<char>(d.type);
  h[9] = static_cast<char>(d.inputSpace);
  h[10] = static_cast<char>(d.outputSpace);
  h[11] = static_cast<char>(d.grid);
  return h;
}

// The plaintext file: header, stored breakpoints, data.
inline std::string Plaintext(const TableDesc& d) {
  std::string s = Header(d);
  if (d.type == 2 && d.grid && d.inputs > 1)
    for (const auto& bp : d.breakpoints) s.append(bp.begin(), bp.end());
  return s + d.data;
}

inline std::string TableFile(const TableDesc& d) {
  std::string s = Plaintext(d);
  Scramble(s);
  return s;
}

// Grid data from a function of the node's input values (breakpoint values, channel 0
// fastest) giving the output values; values as stored (space 7 offsets are the caller's).
inline std::string GridData(const TableDesc& d, const std::function<void(const int* in, int* out)>& f) {
  std::vector<std::vector<uint8_t>> bp;
  for (int c = 0; c < d.inputs; ++c) bp.push_back(d.inputs > 1 ? Breakpoints(d, c) : std::vector<uint8_t>());
  if (d.inputs == 1) {
    bp[0].resize(256);
    for (int v = 0; v < 256; ++v) bp[0][v] = static_cast<uint8_t>(v);
  }
  size_t nodes = 1;
  for (int c = 0; c < d.inputs; ++c) nodes *= bp[c].size();
  std::string data;
  data.reserve(nodes * d.outputs);
  std::vector<size_t> index(d.inputs, 0);
  for (size_t n = 0; n < nodes; ++n) {
    int in[4] = {}, out[4] = {};
    for (int c = 0; c < d.inputs; ++c) in[c] = bp[c][index[c]];
    f(in, out);
    for (int k = 0; k < d.outputs; ++k) data.push_back(static_cast<char>(out[k]));
    for (int c = 0; c < d.inputs; ++c) {
      if (++index[c] < bp[c].size()) break;
      index[c] = 0;
    }
  }
  return data;
}

// A type-0 grid table of the given inputs/outputs and size code, filled by f.
inline TableDesc GridTable(int type, int inputs, int outputs, int sizeCode,
                           const std::function<void(const int* in, int* out)>& f) {
  TableDesc d;
  d.type = type;
  d.inputs = inputs;
  d.outputs = outputs;
  for (auto& b : d.nodeBytes) b = static_cast<uint8_t>(sizeCode);
  d.inputSpace = inputs == 3 ? 1 : 4;
  d.outputSpace = outputs == 3 ? 1 : 4;
  d.data = GridData(d, f);
  return d;
}

inline void Identity(const int* in, int* out) {
  for (int k = 0; k < 4; ++k) out[k] = in[k];
}

inline std::string Le32(uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (8 * i));
  return s;
}

// A chunk: four-character id (blank-padded), size, data, pad byte when odd.
inline std::string Chunk(const std::string& id, const std::string& data) {
  std::string code = id.substr(0, 4);
  code.resize(4, ' ');
  std::string s = code + Le32(static_cast<uint32_t>(data.size())) + data;
  if (data.size() & 1) s.push_back('\0');
  return s;
}

// The 120-byte database header.
inline std::string DatabaseHeader(int32_t directSeparation, uint8_t third, uint8_t display, uint8_t separation) {
  std::string h(120, '\0');
  const std::string d = Le32(static_cast<uint32_t>(directSeparation));
  h.replace(84, 4, d);
  h[88] = static_cast<char>(third);
  h[89] = static_cast<char>(display);
  h[90] = static_cast<char>(separation);
  return h;
}

// A RIFF file of the form type holding the chunks in order.
inline std::string Database(const std::string& form, const std::vector<std::pair<std::string, std::string>>& chunks) {
  std::string code = form.substr(0, 4);
  code.resize(4, ' ');
  std::string body = code;
  for (const auto& c : chunks) body += Chunk(c.first, c.second);
  return "RIFF" + Le32(static_cast<uint32_t>(body.size())) + body;
}

}  // namespace colorfiles
