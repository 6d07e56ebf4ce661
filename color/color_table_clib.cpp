/*
 * Gives the engine its own text, memory and maths helpers: bounded string copies, a small
 * formatter and scanner, and thin wrappers over the C library. ColorTableFormat passes its
 * arguments to FormatList, which writes through a TextOut that remembers an overflow until Finish
 * turns it into an empty string and -1. ColorTableScan passes its arguments to ScanList, whose
 * number readers move the source pointer only when a value is accepted. Nothing is kept here
 * between calls; the tokenizer's position lives in the caller's state pointer.
 */
#include "color/color_table_clib.h"

#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Length of s, or limit when no terminator comes before it.
size_t BoundedLength(const char* s, size_t limit) {
  // Tests n before reading s[n], so at most limit bytes are read. A result equal to limit tells
  // callers that no terminator was found in range.
  size_t n = 0;
  while (n < limit && s[n]) ++n;
  return n;
}

int32_t Sign(int32_t d) { return d < 0 ? -1 : d > 0 ? 1 : 0; }

// The formatter's output: characters go in while they fit; one that does not marks it full.
class TextOut {
 public:
  TextOut(char* dst, size_t capacity) : dst_(dst), capacity_(capacity) {}
  void Put(char c) {
    // Keeps one byte back for the terminator: with capacity 4, three characters fit and the fourth
    // sets full_. Written as length_ + 1 so that a capacity of 0 does not wrap round.
    if (length_ + 1 < capacity_)
      dst_[length_++] = c;
    else
      full_ = true;
  }
  void Repeat(char c, size_t n) {
    for (size_t i = 0; i < n && !full_; ++i) Put(c);
  }
  void Text(const char* s, size_t n) {
    for (size_t i = 0; i < n && !full_; ++i) Put(s[i]);
  }
  int32_t Finish(bool failed) {
    // With no capacity there is not even room for a terminator, so dst_ must stay untouched.
    if (capacity_ == 0) return -1;
    // Overflow is all or nothing: the caller gets an empty string, not a cut-off one.
    if (failed || full_ || length_ > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
      dst_[0] = 0;
      return -1;
    }
    dst_[length_] = 0;
    return static_cast<int32_t>(length_);
  }

 private:
  char* dst_;
  size_t capacity_;
  size_t length_ = 0;
  bool full_ = false;
};

