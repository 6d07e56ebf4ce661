// Reading and writing image files: PNG, BMP and TIFF through the platform's image codecs,
// binary PGM, PPM and PAM by the host's own codec. Paths are UTF-8.
#pragma once

#include <string>

#include "host/image.h"

// The file's kind comes from its first bytes; its planes (1, 3 or 4) from the file.
bool ReadImage(const std::string& path, Image& image, std::string& error);

// The kind comes from the extension: .png .bmp .tif .tiff .pgm .ppm .pam .pnm.
bool WriteImage(const std::string& path, const Image& image, std::string& error);

// Reads a selection mask: one byte per pixel, luminance for colour files.
bool ReadMask(const std::string& path, Image& mask, std::string& error);
