/*
 * Pins the binary layout that host and filter share by writing values at literal byte offsets,
 * copying the bytes into the structures and reading the named fields. Moving or resizing a field
 * that is checked makes its value come back wrong. The last test pins the signature constants by
 * their bytes in memory.
 */
#include "filter/exchange/host_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Little-endian stores at a byte offset, the way a host built against the layout fills it.
template <typename T>
void Put(uint8_t* bytes, size_t offset, T value) {
  // Copying bytes allows any offset, aligned or not; T fixes how many bytes are written, so
  // callers name it explicitly.
  std::memcpy(bytes + offset, &value, sizeof value);
}

TEST(HostRecord, ARecordLaidOutByteByByteReadsBackThroughEveryNamedField) {
  uint8_t bytes[sizeof(HostFilterRecord)] = {};
  // With imageHeight at 16, the handle has just four bytes, so this layout needs 32-bit pointers.
  Put<uint32_t>(bytes, 12, 0x11223344u);  // paramsHandle
  Put<int16_t>(bytes, 16, 480);           // imageHeight
  Put<int16_t>(bytes, 18, 640);           // imageWidth
  Put<int16_t>(bytes, 20, 3);             // planeCount
  const int16_t filter[4] = {10, 20, 30, 40};
  std::memcpy(bytes + 22, filter, sizeof filter);
  // A rectangle is four 16-bit values in the order top, left, bottom, right, so right lies 6 bytes
  // after top: 52 + 6 = 58.
  Put<int16_t>(bytes, 52, 7);      // inputRect.top
  Put<int16_t>(bytes, 58, 99);     // inputRect.right
  // 640 pixels of 3 planes make 1920 bytes; the sign must survive, and the output stride of 1923
  // adds 3 bytes of padding.
  Put<int32_t>(bytes, 80, -1920);  // inputStride: hosts may store rows bottom up
  Put<int32_t>(bytes, 88, 1923);   // outputStride
  bytes[93] = 1;                   // hasSelection
  bytes[94] = 1;                   // autoSelection
  Put<int16_t>(bytes, 102, 5);     // maskRect.right
  Put<int32_t>(bytes, 108, 644);   // maskStride
  Put<uint32_t>(bytes, 120, kHostSignature);
  Put<int16_t>(bytes, 128, 9);  // imageMode

  HostFilterRecord r;
  std::memcpy(&r, bytes, sizeof r);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(r.paramsHandle), 0x11223344u);
  EXPECT_EQ(r.imageHeight, 480);
  EXPECT_EQ(r.imageWidth, 640);
  EXPECT_EQ(r.planeCount, 3);
  EXPECT_EQ(r.filterRect.top, 10);
  EXPECT_EQ(r.filterRect.left, 20);
  EXPECT_EQ(r.filterRect.bottom, 30);
  EXPECT_EQ(r.filterRect.right, 40);
  EXPECT_EQ(r.inputRect.top, 7);
  EXPECT_EQ(r.inputRect.right, 99);
  EXPECT_EQ(r.inputStride, -1920);
  EXPECT_EQ(r.outputStride, 1923);
  EXPECT_EQ(r.hasSelection, 1);
  EXPECT_EQ(r.autoSelection, 1);
  EXPECT_EQ(r.maskRect.right, 5);
  EXPECT_EQ(r.maskStride, 644);
  EXPECT_EQ(r.extensionSignature, kHostSignature);
  EXPECT_EQ(r.imageMode, 9);
  EXPECT_EQ(r.stopCheck, nullptr) << "bytes a host leaves zero stay zero";
  EXPECT_EQ(r.extensionCallback, nullptr);
}

TEST(HostRecord, SettingsStoredByTheHostKeepTheirPlaces) {
  uint8_t bytes[sizeof(FilterParams)] = {};
  Put<int32_t>(bytes, 8, kFilterParamsStampA);
  Put<int32_t>(bytes, 16, kFilterParamsStampB);
  Put<int16_t>(bytes, 32, 12);  // smearLength
  Put<int16_t>(bytes, 48, 55);  // reliefWidth
  Put<int16_t>(bytes, 58, 1);   // tintSource
  Put<int32_t>(bytes, 60, 1);   // oneSided
  Put<int32_t>(bytes, 72, FilterKindRefraction);
  FilterParams p;
  std::memcpy(&p, bytes, sizeof p);
  // The expected stamps are literals, so changing either constant fails here even though the bytes
  // were written from it.
  EXPECT_EQ(p.stampA, 0xF00F);
  EXPECT_EQ(p.stampB, 0x1000);
  EXPECT_EQ(p.smearLength, 12);
  EXPECT_EQ(p.reliefWidth, 55);
  EXPECT_EQ(p.tintSource, 1);
  EXPECT_EQ(p.oneSided, 1);
  EXPECT_EQ(p.filterKind, FilterKindRefraction);
  EXPECT_EQ(p.callCount, 0);
}

TEST(HostRecord, HandleAndHostSignaturesSpellTheirTagsInMemory) {
  uint8_t tag[4];
  std::memcpy(tag, &kParamsHandleConvention, 4);
  // The tag has no terminator, so its length is passed. On a little-endian machine the first
  // character is the lowest byte, which makes "1HPR" the number 0x52504831.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(tag), 4), "1HPR");
  std::memcpy(tag, &kHostSignature, 4);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(tag), 4), "RVLH");
}

}  // namespace
