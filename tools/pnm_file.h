// PNM files of the relievo-raster commands: the header reader, and a writer that puts a new
// file in place only when all of it was written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pnm {

struct File {
  std::string magic;  // P4, P5, P6 or P7 (CMYK)
  int32_t width = 0, height = 0;
  std::vector<uint8_t> bytes;  // file order: top row first
};

// The largest file read, and image held, in this 32-bit tool.
constexpr uint64_t kMaxFileBytes = uint64_t{1} << 30;

// Bytes of one file row: packed bits for P4, else one byte per sample.
size_t RowBytes(const File& file);

// P4, P5 and P6 of maxval 255 and P7 of DEPTH 4, TUPLTYPE CMYK and MAXVAL 255, each side 1 to
// maxSide, the file up to kMaxFileBytes. False with a message in error.
bool Read(const std::string& path, int32_t maxSide, File* file, std::string* error);

// The header a file of that magic and size starts with.
std::string Header(const std::string& magic, int32_t width, int32_t height);

// Writes bytes to a file beside path (beside a symbolic link's target) and moves it over path
// once every write and the close succeeded; a failure leaves path as it was. A device or pipe
// is written in place. False with a message in error.
bool WriteReplacing(const std::string& path, const std::string& bytes, std::string* error);

}  // namespace pnm
