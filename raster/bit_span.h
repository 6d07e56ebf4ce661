// Reading and writing 1-bit rows: most significant bit first, a row addressed by a byte
// pointer and a bit offset. Nothing here reads a byte that holds no bit of its run.
#pragma once

#include <cstdint>

// Moves whole bytes of a non-negative bit offset into the pointer; false for a negative offset.
template <class Byte>
inline bool NormalizeBitOffset(Byte*& row, int32_t& bit) {
  if (bit < 0) return false;
  row += bit >> 3;
  bit &= 7;
  return true;
}

inline bool GetRowBit(const uint8_t* row, int32_t bit) { return (row[bit >> 3] >> (7 - (bit & 7))) & 1; }

// The bits [first, first + n) of a byte, counted from the most significant (n >= 1).
inline uint8_t BitRangeMask(int32_t first, int32_t n) {
  return static_cast<uint8_t>((0xFFu >> first) & (0xFFu << (8 - first - n)));
}

// Eight bits of a row from bit position pos on, reading no byte after lastByte.
inline uint8_t FetchBits8(const uint8_t* row, int32_t pos, int32_t lastByte) {
  int32_t i = pos >> 3, shift = pos & 7;
  uint32_t v = static_cast<uint32_t>(row[i]) << shift;
  if (shift != 0 && i < lastByte) v |= row[i + 1] >> (8 - shift);
  return static_cast<uint8_t>(v);
}

// Writes a run of bits one after another, a byte at a time; the bits of the run that are
// skipped and the bits outside it keep their values. Old() reads the destination bit
// about to be written, before anything of its byte is stored.
class BitRowWriter {
 public:
  BitRowWriter(uint8_t* row, int32_t bit) : byte_(row + (bit >> 3)), bit_(bit & 7) {}
  ~BitRowWriter() { Store(); }
  BitRowWriter(const BitRowWriter&) = delete;
  BitRowWriter& operator=(const BitRowWriter&) = delete;

  bool Old() const { return (*byte_ >> (7 - bit_)) & 1; }
  void Put(bool value) {
    uint8_t m = static_cast<uint8_t>(0x80u >> bit_);
    mask_ |= m;
    if (value) bits_ |= m;
    Skip();
  }
  void Skip() {
    if (++bit_ == 8) {
      Store();
      ++byte_;
      bit_ = 0;
    }
  }

 private:
  void Store() {
    // A whole byte written is stored without reading it.
    if (mask_ == 0xFF) {
      *byte_ = bits_;
    } else if (mask_) {
      *byte_ = static_cast<uint8_t>((*byte_ & ~mask_) | bits_);
    }
    mask_ = bits_ = 0;
  }
  uint8_t* byte_;
  int32_t bit_;
  uint8_t mask_ = 0;
  uint8_t bits_ = 0;
};