// Decimal digits of v, most significant first; returns their count.
size_t Digits(uint64_t v, char* out) {
  char reversed[24];
  size_t n = 0;
  // Tests after the division, so 0 still yields one digit.
  do {
    reversed[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v);
  for (size_t i = 0; i < n; ++i) out[i] = reversed[n - 1 - i];
  return n;
}

void PutInteger(TextOut& out, int64_t v, size_t width, bool zeros) {
  const bool negative = v < 0;
  // Negating in unsigned arithmetic keeps the lowest int64_t value defined, as its magnitude has
  // no signed counterpart.
  const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  char digits[24];
  const size_t n = Digits(magnitude, digits);
  const size_t used = n + (negative ? 1 : 0);
  const size_t pad = width > used ? width - used : 0;
  // Spaces go before the sign and zeros after it: -42 at width 6 becomes "   -42" or "-00042". The
  // sign counts towards the width.
  if (!zeros) out.Repeat(' ', pad);
  if (negative) out.Put('-');
  if (zeros) out.Repeat('0', pad);
  out.Text(digits, n);
}

// Six decimals, rounded half away from zero; false for values it does not write.
bool PutFixed(TextOut& out, double v) {
  const double magnitude = std::fabs(v);
  // The bound also keeps the cast to uint64_t below within range.
  if (!(magnitude < 1e15)) return false;  // also refuses NaN
  uint64_t whole = static_cast<uint64_t>(magnitude);
  uint64_t micro = static_cast<uint64_t>(std::floor((magnitude - static_cast<double>(whole)) * 1e6 + 0.5));
  // Rounding can carry into the whole part: 1.9999996 gives whole 1 and micro 1000000, which
  // becomes 2.000000.
  if (micro >= 1000000) {
    ++whole;
    micro -= 1000000;
  }
  // A value that rounds to zero loses its sign, so -0.0000001 prints as 0.000000.
  if (v < 0 && (whole || micro)) out.Put('-');
  char digits[24];
  out.Text(digits, Digits(whole, digits));
  out.Put('.');
  const size_t n = Digits(micro, digits);
  // Restores the leading zeros that Digits drops: micro 1234 has four digits, so two zeros go
  // first and the decimals read 001234.
  out.Repeat('0', 6 - n);
  out.Text(digits, n);
  return true;
}

// Handles c, d, f, s and %, with an optional 0, width and l before the letter. Width and zero
// padding act only on d, and l only selects long for d.
int32_t FormatList(char* dst, size_t capacity, const char* format, va_list args) {
  TextOut out(dst, capacity);
  bool failed = false;
  for (const char* f = format; *f && !failed; ++f) {
    if (*f != '%') {
      out.Put(*f);
      continue;
    }
    ++f;
    const bool zeros = *f == '0';
    if (zeros) ++f;
    size_t width = 0;
    // Further digits are consumed but ignored once width reaches 4096, so a long run of them
    // cannot overflow it.
    for (; IsDigit(*f); ++f)
      if (width < 4096) width = width * 10 + static_cast<size_t>(*f - '0');
    const bool isLong = *f == 'l';
    if (isLong) ++f;
    switch (*f) {
      case 'c': out.Put(static_cast<char>(va_arg(args, int))); break;
      case 'd': PutInteger(out, isLong ? va_arg(args, long) : va_arg(args, int), width, zeros); break;
      case 'f': failed = !PutFixed(out, va_arg(args, double)); break;
      case 's': {
        const char* s = va_arg(args, const char*);
        if (s)
          out.Text(s, std::strlen(s));
        else
          failed = true;
        break;
      }
      case '%': out.Put('%'); break;
      default: failed = true; break;  // also a format that ends after %
    }
    // A format that ends inside a conversion leaves f on the terminator; the loop's own ++f would
    // step past it.
    if (!*f) break;
  }
  return out.Finish(failed);
}

// A signed decimal of at most width characters (0: any) at s, within [-high - 1, high].
bool ScanInteger(const char*& s, size_t width, int64_t high, int64_t* value) {
  const char* at = s;
  // The width covers the sign too: width 3 on "-1234" reads -12 and leaves "34". BoundedLength
  // keeps end from passing the terminator, and a null end means no limit.
  const char* end = width ? at + BoundedLength(at, width) : nullptr;
  auto more = [&]() { return *at && (!end || at < end); };
  const bool negative = more() && *at == '-';
  if (more() && (*at == '-' || *at == '+')) ++at;
  if (!more() || !IsDigit(*at)) return false;
  // The negative side reaches one further: with high 2147483647, "-2147483648" is accepted and
  // "2147483648" is refused.
  const uint64_t largest = static_cast<uint64_t>(high) + (negative ? 1 : 0);
  uint64_t magnitude = 0;
  for (; more() && IsDigit(*at); ++at) {
    magnitude = magnitude * 10 + static_cast<uint64_t>(*at - '0');
    if (magnitude > largest) magnitude = largest + 1;  // saturates: out of range either way
  }
  if (magnitude > largest) return false;
  *value = !negative ? static_cast<int64_t>(magnitude) : magnitude ? -static_cast<int64_t>(magnitude - 1) - 1 : 0;
  // Reached only on success, so a refused number leaves the caller's position where it was.
  s = at;
  return true;
}

// [sign] digits [. digits], or [sign] . digits.
bool ScanFixed(const char*& s, double* value) {
  // Digits from both sides of the point gather in one integer: "12.5" gives mantissa 125 and scale
  // -1, then 125 / 10 = 12.5.
  const char* at = s;
  const bool negative = *at == '-';
  if (*at == '-' || *at == '+') ++at;
  uint64_t mantissa = 0;
  int32_t scale = 0;  // value = mantissa x 10^scale
  int32_t digits = 0;
  for (; IsDigit(*at); ++at, ++digits) {
    // Stops at 18 digits at most, well inside uint64_t. Later whole digits only raise scale, and
    // later decimals are dropped.
    if (mantissa < 100000000000000000u)
      mantissa = mantissa * 10 + static_cast<uint64_t>(*at - '0');
    else
      ++scale;
  }
  if (*at == '.') {
    ++at;
    for (; IsDigit(*at); ++at, ++digits)
      if (mantissa < 100000000000000000u) {
        mantissa = mantissa * 10 + static_cast<uint64_t>(*at - '0');
        --scale;
      }
  }
  // Counts digits on either side of the point, so "5." and ".5" pass while "-" or "." alone is
  // refused.
  if (digits == 0) return false;
  // Powers of ten up to 10^22 are exact doubles: a mantissa below 2^53 is read with one
  // rounding, a longer one with a few.
  static const double kTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  double v = static_cast<double>(mantissa);
  for (; scale < -22; scale += 22) v /= kTens[22];
  // Stops once v is infinite, however many digits remain. scale may then still exceed 22, which is
  // why the table lookup below checks it again.
  for (; scale > 22 && v <= std::numeric_limits<double>::max(); scale -= 22) v *= kTens[22];
  if (scale < 0)
    v /= kTens[-scale];
  else if (scale <= 22)
    v *= kTens[scale];
  *value = negative ? -v : v;
  s = at;
  return true;
}

// Returns how many values were stored, stopping at the first mismatch, or -1 for a conversion it
// does not know. Values stored before either outcome stay written.
int32_t ScanList(const char* src, const char* format, va_list args) {
  const char* s = src;
  int32_t stored = 0;
  for (const char* f = format; *f; ++f) {
    // One blank in the format matches any run of blanks in the source, including none.
    if (IsBlank(*f)) {
      while (IsBlank(*s)) ++s;
      continue;
    }
    if (*f != '%') {
      if (*s != *f) return stored;
      ++s;
      continue;
    }
    ++f;
    size_t width = 0;
    for (; IsDigit(*f); ++f)
      if (width < 4096) width = width * 10 + static_cast<size_t>(*f - '0');
    const bool isLong = *f == 'l';
    if (isLong) ++f;
    // Leading blanks are skipped for numbers and words, but c must be able to read a blank as a
    // character.
    if (*f != 'c' && *f != '%')
      while (IsBlank(*s)) ++s;
    switch (*f) {
      case 'c':
        if (!*s) return stored;
        *va_arg(args, char*) = *s++;
        break;
      case 'd': {
        int64_t v;
        // Here l changes the type written through the pointer: long instead of int, and for f
        // double instead of float.
        if (isLong) {
          long* out = va_arg(args, long*);
          if (!ScanInteger(s, width, std::numeric_limits<long>::max(), &v)) return stored;
          *out = static_cast<long>(v);
        } else {
          int* out = va_arg(args, int*);
          if (!ScanInteger(s, width, std::numeric_limits<int>::max(), &v)) return stored;
          *out = static_cast<int>(v);
        }
        break;
      }
      case 'f': {
        double v;
        if (isLong) {
          double* out = va_arg(args, double*);
          if (!ScanFixed(s, &v)) return stored;
          *out = v;
        } else {
          float* out = va_arg(args, float*);
          if (!ScanFixed(s, &v)) return stored;
          *out = static_cast<float>(v);
        }
        break;
      }
      case 's': {
        if (width == 0) return -1;  // a word needs the size of its buffer
        char* out = va_arg(args, char*);
        size_t n = 0;
        while (s[n] && !IsBlank(s[n]) && n < width) ++n;
        if (n == 0) return stored;
        std::memcpy(out, s, n);
        // The terminator comes on top of the width, so the buffer needs width + 1 bytes: "%3s" on
        // "abcdef" writes four and leaves "def" to be read.
        out[n] = 0;
        s += n;
        break;
      }
      case '%':
        if (*s != '%') return stored;
        ++s;
        // Skips the count below, since a literal % stores nothing.
        continue;
      default: return -1;
    }
    ++stored;
  }
  return stored;
}

}  // namespace

