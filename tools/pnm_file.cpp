/*
 * Reads a whole image file into memory, walks its text header token by token, and copies out the
 * raster only if the header and the sizes agree. Output goes the other way: header text comes from
 * one function, and the finished bytes are handed to a writer that fills a temporary file and
 * renames it over the destination. Failures come back as false with a message naming the path, and
 * the writer adds the system's reason taken from errno, so errno has to survive the clean-up
 * calls.
 */
#include "tools/pnm_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace pnm {
namespace {

bool IsSpace(uint8_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A cursor over the file's bytes. The position only moves forward and never passes the end, so
// header calls must come in file order and the raster last.
class Reader {
 public:
  explicit Reader(const std::vector<uint8_t>& data) : data_(data) {}

  // The next header token, skipping white space and comments.
  bool Token(std::string* out) {
    while (pos_ < data_.size()) {
      if (data_[pos_] == '#') {
        SkipLine();
      } else if (IsSpace(data_[pos_])) {
        ++pos_;
      } else {
        break;
      }
    }
    out->clear();
    // A token ends at white space, at a '#' or after 32 characters, and the byte that ended it
    // stays unread for the next call.
    while (pos_ < data_.size() && !IsSpace(data_[pos_]) && data_[pos_] != '#' && out->size() < 32)
      out->push_back(char(data_[pos_++]));
    return !out->empty();
  }

  bool Number(int32_t* out, int32_t max) {
    std::string t;
    if (!Token(&t)) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so an old value would reject a good
    // number.
    errno = 0;
    const long v = std::strtol(t.c_str(), &end, 10);
    // Trailing characters, as in "12x", and zero are refused, so an accepted side is at least 1.
    if (*end != 0 || errno != 0 || v < 1 || v > max) return false;
    *out = static_cast<int32_t>(v);
    return true;
  }

  // The one white-space byte that ends a header; a comment right before it is skipped, its
  // line end being that byte.
  bool EndHeader() {
    if (pos_ < data_.size() && data_[pos_] == '#') {
      while (pos_ < data_.size() && data_[pos_] != '\n') ++pos_;
    }
    if (pos_ >= data_.size() || !IsSpace(data_[pos_])) return false;
    // Exactly one byte is taken: the raster follows at once, and a first sample of 10 or 32 would
    // look like more white space.
    ++pos_;
    return true;
  }

  // Past the end of the current line (PAM: the header ends with its line ENDHDR).
  void SkipLine() {
    while (pos_ < data_.size() && data_[pos_] != '\n') ++pos_;
    if (pos_ < data_.size()) ++pos_;
  }

  // The raster of rowBytes x rows bytes; the size is checked against the data before anything is copied.
  bool Raster(uint64_t rowBytes, uint64_t rows, std::vector<uint8_t>* out) {
    const uint64_t n = rowBytes * rows;
    if (data_.size() - pos_ < n) return false;
    out->assign(data_.begin() + static_cast<ptrdiff_t>(pos_), data_.begin() + static_cast<ptrdiff_t>(pos_ + n));
    return true;
  }

 private:
  // Held by reference, so the vector must outlive the reader.
  const std::vector<uint8_t>& data_;
  size_t pos_ = 0;
};

bool ReadWhole(const std::string& path, std::vector<uint8_t>* out) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  out->clear();
  uint8_t buffer[65536];
  size_t n;
  bool ok = true;
  while (ok && (n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
    // Tested before the insert, so the vector never grows past the limit.
    ok = out->size() + n <= kMaxFileBytes;
    if (ok) out->insert(out->end(), buffer, buffer + n);
  }
  // fread returns 0 both at the end of the file and on an error; only ferror tells them apart.
  ok = ok && !std::ferror(f);
  std::fclose(f);
  return ok;
}

bool Failed(std::string* error, const std::string& message) {
  *error = message;
  return false;
}

// Every byte through write, then the close.
bool WriteAll(int fd, const std::string& bytes, bool sync) {
  bool ok = true;
  for (size_t done = 0; ok && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n == 0) {
      // A write of nothing sets no errno, so one is supplied for the caller's message.
      errno = ENOSPC;
      ok = false;
    } else {
      // An interrupted call is retried from the same offset.
      ok = errno == EINTR;
    }
  }
  if (ok && sync && ::fsync(fd) != 0) ok = false;
  // close may change errno, so the earlier error is put back unless close itself fails. The
  // descriptor is closed on every path.
  const int writeError = errno;
  if (::close(fd) != 0) return false;
  errno = writeError;
  return ok;
}

}  // namespace

