// Binary PGM (P5), PPM (P6) and PAM (P7) in memory. No platform code, so tests can build it alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/image.h"

enum class PnmFlavour { Pgm, Ppm, Pam, ByPlanes };  // ByPlanes: P5, P6, or P7 for four planes

// True when the bytes start like a file this codec reads ("P5", "P6" or "P7").
bool LooksLikePnm(const uint8_t* data, size_t size);

// Samples with a maximum other than 255 are scaled to 0..255, rounding to nearest; sampleBits
// gets the bits the file's maximum needs (16 for 65535).
bool DecodePnm(const uint8_t* data, size_t size, Image& image, std::string& error, int32_t* sampleBits = nullptr);

// Fails (with a message) when the flavour cannot hold the image's plane count.
bool EncodePnm(const Image& image, PnmFlavour flavour, std::vector<uint8_t>& out, std::string& error);
