// A slow model of the reduction members written straight from their rules, sharing no code
// with the engine: the error row as named slots of int, each family spelt out as one loop.
#pragma once

#include <cstdint>
#include <vector>

namespace ref {

// Blue comes first, as in the 24-bit rows and the palette entries, so channel 0 is b and channel 2
// is r in the vectors below.
struct Color {
  int b, g, r;
};
inline int Comp(const Color& c, int ch) { return ch == 0 ? c.b : ch == 1 ? c.g : c.r; }
inline int Clamp(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

enum class Src { Bgr, Grey, Indexed };

struct Rows {
  int width, height;
  const uint8_t* src;
  int srcRowBytes;
  std::vector<Color> srcPalette;  // indexed sources; black beyond it
  Src kind;
  // Grey repeats its byte in all three components, so any of them gives the level. An index past
  // the palette reads as black, which also covers an empty palette.
  Color At(int k, int x) const {
    const uint8_t* row = src + k * srcRowBytes;
    if (kind == Src::Bgr) return {row[3 * x], row[3 * x + 1], row[3 * x + 2]};
    if (kind == Src::Grey) return {row[x], row[x], row[x]};
    const int i = row[x];
    return i < static_cast<int>(srcPalette.size()) ? srcPalette[i] : Color{0, 0, 0};
  }
};

struct Errors {
  std::vector<int> e;
  int w;
  // x runs from -1 to w. Slot(ch, w) and Slot(ch + 1, -1) are the same element: with w = 2,
  // channel 0 uses e[0] to e[3] and channel 1 uses e[3] to e[6]. The order in which channels read
  // and write that shared slot is therefore part of the result.
  int& Slot(int ch, int x) { return e[1 + ch * (w + 1) + x]; }
};

// The same digit goes into both halves, so callers can keep the low four bits. One component above
// 170 turns on the bright bit and raises the level for all three: (128, 200, 0) gives 0x88 + 0x22
// = 0xAA, without the red that 128 would add on its own.
inline int SixteenCode(int r, int g, int b) {
  int level = 85, code = 0;
  if (r > 170 || g > 170 || b > 170) code = 0x88, level = 170;
  if (r > level) code += 0x11;
  if (g > level) code += 0x22;
  if (b > level) code += 0x44;
  return code;
}

inline void SetNibble(uint8_t* row, int x, int code) {
  if (x % 2 == 0)
    row[x / 2] = static_cast<uint8_t>((row[x / 2] & 0x0F) | (code << 4));
  else
    row[x / 2] = static_cast<uint8_t>((row[x / 2] & 0xF0) | code);
}
inline void SetBit(uint8_t* row, int x, bool white) {
  const int mask = 0x80 >> (x % 8);
  row[x / 8] = static_cast<uint8_t>(white ? row[x / 8] | mask : row[x / 8] & ~mask);
}

// One left-to-right diffusion pass over a row for channel ch: v at x from the slots as they
// stand, slot x-1 then takes the carry. `choose` sees all channels' values of a pixel.
template <class Choose>
void PassRight(Errors& E, int channels, int width, const std::vector<std::vector<int>>& s, std::vector<int> carry,
               Choose choose) {
  for (int x = 0; x < width; ++x) {
    std::vector<int> v(channels);
    for (int ch = 0; ch < channels; ++ch) {
      // The weights 1, 7, 5 and 3 add up to 16. Slots x - 1, x and x + 1 must still hold the
      // previous row's errors here, apart from the slot shared between channels, so slot x - 1 is
      // overwritten only after this sum.
      const int sum = 16 * s[ch][x] + E.Slot(ch, x - 1) + 7 * carry[ch] + 5 * E.Slot(ch, x) + 3 * E.Slot(ch, x + 1);
      v[ch] = sum / 16;
      E.Slot(ch, x - 1) = carry[ch];
    }
    std::vector<int> err = choose(x, v);
    carry = err;
  }
  // Errors are stored one pixel late, so the last one is still in carry when the loop ends.
  for (int ch = 0; ch < channels; ++ch) E.Slot(ch, width - 1) = carry[ch];
}

// The components of stored row k, per channel: three of a colour, or the one named level.
inline std::vector<std::vector<int>> Channels(const Rows& rows, int k, int channels, int (*level)(const Color&)) {
  // level may be null when channels is 3, since it is not called then.
  std::vector<std::vector<int>> s(channels, std::vector<int>(rows.width));
  for (int x = 0; x < rows.width; ++x) {
    const Color c = rows.At(k, x);
    if (channels == 1)
      s[0][x] = level(c);
    else
      for (int ch = 0; ch < 3; ++ch) s[ch][x] = Comp(c, ch);
  }
  return s;
}
inline int GreyLevel(const Color& c) { return c.b; }
inline int LumaLevel(const Color& c) { return (c.b + 6 * c.g + 3 * c.r) / 10; }

// Family A with its output rule: out(v clamped) -> (index or components, errors).
struct ChooseA {
  virtual ~ChooseA() = default;
  virtual std::vector<int> Put(uint8_t* row, int x, const std::vector<int>& clamped, bool write) = 0;
  virtual std::vector<int> First(const std::vector<int>& s) = 0;
};

inline void FamilyA(const Rows& rows, Errors& E, int channels, int (*level)(const Color&), uint8_t* dst,
                    int dstRowBytes, ChooseA& rule) {
  for (int k = 0; k < rows.height; ++k) {
    if (rows.width <= 0) continue;
    auto s = Channels(rows, k, channels, level);
    auto run = [&](bool write, std::vector<int> carry) {
      PassRight(E, channels, rows.width, s, carry, [&](int x, std::vector<int> v) {
        for (int& c : v) c = Clamp(c);
        return rule.Put(dst + k * dstRowBytes, x, v, write);
      });
    };
    // The first stored row runs twice. The first pass writes no pixels but fills the slots with
    // that row's own errors, which the second pass uses as if they came from a row above.
    if (k == 0) run(false, std::vector<int>(channels, 0));
    // The writing pass starts with the error of the undiffused first pixel as its carry: for a
    // high-colour component of 102 that is 102 % 8 = 6.
    std::vector<int> s0(channels);
    for (int ch = 0; ch < channels; ++ch) s0[ch] = s[ch][0];
    run(true, rule.First(s0));
  }
}

struct HighColorRule : ChooseA {
  std::vector<int> Put(uint8_t* row, int x, const std::vector<int>& v, bool write) override {
    std::vector<int> e;
    for (size_t ch = 0; ch < v.size(); ++ch) {
      if (write) row[v.size() * x + ch] = static_cast<uint8_t>(v[ch] & 0xF8);
      e.push_back(v[ch] & 7);
    }
    return e;
  }
  std::vector<int> First(const std::vector<int>& s) override {
    std::vector<int> e;
    for (int c : s) e.push_back(c % 8);
    return e;
  }
};

struct CubeRule : ChooseA {
  const uint8_t* cube;  // red, green, blue, grey parts
  std::vector<Color> display;
  bool greyOnly;
  CubeRule(const uint8_t* c, std::vector<Color> d, bool g) : cube(c), display(std::move(d)), greyOnly(g) {}
  int Summed(const std::vector<int>& v) const { return cube[v[2]] + cube[256 + v[1]] + cube[512 + v[0]]; }
  std::vector<int> ErrorsOf(int index, const std::vector<int>& v) const {
    const Color e = display[index];
    if (greyOnly) return {v[0] - e.r};
    return {v[0] - e.b, v[1] - e.g, v[2] - e.r};
  }
  std::vector<int> Put(uint8_t* row, int x, const std::vector<int>& v, bool write) override {
    int index;
    if (greyOnly)
      index = cube[768 + v[0]];
    else
      index = (v[0] == v[1] && v[1] == v[2]) ? cube[768 + v[0]] : Summed(v);
    if (write) row[x] = static_cast<uint8_t>(index);
    return ErrorsOf(index, v);
  }
  std::vector<int> First(const std::vector<int>& s) override {
    return ErrorsOf(greyOnly ? cube[768 + s[0]] : Summed(s), s);
  }
};

inline void FamilyB(const Rows& rows, Errors& E, uint8_t* dst, int dstRowBytes, const std::vector<Color>& display16) {
  for (int k = 0; k < rows.height; ++k) {
    if (rows.width <= 0) continue;
    auto s = Channels(rows, k, 3, nullptr);
    PassRight(E, 3, rows.width, s, {0, 0, 0}, [&](int x, std::vector<int> v) {
      // The clamped values choose the code, but the error is taken from the unclamped ones, so
      // overshoot is passed on to the neighbours.
      const int code = SixteenCode(Clamp(v[2]), Clamp(v[1]), Clamp(v[0])) & 15;
      SetNibble(dst + k * dstRowBytes, x, code);
      const Color c = code < static_cast<int>(display16.size()) ? display16[code] : Color{0, 0, 0};
      return std::vector<int>{v[0] - c.b, v[1] - c.g, v[2] - c.r};
    });
  }
}

inline void FamilyC(const Rows& rows, Errors& E, uint8_t* dst, int dstRowBytes, bool bgrLevel) {
  for (int k = 0; k < rows.height; ++k) {
    if (rows.width <= 0) continue;
    auto s = Channels(rows, k, 1, bgrLevel ? LumaLevel : GreyLevel);
    PassRight(E, 1, rows.width, s, {0}, [&](int x, std::vector<int> v) {
      const bool white = v[0] >= 128;
      SetBit(dst + k * dstRowBytes, x, white);
      return std::vector<int>{white ? v[0] - 255 : v[0]};
    });
  }
}

// Family D with the nearest entry given by `nearest` (the palette's inverse colour map).
template <class Nearest>
void FamilyD(const Rows& rows, Errors& E, uint8_t* dst, int dstRowBytes, const std::vector<Color>& display,
             Nearest nearest) {
  const int w = rows.width;
  for (int k = 0; k < rows.height; ++k) {
    if (w <= 0) continue;
    auto s = Channels(rows, k, 3, nullptr);
    int carry[3] = {0, 0, 0};
    auto finish = [&](int x, int* v) {
      for (int ch = 0; ch < 3; ++ch) v[ch] = Clamp(v[ch]);
      const int index = nearest(v[2], v[1], v[0]);
      dst[k * dstRowBytes + x] = static_cast<uint8_t>(index);
      const Color c = display[index];
      carry[0] = v[0] - c.b, carry[1] = v[1] - c.g, carry[2] = v[2] - c.r;
    };
    // Row 0 adds one term, 7 times slot x - 1, read before it is overwritten. The step before put
    // its incoming carry there, so from x = 2 on the error comes from two pixels back.
    if (k == 0) {
      for (int x = 0; x < w; ++x) {
        int v[3];
        for (int ch = 0; ch < 3; ++ch) {
          const int t = E.Slot(ch, x - 1);
          E.Slot(ch, x - 1) = carry[ch];
          E.Slot(ch, x) = carry[ch];
          v[ch] = (16 * s[ch][x] + 7 * t) / 16;
        }
        finish(x, v);
      }
      for (int ch = 0; ch < 3; ++ch) E.Slot(ch, w - 1) = carry[ch];
    } else if (k % 2 == 0) {
      for (int x = 0; x < w; ++x) {
        int v[3];
        for (int ch = 0; ch < 3; ++ch) {
          v[ch] = (16 * s[ch][x] + E.Slot(ch, x - 1) + 7 * carry[ch] + 5 * E.Slot(ch, x) + 3 * E.Slot(ch, x + 1)) / 16;
          E.Slot(ch, x - 1) = carry[ch];
        }
        finish(x, v);
      }
      for (int ch = 0; ch < 3; ++ch) E.Slot(ch, w - 1) = carry[ch];
    } else {
      // Odd rows run right to left, so the weights 1 and 3 swap sides and the late store goes to x
      // + 1.
      for (int x = w - 1; x >= 0; --x) {
        int v[3];
        for (int ch = 0; ch < 3; ++ch) {
          v[ch] = (16 * s[ch][x] + E.Slot(ch, x + 1) + 7 * carry[ch] + 5 * E.Slot(ch, x) + 3 * E.Slot(ch, x - 1)) / 16;
          E.Slot(ch, x + 1) = carry[ch];
        }
        finish(x, v);
      }
      for (int ch = 0; ch < 3; ++ch) E.Slot(ch, 0) = carry[ch];
    }
  }
}

// The sixteen-colour halftone code against screen value w.
inline int HalftoneCode(int w, const Color& c) {
  const int cr = (c.r + 2) >> 2, cg = (c.g + 2) >> 2, cb = (c.b + 2) >> 2;
  int m = cr;
  if (cg > m) m = cg;
  if (cb > m) m = cb;
  // The two branches meet at m + v = 64. Red 128 with green 64 gives m = 32, a red level of 64 and
  // a green level of 32, so red is set for each w from 0 to 63 and green for w below 32.
  auto level = [&](int v) { return m + v <= 64 ? 2 * v : v - m + 64; };
  const int bright = m > 32 ? 2 * m - 64 : 0;
  return (w < level(cr) ? 1 : 0) + (w < level(cg) ? 2 : 0) + (w < level(cb) ? 4 : 0) + (w < bright ? 8 : 0);
}

// In C++ -1 % 8 is -1; adding 8 and taking the remainder again turns it into 7.
inline int Mod8(int v) { return ((v % 8) + 8) % 8; }

}  // namespace ref