size_t RowBytes(const File& file) {
  // Bits are padded to a whole byte per row: a width of 10 gives (10 + 7) / 8 = 2 bytes.
  if (file.magic == "P4") return (size_t(file.width) + 7) / 8;
  return size_t(file.width) * (file.magic == "P6" ? 3 : file.magic == "P7" ? 4 : 1);
}

bool Read(const std::string& path, int32_t maxSide, File* file, std::string* error) {
  std::vector<uint8_t> data;
  if (!ReadWhole(path, &data)) return Failed(error, "cannot read " + path);
  Reader r(data);
  if (!r.Token(&file->magic)) return Failed(error, path + ": not a PNM file");
  int32_t maxval = 255;
  if (file->magic == "P7") {
    int32_t depth = 0;
    std::string key, value;
    bool cmyk = false;
    while (r.Token(&key) && key != "ENDHDR") {
      if (key == "WIDTH" && !r.Number(&file->width, maxSide)) return Failed(error, path + ": bad WIDTH");
      if (key == "HEIGHT" && !r.Number(&file->height, maxSide)) return Failed(error, path + ": bad HEIGHT");
      if (key == "DEPTH" && !r.Number(&depth, 4)) return Failed(error, path + ": bad DEPTH");
      if (key == "MAXVAL" && !r.Number(&maxval, 65535)) return Failed(error, path + ": bad MAXVAL");
      if (key == "TUPLTYPE") cmyk = r.Token(&value) && value == "CMYK";
    }
    r.SkipLine();
    // The key test catches data that ended before ENDHDR. Missing WIDTH or HEIGHT shows as 0 only
    // if the caller passed a fresh File; a missing MAXVAL counts as 255.
    if (key != "ENDHDR" || depth != 4 || !cmyk || maxval != 255 || file->width == 0 || file->height == 0) {
      return Failed(error, path + ": only PAM files of DEPTH 4, TUPLTYPE CMYK and MAXVAL 255 are read");
    }
  } else if (file->magic == "P4" || file->magic == "P5" || file->magic == "P6") {
    if (!r.Number(&file->width, maxSide) || !r.Number(&file->height, maxSide))
      return Failed(error, path + ": bad size");
    if (file->magic != "P4" && (!r.Number(&maxval, 65535) || maxval != 255))
      return Failed(error, path + ": MAXVAL must be 255");
    if (!r.EndHeader()) return Failed(error, path + ": no white space ends the header");
  } else {
    return Failed(error, path + ": only P4, P5, P6 and CMYK P7 files are read");
  }
  return r.Raster(RowBytes(*file), uint64_t(file->height), &file->bytes) || Failed(error, path + ": short");
}

std::string Header(const std::string& magic, int32_t width, int32_t height) {
  const std::string w = std::to_string(width), h = std::to_string(height);
  if (magic == "P7") return "P7\nWIDTH " + w + "\nHEIGHT " + h + "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE CMYK\nENDHDR\n";
  return magic + "\n" + w + " " + h + (magic == "P4" ? "\n" : "\n255\n");
}

bool WriteReplacing(const std::string& path, const std::string& bytes, std::string* error) {
  struct stat old;
  const bool exists = ::stat(path.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) {
    // Renaming over a device or pipe would replace it with a plain file. No sync is asked for,
    // since fsync fails on a pipe.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0 || !WriteAll(fd, bytes, false))
      return Failed(error, "cannot write " + path + " (" + std::strerror(errno) + ")");
    return true;
  }
  std::string target = path;
  if (exists) {
    // With the link resolved, the rename replaces its target and the link stays. The temporary
    // file also lands in the target's directory, as rename cannot cross file systems.
    if (char* real = ::realpath(path.c_str(), nullptr)) {
      target = real;
      std::free(real);
    }
  }
  const std::string temp = target + ".relievo-" + std::to_string(::getpid()) + ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return Failed(error, "cannot create a file beside " + path + " (" + std::strerror(errno) + ")");
  // The old file's permissions carry over.
  const bool kept = !exists || ::fchmod(fd, old.st_mode & 07777) == 0;
  if (!kept) ::close(fd);
  // Synced before the rename, so the name does not pass to data still unwritten.
  if (!kept || !WriteAll(fd, bytes, true)) {
    const int code = errno;
    ::unlink(temp.c_str());
    return Failed(error, "cannot write " + path + " (" + std::strerror(code) + "); it is left as it was");
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    const int code = errno;
    ::unlink(temp.c_str());
    return Failed(error, "cannot replace " + path + " (" + std::strerror(code) + ")");
  }
  return true;
}

}  // namespace pnm
