/*
 * Turns binary PGM, PPM and PAM bytes into 8-bit images and writes images back with a maximum
 * sample value of 255. Decoding picks a header parser by the second signature byte; both parsers
 * fill the same header record, whose sizes are checked before memory is allocated and samples are
 * scaled. Encoding checks the image, settles the flavour from the plane count if asked to, and
 * appends the samples to a text header. Failures return false with a reason in error, and the
 * caller's image or output buffer is replaced only after the checks have passed.
 */
#include "host/pnm_codec.h"

#include <cstring>
#include <string_view>

namespace {

bool IsSpace(uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Reads header tokens of P5/P6, skipping white space and '#' comments.
class HeaderReader {
 public:
  // Starts behind the two signature bytes, which ParseHeader has already verified.
  HeaderReader(const uint8_t* data, size_t size) : data_(data), size_(size), pos_(2) {}

  // Reads one unsigned decimal number; a sign, other text or the end of the data gives false and
  // leaves value unchanged.
  bool ReadNumber(uint32_t& value) {
    SkipSpaceAndComments();
    if (pos_ >= size_ || data_[pos_] < '0' || data_[pos_] > '9') return false;
    uint64_t v = 0;
    while (pos_ < size_ && data_[pos_] >= '0' && data_[pos_] <= '9') {
      // v is at most 0xFFFFFFFF before this step, so the 64-bit result cannot overflow before the
      // next line tests it.
      v = v * 10 + (data_[pos_++] - '0');
      if (v > 0xFFFFFFFFu) return false;
    }
    value = static_cast<uint32_t>(v);
    return true;
  }

  // Exactly one white-space byte separates the header from the samples.
  bool EndHeader() {
    if (pos_ >= size_ || !IsSpace(data_[pos_])) return false;
    // Skipping more would eat pixels, since a first sample of 10 or 32 looks just like white
    // space.
    ++pos_;
    return true;
  }

  size_t Position() const { return pos_; }

 private:
  // A comment is skipped up to its line feed, which the next pass then takes as white space;
  // several comments in a row therefore work.
  void SkipSpaceAndComments() {
    while (pos_ < size_) {
      if (IsSpace(data_[pos_])) {
        ++pos_;
      } else if (data_[pos_] == '#') {
        while (pos_ < size_ && data_[pos_] != '\n') ++pos_;
      } else {
        break;
      }
    }
  }

  const uint8_t* data_;
  size_t size_;
  size_t pos_;
};

struct PnmHeader {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t depth = 0;
  uint32_t maxval = 0;
  // Index of the first sample byte, never beyond the end of the data, so DecodePnm can subtract it
  // from the size.
  size_t dataOffset = 0;
};

bool ParseNumberText(std::string_view text, uint32_t& value) {
  // Nine digits reach 999999999 at most, which fits uint32_t without an overflow test.
  if (text.empty() || text.size() > 9) return false;
  uint32_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<uint32_t>(c - '0');
  }
  value = v;
  return true;
}

// PAM: lines of "KEY value" up to ENDHDR.
bool ParsePamHeader(const uint8_t* data, size_t size, PnmHeader& h, std::string& error) {
  // The first line read is the rest of the signature line; when it is blank it is skipped like any
  // other blank line.
  size_t pos = 2;
  bool haveWidth = false, haveHeight = false, haveDepth = false, haveMaxval = false;
  for (;;) {
    size_t end = pos;
    while (end < size && data[end] != '\n') ++end;
    // A line counts only with its line feed, ENDHDR included, so pos = end + 1 cannot pass the end
    // of the data.
    if (end >= size) {
      error = "PAM header has no ENDHDR line";
      return false;
    }
    std::string_view line(reinterpret_cast<const char*>(data) + pos, end - pos);
    pos = end + 1;
    while (!line.empty() && IsSpace(static_cast<uint8_t>(line.front()))) line.remove_prefix(1);
    while (!line.empty() && IsSpace(static_cast<uint8_t>(line.back()))) line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    if (line == "ENDHDR") break;
    // Splits at the first white space: "WIDTH 640" gives the key "WIDTH" and, once trimmed, the
    // value "640". If a key is repeated, the last value holds.
    size_t split = 0;
    while (split < line.size() && !IsSpace(static_cast<uint8_t>(line[split]))) ++split;
    std::string_view key = line.substr(0, split);
    std::string_view value = line.substr(split);
    while (!value.empty() && IsSpace(static_cast<uint8_t>(value.front()))) value.remove_prefix(1);
    uint32_t* target = nullptr;
    bool* seen = nullptr;
    if (key == "WIDTH") {
      target = &h.width, seen = &haveWidth;
    } else if (key == "HEIGHT") {
      target = &h.height, seen = &haveHeight;
    } else if (key == "DEPTH") {
      target = &h.depth, seen = &haveDepth;
    } else if (key == "MAXVAL") {
      target = &h.maxval, seen = &haveMaxval;
    } else if (key == "TUPLTYPE") {
      continue;  // the plane count alone decides how the samples are used
    } else {
      error = "PAM header has an unknown line \"" + std::string(line.substr(0, 40)) + "\"";
      return false;
    }
    if (!ParseNumberText(value, *target)) {
      error = "PAM header: " + std::string(key) + " is not a number";
      return false;
    }
    *seen = true;
  }
  if (!haveWidth || !haveHeight || !haveDepth || !haveMaxval) {
    error = "PAM header lacks WIDTH, HEIGHT, DEPTH or MAXVAL";
    return false;
  }
  h.dataOffset = pos;
  return true;
}

bool ParseHeader(const uint8_t* data, size_t size, PnmHeader& h, std::string& error) {
  if (!LooksLikePnm(data, size)) {
    error = "not a binary PGM, PPM or PAM file";
    return false;
  }
  // PAM states its depth in the header; for the other two kinds it follows from the signature, as
  // set below.
  if (data[1] == '7') return ParsePamHeader(data, size, h, error);
  HeaderReader reader(data, size);
  if (!reader.ReadNumber(h.width) || !reader.ReadNumber(h.height) || !reader.ReadNumber(h.maxval) ||
      !reader.EndHeader()) {
    error = "damaged PGM/PPM header";
    return false;
  }
  h.depth = data[1] == '5' ? 1 : 3;
  h.dataOffset = reader.Position();
  return true;
}

void AppendText(std::vector<uint8_t>& out, const std::string& text) { out.insert(out.end(), text.begin(), text.end()); }

}  // namespace

