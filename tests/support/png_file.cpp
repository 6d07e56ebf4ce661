/*
 * Writes an RGB picture as a PNG whose pixel data is stored uncompressed, and reads such files
 * back. The writer puts a filter byte before each row, wraps the rows in a zlib stream of stored
 * blocks and frames the result as IHDR, IDAT and IEND chunks. The reader undoes these steps: it
 * gathers the IDAT data, joins the block payloads and strips the filter bytes. A file it cannot
 * take is explained through error.
 */
#include "tests/support/png_file.h"

#include <cstdio>
#include <cstring>

namespace {

// Returns the running CRC-32 without the closing inversion, which Chunk applies. The table is
// built on the first call.
uint32_t Crc(const uint8_t* data, size_t n, uint32_t crc = 0xFFFFFFFFu) {
  static uint32_t table[256];
  static bool ready = false;
  if (!ready) {
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[i] = c;
    }
    ready = true;
  }
  for (size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return crc;
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

uint32_t GetU32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  // The length counts the data alone, while the CRC covers type and data, so start is taken after
  // the length is written. An empty chunk such as IEND still takes 12 bytes.
  PutU32(out, static_cast<uint32_t>(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PutU32(out, Crc(out.data() + start, out.size() - start) ^ 0xFFFFFFFFu);
}

}  // namespace

bool WritePng(const std::string& path, const RgbPicture& picture) {
  const size_t rowBytes = static_cast<size_t>(picture.width) * 3;
  std::vector<uint8_t> raw;
  for (int32_t y = 0; y < picture.height; ++y) {
    raw.push_back(0);
    raw.insert(raw.end(), picture.rgb.begin() + y * rowBytes, picture.rgb.begin() + (y + 1) * rowBytes);
  }
  std::vector<uint8_t> z = {0x78, 0x01};
  uint32_t a = 1, b = 0;
  // Adler-32 over the uncompressed rows, filter bytes included; a single 0 byte gives a = 1, b =
  // 1.
  for (uint8_t v : raw) {
    a = (a + v) % 65521;
    b = (b + a) % 65521;
  }
  // A stored block holds at most 65535 bytes; its length and the complement go low byte first.
  // 70000 bytes become blocks of 65535 and 4465, the second headed 01 71 11 8E EE. The pos == 0
  // test gives an empty picture its one final block.
  for (size_t pos = 0; pos < raw.size() || pos == 0;) {
    const size_t n = raw.size() - pos > 65535 ? 65535 : raw.size() - pos;
    z.push_back(pos + n == raw.size() ? 1 : 0);
    z.push_back(static_cast<uint8_t>(n));
    z.push_back(static_cast<uint8_t>(n >> 8));
    z.push_back(static_cast<uint8_t>(~n));
    z.push_back(static_cast<uint8_t>(~n >> 8));
    z.insert(z.end(), raw.begin() + pos, raw.begin() + pos + n);
    pos += n;
    if (n == 0) break;
  }
  PutU32(z, (b << 16) | a);
  std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  PutU32(header, static_cast<uint32_t>(picture.width));
  PutU32(header, static_cast<uint32_t>(picture.height));
  header.insert(header.end(), {8, 2, 0, 0, 0});
  Chunk(file, "IHDR", header);
  Chunk(file, "IDAT", z);
  Chunk(file, "IEND", {});
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
  // fclose comes first so that the file is closed even after a short write; its result also
  // catches a failed flush.
  return std::fclose(f) == 0 && ok;
}

bool ReadPng(const std::string& path, RgbPicture& picture, std::string& error) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    error = "cannot open " + path;
    return false;
  }
  std::vector<uint8_t> file;
  uint8_t buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) file.insert(file.end(), buffer, buffer + n);
  std::fclose(f);
  if (file.size() < 8 || std::memcmp(file.data(), "\x89PNG\r\n\x1a\n", 8) != 0) {
    error = path + " is not a PNG file";
    return false;
  }
  std::vector<uint8_t> z;
  int32_t width = 0, height = 0;
  for (size_t pos = 8; pos + 12 <= file.size();) {
    const uint32_t length = GetU32(&file[pos]);
    // A chunk longer than the rest of the file ends the walk, and the checks below judge what was
    // gathered.
    if (pos + 12 + length > file.size()) break;
    const char* type = reinterpret_cast<const char*>(&file[pos + 4]);
    const uint8_t* data = &file[pos + 8];
    if (std::memcmp(type, "IHDR", 4) == 0 && length >= 13) {
      width = static_cast<int32_t>(GetU32(data));
      height = static_cast<int32_t>(GetU32(data + 4));
      if (data[8] != 8 || data[9] != 2 || data[12] != 0) {
        error = path + ": only 8-bit RGB pictures without interlacing are read";
        return false;
      }
    } else if (std::memcmp(type, "IDAT", 4) == 0) {
      z.insert(z.end(), data, data + length);
    }
    pos += 12 + length;
  }
  std::vector<uint8_t> raw;
  size_t p = 2;
  for (bool last = false; !last;) {
    // Bits 1 and 2 of a block's first byte are its type, 0 for stored. Payloads are whole bytes,
    // so the next header is again byte-aligned.
    if (p + 5 > z.size() || (z[p] & 0x06) != 0) {
      error = path + ": only stored deflate blocks are read (write the picture with the tests' writer)";
      return false;
    }
    last = z[p] & 1;
    const size_t n = z[p + 1] | (z[p + 2] << 8);
    p += 5;
    if (p + n > z.size()) {
      error = path + " is cut short";
      return false;
    }
    raw.insert(raw.end(), z.begin() + p, z.begin() + p + n);
    p += n;
  }
  const size_t rowBytes = static_cast<size_t>(width) * 3;
  // Each row has a filter byte besides its pixels: 2 x 2 needs (6 + 1) * 2 = 14 bytes. A side
  // beyond int32_t has turned negative and is refused too.
  if (width <= 0 || height <= 0 || raw.size() != (rowBytes + 1) * height) {
    error = path + " has the wrong amount of pixel data";
    return false;
  }
  // Errors before this point leave picture as the caller passed it.
  picture.width = width;
  picture.height = height;
  picture.rgb.clear();
  for (int32_t y = 0; y < height; ++y) {
    if (raw[y * (rowBytes + 1)] != 0) {
      error = path + ": only unfiltered rows are read";
      return false;
    }
    picture.rgb.insert(picture.rgb.end(), raw.begin() + y * (rowBytes + 1) + 1, raw.begin() + (y + 1) * (rowBytes + 1));
  }
  return true;
}
