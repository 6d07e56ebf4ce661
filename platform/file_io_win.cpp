// The platform's multimedia file I/O behind the file seam.
#include "platform/file_io.h"

#include <windows.h>

// After windows.h, whose types it uses.
#include <mmsystem.h>

#include <cstring>

// Owns the multimedia handle from OpenFileStream until CloseFileStream, which closes it and
// deletes this wrapper.
struct FileStream {
  HMMIO mmio;
};

namespace {
// Includes the terminating zero, so the longest path accepted is 1023 characters.
constexpr size_t kLongestPath = 1024;

// The open functions take a writable path.
bool CopyPath(const char* path, char (&out)[kLongestPath]) {
  if (!path || !path[0]) return false;
  const size_t length = std::strlen(path);
  // A path that is too long is refused, because a shortened one would name a different file.
  if (length >= kLongestPath) return false;
  std::memcpy(out, path, length + 1);
  return true;
}
}  // namespace

FileHandle OpenFileStream(const char* path, int32_t mode) {
  char copy[kLongestPath];
  if (!CopyPath(path, copy)) return nullptr;
  // Asks for buffered I/O, so written bytes may wait in memory until CloseFileStream flushes them.
  DWORD flags = MMIO_ALLOCBUF;
  if (mode == kFileRead)
    flags |= MMIO_READ;
  else if (mode == kFileReadWrite)
    flags |= MMIO_READWRITE;
  else if (mode == kFileCreate)
    flags |= MMIO_CREATE | MMIO_WRITE;
  else
    return nullptr;
  // Keeps directories and missing files out before the open. Create mode is exempt because it may
  // make the file.
  if (mode != kFileCreate && !FileExistsOnDisk(path)) return nullptr;
  HMMIO mmio = mmioOpenA(copy, nullptr, flags);
  if (!mmio) return nullptr;
  return new FileStream{mmio};
}

int32_t ReadFileBytes(FileHandle file, void* buffer, int32_t count) {
  if (!file || count < 0 || (count > 0 && !buffer)) return -1;
  if (count == 0) return 0;
  const LONG got = mmioRead(file->mmio, static_cast<HPSTR>(buffer), count);
  // A short count near the end is passed on as it is; only negative results become -1.
  return got < 0 ? -1 : got;
}

int32_t WriteFileBytes(FileHandle file, const void* buffer, int32_t count) {
  if (!file || count < 0 || (count > 0 && !buffer)) return -1;
  if (count == 0) return 0;
  const LONG put = mmioWrite(file->mmio, static_cast<const char*>(buffer), count);
  return put < 0 ? -1 : put;
}

int32_t SeekFileStream(FileHandle file, int32_t offset, int32_t origin) {
  if (!file) return -1;
  int64_t base = 0;
  if (origin == kSeekCurrent) {
    // A seek by zero from the current position moves nothing and returns where the file stands.
    base = mmioSeek(file->mmio, 0, SEEK_CUR);
  } else if (origin == kSeekEnd) {
    // The end is taken from the size: implementations differ in the sign of SEEK_END.
    base = FileStreamSize(file);
  } else if (origin != kSeekStart) {
    return -1;
  }
  // The sum is formed in 64 bits, so it cannot overflow: base 0x7FFFFFF0 plus 0x20 gives
  // 0x80000010, which the range test refuses.
  const int64_t target = base + offset;
  // base is tested on its own because a failed query gives -1, and adding an offset of 5 would
  // turn that into a plausible 4.
  if (base < 0 || target < 0 || target > 0x7FFFFFFF) return -1;
  const LONG at = mmioSeek(file->mmio, static_cast<LONG>(target), SEEK_SET);
  return at < 0 ? -1 : at;
}

int32_t FileStreamSize(FileHandle file) {
  if (!file) return -1;
  const LONG at = mmioSeek(file->mmio, 0, SEEK_CUR);
  if (at < 0) return -1;
  const LONG end = mmioSeek(file->mmio, 0, SEEK_END);
  // Returns to the caller's position, also when the seek to the end failed.
  mmioSeek(file->mmio, at, SEEK_SET);
  return end < 0 ? -1 : end;
}

int32_t CloseFileStream(FileHandle file) {
  if (!file) return 1;
  // Flushing separately brings out a late write error, which then counts in the result even if the
  // close succeeds. The handle is closed and the wrapper deleted in either case.
  const MMRESULT flushed = mmioFlush(file->mmio, 0);
  const MMRESULT closed = mmioClose(file->mmio, 0);
  delete file;
  return flushed == MMSYSERR_NOERROR && closed == MMSYSERR_NOERROR ? 1 : 0;
}