bool LooksLikePnm(const uint8_t* data, size_t size) {
  return size >= 3 && data[0] == 'P' && (data[1] == '5' || data[1] == '6' || data[1] == '7') && IsSpace(data[2]);
}

bool DecodePnm(const uint8_t* data, size_t size, Image& image, std::string& error, int32_t* sampleBits) {
  PnmHeader h;
  if (!ParseHeader(data, size, h, error)) return false;
  if (h.width < 1 || h.height < 1 || h.width > kMaxImageSide || h.height > kMaxImageSide) {
    error = "image size " + std::to_string(h.width) + " x " + std::to_string(h.height) + " is outside 1.." +
            std::to_string(kMaxImageSide);
    return false;
  }
  if (!IsSupportedPlaneCount(static_cast<int32_t>(h.depth))) {
    error = "images of " + std::to_string(h.depth) + (h.depth == 1 ? " plane" : " planes") +
            " are not supported (1, 3 or 4)";
    return false;
  }
  if (h.maxval < 1 || h.maxval > 65535) {
    error = "maximum sample value " + std::to_string(h.maxval) + " is outside 1..65535";
    return false;
  }
  const uint64_t bytesPerSample = h.maxval > 255 ? 2 : 1;
  // The 64-bit product cannot wrap, because sides and planes were limited above.
  const uint64_t samples = static_cast<uint64_t>(h.width) * h.height * h.depth;
  if (samples > kMaxImageBytes) {
    error = "image too large for this host";
    return false;
  }
  if (size - h.dataOffset < samples * bytesPerSample) {
    error = "file ends before the last pixel";
    return false;
  }
  Image result(static_cast<int32_t>(h.width), static_cast<int32_t>(h.height), static_cast<int32_t>(h.depth));
  const uint8_t* src = data + h.dataOffset;
  uint8_t* dst = result.pixels.data();
  if (bytesPerSample == 1 && h.maxval == 255) {
    std::memcpy(dst, src, static_cast<size_t>(samples));
  } else {
    for (size_t i = 0; i < static_cast<size_t>(samples); ++i) {
      // Two-byte samples come with the high byte first: 0x01 0x02 is 258.
      uint32_t v = bytesPerSample == 2 ? (src[2 * i] << 8 | src[2 * i + 1]) : src[i];
      // Samples above the stated maximum are clamped; otherwise the scaled value could exceed 255
      // and wrap in the cast.
      if (v > h.maxval) v = h.maxval;
      // Adding half of maxval rounds to nearest: with maxval 15, a sample of 7 gives (1785 + 7) /
      // 15 = 119, and 15 gives 255.
      dst[i] = static_cast<uint8_t>((v * 255u + h.maxval / 2) / h.maxval);
    }
  }
  image = std::move(result);
  if (sampleBits) {
    *sampleBits = 0;
    // Counts the bits needed for maxval: 255 gives 8, 1023 gives 10.
    for (uint32_t m = h.maxval; m; m >>= 1) ++*sampleBits;
  }
  return true;
}