// malloc(0) may return null, so asking for at least one byte makes null mean failure alone.
// Release blocks with ColorTableFree.
void* ColorTableAlloc(size_t size) { return std::malloc(size ? size : 1); }

void ColorTableFree(void* block) { std::free(block); }

int32_t ColorTableStrCopy(char* dst, size_t capacity, const char* src) {
  if (!dst || !src) return kColorTableNullText;
  if (capacity == 0) return kColorTableNoRoom;
  const size_t n = BoundedLength(src, capacity);
  // No terminator within capacity means the text does not fit: at capacity 4, "abc" is copied
  // while "abcd" is refused and dst emptied.
  if (n == capacity) {
    dst[0] = 0;
    return kColorTableNoRoom;
  }
  std::memmove(dst, src, n + 1);
  return 0;
}

// Fills exactly n bytes, padding a short source with zeros. A source of n or more characters
// leaves dst without a terminator.
int32_t ColorTableStrCopyN(char* dst, const char* src, size_t n) {
  if (!dst || !src) return kColorTableNullText;
  const size_t length = BoundedLength(src, n);
  std::memmove(dst, src, length);
  std::memset(dst + length, 0, n - length);
  return 0;
}

int32_t ColorTableStrAppendN(char* dst, size_t capacity, const char* src, size_t n) {
  if (!dst || !src) return kColorTableNullText;
  const size_t at = BoundedLength(dst, capacity);
  // dst must already hold terminated text within capacity. Unlike ColorTableStrCopy, a refusal
  // here leaves dst as it was.
  if (at == capacity) return kColorTableNoRoom;
  const size_t length = BoundedLength(src, n);
  if (length >= capacity - at) return kColorTableNoRoom;
  std::memmove(dst + at, src, length);
  dst[at + length] = 0;
  return 0;
}

