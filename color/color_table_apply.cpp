// Applying a colour table to a run of pixels.
//
// Grids of three and four inputs are interpolated over a simplex of the cell (tetrahedral
// for three inputs, its four-input analogue for four): the channels are sorted by their
// fraction in the cell, largest first (ties in channel order), and the value is
// (v0 (256 - f1) + v1 (f1 - f2) + ... + vN fN + 128) >> 8 over the N + 1 nodes walked from the
// cell's base node one channel at a time in that order. N + 1 nodes instead of 2^N, all in
// integers, so both trees give the same bytes. Each node comes back exactly; between nodes
// the result is linear on each simplex, so a grid whose nodes follow an affine function of
// the inputs is followed to within the 1/256 steps of the fractions (exactly, for an output
// that follows a single input, as the identity does). A grid that is linear along each axis
// without being affine is not: x y / 255 on a five-node grid gives 8 at (32, 32), not 4.
//
// Every kernel gives an output as the table stores it: the opponent channels of output space 7
// stay less 128. The simplex reads those stored bytes as signed values, so a cell across 0 is
// not interpolated through 128.
#include "color/color_table.h"

namespace {

// The opponent channels of space 7 in a grid: XOR 0x80 turns a stored byte into its signed
// value plus 128 and back.
void OutputMasks(const ColorTable* t, uint8_t* mask) {
  for (int32_t k = 0; k < kColorTableMaxChannels; ++k)
    mask[k] = t->outputSpace == kColorSpaceLab7 && (k == 1 || k == 2) ? 0x80 : 0;
}

// Offset says whether any output is stored less 128 (its mask is then applied per node and
// again to the result).
template <int N, int M, bool Offset>
void ApplySimplex(const ColorTable* t, int32_t count, const uint8_t* const* in, int32_t inStride, uint8_t* const* out,
                  int32_t outStride) {
  uint8_t mask[kColorTableMaxChannels];
  OutputMasks(t, mask);
  if (!Offset)
    for (uint8_t& m : mask) m = 0;
  const uint8_t* data = t->data;
  const ColorTableChannel* ch = t->input;
  for (int32_t p = 0; p < count; ++p) {
    const int32_t at = p * inStride;
    int32_t base = 0;
    int32_t f[N];
    int32_t s[N];
    for (int r = 0; r < N; ++r) {
      const int32_t v = ch[r].inputCurve[in[r][at]];
      base += ch[r].offset[v];
      f[r] = ch[r].fraction[v];
      s[r] = ch[r].stride;
    }
    // Sort the channels by fraction, largest first, equal fractions in channel order: a
    // bubble network of adjacent compare-and-swaps, which is stable and free of branches.
    for (int pass = N - 1; pass > 0; --pass)
      for (int i = 0; i < pass; ++i) {
        const bool swap = f[i + 1] > f[i];
        const int32_t fa = f[i], fb = f[i + 1], sa = s[i], sb = s[i + 1];
        f[i] = swap ? fb : fa;
        f[i + 1] = swap ? fa : fb;
        s[i] = swap ? sb : sa;
        s[i + 1] = swap ? sa : sb;
      }
    const uint8_t* node = data + base;
    int32_t acc[M];
    int32_t w = 256 - f[0];
    for (int k = 0; k < M; ++k) acc[k] = w * (Offset ? node[k] ^ mask[k] : node[k]);
    for (int i = 0; i < N; ++i) {
      node += s[i];
      w = f[i] - (i + 1 < N ? f[i + 1] : 0);
      for (int k = 0; k < M; ++k) acc[k] += w * (Offset ? node[k] ^ mask[k] : node[k]);
    }
    const int32_t to = p * outStride;
    for (int k = 0; k < M; ++k) {
      const int32_t v = (acc[k] + 128) >> 8;
      out[k][to] = t->outputCurve[k][Offset ? v ^ mask[k] : v];
    }
  }
}

template <int N, int M>
void ApplySimplexStored(const ColorTable* t, int32_t count, const uint8_t* const* in, int32_t inStride,
                        uint8_t* const* out, int32_t outStride) {
  if (t->outputSpace == kColorSpaceLab7)
    ApplySimplex<N, M, true>(t, count, in, inStride, out, outStride);
  else
    ApplySimplex<N, M, false>(t, count, in, inStride, out, outStride);
}

template <int N>
int32_t ApplySimplexOutputs(const ColorTable* t, int32_t count, const uint8_t* const* in, int32_t inStride,
                            uint8_t* const* out, int32_t outStride) {
  switch (t->outputChannels) {
    case 1: ApplySimplexStored<N, 1>(t, count, in, inStride, out, outStride); return 0;
    case 3: ApplySimplexStored<N, 3>(t, count, in, inStride, out, outStride); return 0;
    case 4: ApplySimplexStored<N, 4>(t, count, in, inStride, out, outStride); return 0;
    default: return kColorTableBadArgument;
  }
}

int32_t ApplyPerChannel(const ColorTable* t, int32_t count, const uint8_t* const* in, int32_t inStride,
                        uint8_t* const* out, int32_t outStride) {
  const int32_t channels = t->inputChannels;
  if (channels != t->outputChannels || channels < 1 || channels > kColorTableMaxChannels) return kColorTableBadArgument;
  for (int32_t p = 0; p < count; ++p) {
    uint8_t v[kColorTableMaxChannels];
    for (int32_t c = 0; c < channels; ++c) v[c] = in[c][p * inStride];
    for (int32_t c = 0; c < channels; ++c)
      out[c][p * outStride] = t->outputCurve[c][t->data[256 * c + t->input[c].inputCurve[v[c]]]];
  }
  return kColorTableOk;
}

int32_t ApplyOneInput(const ColorTable* t, int32_t count, const uint8_t* const* in, int32_t inStride,
                      uint8_t* const* out, int32_t outStride) {
  const int32_t outputs = t->outputChannels;
  for (int32_t p = 0; p < count; ++p) {
    const uint8_t* node = t->data + t->input[0].inputCurve[in[0][p * inStride]] * outputs;
    uint8_t v[kColorTableMaxChannels];
    for (int32_t k = 0; k < outputs; ++k) v[k] = t->outputCurve[k][node[k]];
    for (int32_t k = 0; k < outputs; ++k) out[k][p * outStride] = v[k];
  }
  return kColorTableOk;
}

}  // namespace

int32_t ApplyColorTransform(const ColorTransform* transform, int32_t count, const uint8_t* const* input,
                            int32_t inputStride, uint8_t* const* output, int32_t outputStride) {
  if (!transform || !transform->table || !input || !output || count < 0) return kColorTableBadArgument;
  const ColorTable* t = transform->table;
  if (!t->data) return kColorTableBadArgument;
  const int32_t outputs = t->grid ? t->outputChannels : t->inputChannels;
  for (int32_t c = 0; c < t->inputChannels; ++c)
    if (!input[c]) return kColorTableBadArgument;
  for (int32_t k = 0; k < outputs; ++k)
    if (!output[k]) return kColorTableBadArgument;
  if (count == 0) return kColorTableOk;
  if (!t->grid) return ApplyPerChannel(t, count, input, inputStride, output, outputStride);
  if (t->inputChannels == 1) return ApplyOneInput(t, count, input, inputStride, output, outputStride);
  switch (t->inputChannels) {
    case 3: return ApplySimplexOutputs<3>(t, count, input, inputStride, output, outputStride);
    case 4: return ApplySimplexOutputs<4>(t, count, input, inputStride, output, outputStride);
    default: return kColorTableBadArgument;
  }
}