int32_t FileExistsOnDisk(const char* path) {
  if (!path || !path[0]) return 0;
  const DWORD attributes = GetFileAttributesA(path);
  // A directory has attributes too, so it is excluded by its flag.
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
}

int32_t RemoveFileAt(const char* path) {
  if (!path || !path[0]) return 0;
  // A file that was already missing makes DeleteFileA fail, yet the caller's goal is met, so the
  // answer is 1.
  return DeleteFileA(path) || !FileExistsOnDisk(path) ? 1 : 0;
}

int32_t ReplaceFileWith(const char* to, const char* from) {
  if (!to || !from || !to[0] || !from[0]) return 0;
  // Without the flag the move would fail whenever the target exists.
  return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING) ? 1 : 0;
}

uint32_t CurrentProcessIdForFiles() { return GetCurrentProcessId(); }

namespace {
MMCKINFO ToInfo(const RiffChunk& chunk) {
  // Zeroing the whole structure leaves dwFlags at 0, so ascending does not treat the chunk as
  // newly written and leaves its size field alone.
  MMCKINFO info = {};
  info.ckid = chunk.id;
  info.cksize = chunk.size;
  info.fccType = chunk.formType;
  info.dwDataOffset = chunk.dataOffset;
  return info;
}

int64_t ChunkEnd(uint32_t dataOffset, uint32_t size) {
  // Rounds the size up to even for the pad byte: offset 20 and size 7 end at 28. The 64-bit sum
  // holds even for a size of 0xFFFFFFFF.
  return static_cast<int64_t>(dataOffset) + ((static_cast<int64_t>(size) + 1) & ~int64_t{1});
}
constexpr int64_t kLargestPosition = 0x7FFFFFFF;
}  // namespace

// The search steps chunk by chunk itself: a chunk size near 4 GB would otherwise wrap the
// platform's 32-bit position back to the start and search forever.
int32_t DescendRiffChunk(FileHandle file, RiffChunk* chunk, const RiffChunk* parent, int32_t flags) {
  if (!file || !chunk) return 0;
  const LONG start = mmioSeek(file->mmio, 0, SEEK_CUR);
  if (start < 0) return 0;
  // Zero means no condition. kRiffNext sets neither value, and kRiffFindForm demands the RIFF id
  // along with the form type.
  const uint32_t wantId = flags == kRiffFindChunk ? chunk->id : flags == kRiffFindForm ? kRiffChunkId : 0;
  const uint32_t wantForm = flags == kRiffFindForm ? chunk->formType : 0;
  MMCKINFO outer = {};
  if (parent) outer = ToInfo(*parent);
  // Without a parent the search is bounded by the largest position a LONG can hold.
  const int64_t parentEnd = parent ? static_cast<int64_t>(parent->dataOffset) + parent->size : kLargestPosition;
  int64_t at = start;
  while (at < parentEnd) {
    MMCKINFO info = {};
    // With flags 0 the platform reads just the header at the current position, and this loop does
    // the searching. Reading past the end of the file fails here and ends the search.
    if (mmioDescend(file->mmio, &info, parent ? &outer : nullptr, 0) != MMSYSERR_NOERROR) break;
    const bool container = info.ckid == kRiffChunkId || info.ckid == kListChunkId;
    if (!container) info.fccType = 0;
    if ((!wantId || wantId == info.ckid) && (!wantForm || wantForm == info.fccType)) {
      // chunk also carries the search key, so it is written only after a match and keeps its
      // contents when the search fails.
      chunk->id = info.ckid;
      chunk->size = info.cksize;
      chunk->formType = info.fccType;
      chunk->dataOffset = info.dwDataOffset;
      // mmioDescend has already left the position at the data, or after the form type for RIFF and
      // LIST, so no seek is needed.
      return 1;
    }
    at = ChunkEnd(info.dwDataOffset, info.cksize);
    // The limit is tested before the cast, which would otherwise cut a large position down to a
    // wrong one.
    if (at > kLargestPosition || mmioSeek(file->mmio, static_cast<LONG>(at), SEEK_SET) < 0) break;
  }
  // A failed search puts the file back where it began, so the caller can search again for another
  // chunk.
  mmioSeek(file->mmio, start, SEEK_SET);
  return 0;
}

int32_t AscendRiffChunk(FileHandle file, const RiffChunk* chunk) {
  if (!file || !chunk || ChunkEnd(chunk->dataOffset, chunk->size) > kLargestPosition) return 0;
  MMCKINFO info = ToInfo(*chunk);
  return mmioAscend(file->mmio, &info, 0) == MMSYSERR_NOERROR ? 1 : 0;
}