bool EncodePnm(const Image& image, PnmFlavour flavour, std::vector<uint8_t>& out, std::string& error) {
  // The byte count must match the stated size, since the samples are appended unchanged under a
  // header built from that size.
  if (!IsSupportedPlaneCount(image.planes) || image.width < 1 || image.height < 1 ||
      image.pixels.size() != image.RowBytes() * image.height) {
    error = "the image to write is malformed";
    return false;
  }
  if (flavour == PnmFlavour::ByPlanes) {
    // One plane becomes PGM, three PPM, and four PAM, as neither of the others can hold four.
    flavour = image.planes == 1 ? PnmFlavour::Pgm : image.planes == 3 ? PnmFlavour::Ppm : PnmFlavour::Pam;
  }
  if ((flavour == PnmFlavour::Pgm && image.planes != 1) || (flavour == PnmFlavour::Ppm && image.planes != 3)) {
    error = "a " + std::string(flavour == PnmFlavour::Pgm ? "PGM" : "PPM") + " file cannot hold " +
            std::to_string(image.planes) + (image.planes == 1 ? " plane" : " planes") + " (write .pam or .pnm instead)";
    return false;
  }
  out.clear();
  const std::string size = std::to_string(image.width) + " " + std::to_string(image.height);
  if (flavour == PnmFlavour::Pam) {
    // Indexed by plane count; the empty entries stand for 0 and 2, which the check at the top
    // refuses.
    static const char* const kTupleTypes[] = {"", "GRAYSCALE", "", "RGB", "RGB_ALPHA"};
    AppendText(out, "P7\nWIDTH " + std::to_string(image.width) + "\nHEIGHT " + std::to_string(image.height) +
                        "\nDEPTH " + std::to_string(image.planes) + "\nMAXVAL 255\nTUPLTYPE " +
                        kTupleTypes[image.planes] + "\nENDHDR\n");
  } else {
    AppendText(out, std::string(flavour == PnmFlavour::Pgm ? "P5\n" : "P6\n") + size + "\n255\n");
  }
  out.insert(out.end(), image.pixels.begin(), image.pixels.end());
  return true;
}
