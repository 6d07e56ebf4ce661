// The C library's streams behind the file seam; RIFF descent done by hand the way the
// platform's multimedia I/O does it.
#include "platform/file_io.h"

#include <cstdio>
#include <cstring>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

// OpenFileStream allocates this wrapper and CloseFileStream deletes it, so a handle is dead after
// closing.
struct FileStream {
  FILE* stream;
};

namespace {
std::string NativePath(const char* path) {
  std::string out = path ? path : "";
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

// Positions and sizes leave this file as int32_t, so 2^31 - 1 is the furthest byte offset that can
// be reported.
constexpr int64_t kLargestPosition = 0x7FFFFFFF;
}  // namespace

FileHandle OpenFileStream(const char* path, int32_t mode) {
  if (!path || !path[0]) return nullptr;
  const char* how = mode == kFileRead ? "rb" : mode == kFileReadWrite ? "r+b" : mode == kFileCreate ? "wb" : nullptr;
  if (!how) return nullptr;
  const std::string native = NativePath(path);
  struct stat info;
  // fopen can open a directory for reading on POSIX systems, so the existing-file modes accept
  // regular files only. Create mode skips the test because the file may not exist yet.
  if (mode != kFileCreate && (stat(native.c_str(), &info) != 0 || !S_ISREG(info.st_mode))) return nullptr;
  FILE* stream = std::fopen(native.c_str(), how);
  if (!stream) return nullptr;
  return new FileStream{stream};
}

int32_t ReadFileBytes(FileHandle file, void* buffer, int32_t count) {
  if (!file || count < 0 || (count > 0 && !buffer)) return -1;
  const size_t got = std::fread(buffer, 1, static_cast<size_t>(count), file->stream);
  // Bytes that arrived before an error are still returned as a short read. Only an error with
  // nothing read gives -1, and clearing the flag keeps it from marking a later read at the end of
  // the file as failed.
  if (got == 0 && std::ferror(file->stream)) {
    std::clearerr(file->stream);
    return -1;
  }
  return static_cast<int32_t>(got);
}

int32_t WriteFileBytes(FileHandle file, const void* buffer, int32_t count) {
  if (!file || count < 0 || (count > 0 && !buffer)) return -1;
  const size_t put = std::fwrite(buffer, 1, static_cast<size_t>(count), file->stream);
  // A partial write returns its smaller count, not -1, so a caller has to compare the result with
  // count.
  if (put == 0 && count > 0) return -1;
  return static_cast<int32_t>(put);
}

int32_t SeekFileStream(FileHandle file, int32_t offset, int32_t origin) {
  if (!file) return -1;
  const int whence = origin == kSeekStart     ? SEEK_SET
                     : origin == kSeekCurrent ? SEEK_CUR
                     : origin == kSeekEnd     ? SEEK_END
                                              : -1;
  // An unknown origin became -1 above and is refused before the stream moves.
  if (whence < 0 || std::fseek(file->stream, offset, whence) != 0) return -1;
  const long at = std::ftell(file->stream);
  return at < 0 || at > kLargestPosition ? -1 : static_cast<int32_t>(at);
}

int32_t FileStreamSize(FileHandle file) {
  if (!file) return -1;
  const long at = std::ftell(file->stream);
  if (at < 0 || std::fseek(file->stream, 0, SEEK_END) != 0) return -1;
  const long end = std::ftell(file->stream);
  // Measuring moved the stream to its end, so the caller's position is put back even when ftell
  // failed.
  std::fseek(file->stream, at, SEEK_SET);
  return end < 0 || end > kLargestPosition ? -1 : static_cast<int32_t>(end);
}

int32_t CloseFileStream(FileHandle file) {
  if (!file) return 1;
  // fclose writes out what the stream still buffers, so an error such as a full disk may show only
  // here. The wrapper is freed either way.
  const int result = std::fclose(file->stream);
  delete file;
  return result == 0 ? 1 : 0;
}

int32_t FileExistsOnDisk(const char* path) {
  if (!path || !path[0]) return 0;
  struct stat info;
  return stat(NativePath(path).c_str(), &info) == 0 && S_ISREG(info.st_mode) ? 1 : 0;
}

int32_t RemoveFileAt(const char* path) {
  if (!path || !path[0]) return 0;
  const std::string native = NativePath(path);
  // A failed remove still counts as success when no regular file has that name, as for a file that
  // never existed.
  return std::remove(native.c_str()) == 0 || !FileExistsOnDisk(path) ? 1 : 0;
}

int32_t ReplaceFileWith(const char* to, const char* from) {
  if (!to || !from || !to[0] || !from[0]) return 0;
  // rename replaces an existing target in one step within a file system, which gives readers the
  // old file or the new one.
  return std::rename(NativePath(from).c_str(), NativePath(to).c_str()) == 0 ? 1 : 0;
}

uint32_t CurrentProcessIdForFiles() { return static_cast<uint32_t>(getpid()); }

// Walks from header to header in 64-bit arithmetic until one matches. chunk supplies the search
// key and is overwritten only on a match; without one the position returns to where it started.
int32_t DescendRiffChunk(FileHandle file, RiffChunk* chunk, const RiffChunk* parent, int32_t flags) {
  if (!file || !chunk) return 0;
  const long start = std::ftell(file->stream);
  if (start < 0) return 0;
  int64_t at = start;
  if (parent && (at < parent->dataOffset || at >= static_cast<int64_t>(parent->dataOffset) + parent->size)) return 0;
  // Zero stands for no condition, so kRiffNext accepts the first header it reads. A form search
  // also demands the RIFF id, so a LIST chunk with the same form type is passed over.
  const uint32_t wantId = flags == kRiffFindChunk ? chunk->id : flags == kRiffFindForm ? kRiffChunkId : 0;
  const uint32_t wantForm = flags == kRiffFindForm ? chunk->formType : 0;
  for (;;) {
    if (parent && at >= static_cast<int64_t>(parent->dataOffset) + parent->size) break;
    uint8_t header[12];
    if (at > kLargestPosition || std::fseek(file->stream, static_cast<long>(at), SEEK_SET) != 0) break;
    const size_t got = std::fread(header, 1, sizeof header, file->stream);
    // Eight bytes are enough for id and size. The other four may be absent when a small chunk ends
    // the file, and formType then stays 0.
    if (got < 8) break;
    RiffChunk found;
    // Copied in host byte order, which on a little-endian machine matches FourCC, where the first
    // character is the lowest byte.
    std::memcpy(&found.id, header, 4);
    std::memcpy(&found.size, header + 4, 4);
    found.formType = 0;
    if (got >= 12) std::memcpy(&found.formType, header + 8, 4);
    found.dataOffset = static_cast<uint32_t>(at + 8);
    const bool container = found.id == kRiffChunkId || found.id == kListChunkId;
    if ((!wantId || wantId == found.id) && (!wantForm || wantForm == found.formType)) {
      // In a plain chunk these four bytes are already data, not a form type.
      if (!container) found.formType = 0;
      *chunk = found;
      // The read took up to 12 bytes, so the position steps back to offset 8 for a plain chunk.
      std::fseek(file->stream, static_cast<long>(at + (container ? 12 : 8)), SEEK_SET);
      return 1;
    }
    // Chunk data is padded to an even length: size 5 counts as 6, so the next header is 14 bytes
    // on.
    at += 8 + ((static_cast<int64_t>(found.size) + 1) & ~int64_t{1});
  }
  std::clearerr(file->stream);
  std::fseek(file->stream, start, SEEK_SET);
  return 0;
}

int32_t AscendRiffChunk(FileHandle file, const RiffChunk* chunk) {
  if (!file || !chunk) return 0;
  // With dataOffset 20 and size 7 the end is 28, one pad byte included.
  const int64_t end = static_cast<int64_t>(chunk->dataOffset) + ((static_cast<int64_t>(chunk->size) + 1) & ~int64_t{1});
  if (end > kLargestPosition) return 0;
  return std::fseek(file->stream, static_cast<long>(end), SEEK_SET) == 0 ? 1 : 0;
}