int32_t ColorTableStrAppend(char* dst, size_t capacity, const char* src) {
  return ColorTableStrAppendN(dst, capacity, src, std::numeric_limits<size_t>::max());
}

int32_t ColorTableStrCompareN(const char* a, const char* b, size_t n) {
  if (!a || !b) return kColorTableNullText;
  for (size_t i = 0; i < n; ++i) {
    // Compares as unsigned bytes, so characters from 0x80 up sort after ASCII whether or not char
    // is signed.
    const int32_t d = static_cast<uint8_t>(a[i]) - static_cast<uint8_t>(b[i]);
    if (d || !a[i]) return Sign(d);
  }
  return 0;
}

int32_t ColorTableStrCompare(const char* a, const char* b) {
  return ColorTableStrCompareN(a, b, std::numeric_limits<size_t>::max());
}

const char* ColorTableStrChr(const char* s, int32_t c) { return s ? std::strchr(s, c) : nullptr; }
const char* ColorTableStrRChr(const char* s, int32_t c) { return s ? std::strrchr(s, c) : nullptr; }

// Pass text on the first call and null afterwards. Separators in text are overwritten with
// terminators and runs of them count as one, so "a,,b" gives "a", then "b", then null.
char* ColorTableStrTok(char* text, const char* separators, char** state) {
  if (!separators || !state) return nullptr;
  char* at = text ? text : *state;
  if (!at) return nullptr;
  at += std::strspn(at, separators);
  if (!*at) {
    *state = at;
    return nullptr;
  }
  char* end = at + std::strcspn(at, separators);
  if (*end) *end++ = 0;
  *state = end;
  return at;
}

int32_t ColorTableFormat(char* dst, size_t capacity, const char* format, ...) {
  if (!dst || !format) return kColorTableNullText;
  va_list args;
  va_start(args, format);
  const int32_t n = FormatList(dst, capacity, format, args);
  va_end(args);
  return n;
}

int32_t ColorTableScan(const char* src, const char* format, ...) {
  if (!src || !format) return kColorTableNullText;
  va_list args;
  va_start(args, format);
  const int32_t n = ScanList(src, format, args);
  va_end(args);
  return n;
}

double ColorTableHypot(double x, double y) {
  double a = std::fabs(x), b = std::fabs(y);
  if (a < b) {
    const double t = a;
    a = b;
    b = t;
  }
  // Zero and infinity leave early because 0 / 0 or infinity / infinity would turn the ratio into
  // NaN.
  if (a == 0 || std::isinf(a)) return a;
  if (std::isnan(b)) return b;
  // Scaling by the larger side avoids squaring large values: for 3e200 and 4e200, r is 0.75 and
  // the result 4e200 x 1.25 = 5e200, where a plain square would overflow.
  const double r = b / a;
  return a * std::sqrt(1 + r * r);
}

// From here on arguments go straight to the C library without null checks. ColorTableMemCopy needs
// regions that do not overlap; ColorTableMemMove accepts overlap.
void* ColorTableMemCopy(void* dst, const void* src, size_t n) { return std::memcpy(dst, src, n); }
void* ColorTableMemMove(void* dst, const void* src, size_t n) { return std::memmove(dst, src, n); }
void* ColorTableMemSet(void* dst, int32_t value, size_t n) { return std::memset(dst, value, n); }
// memcmp promises only the sign of its result, so Sign reduces it to -1, 0 or 1.
int32_t ColorTableMemCompare(const void* a, const void* b, size_t n) { return Sign(std::memcmp(a, b, n)); }
const void* ColorTableMemChr(const void* s, int32_t c, size_t n) { return std::memchr(s, c, n); }
size_t ColorTableStrLen(const char* s) { return std::strlen(s); }
double ColorTableSqrt(double x) { return std::sqrt(x); }
double ColorTablePow(double x, double y) { return std::pow(x, y); }
double ColorTableFloor(double x) { return std::floor(x); }
double ColorTableFabs(double x) { return std::fabs(x); }
