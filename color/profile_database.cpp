/*
 * Locates the profile database through an ini entry, opens it, and reads its header or copies one
 * of its chunks out to a separate file. The header and table readers both enter the RIFF chunk
 * from the start of the file, so they can be called in any order on one handle. A chunk is
 * accepted only when its data lies wholly inside the RIFF chunk and the file. Callers own the
 * handle that OpenProfileDatabase gives them and end with CloseProfileDatabase.
 */
#include "color/profile_database.h"

#include <cstdio>
#include <cstring>

#include "platform/c_heap.h"
#include "platform/ini_file.h"
#include "resources/color_ids.h"
#include "services/install_paths.h"
#include "services/string_ring.h"

namespace {

// Copies text onto out at used when the whole of it fits; false otherwise.
bool AppendWhole(char* out, size_t& used, size_t capacity, const char* text) {
  const size_t n = std::strlen(text);
  // Equality is refused too, since the terminator needs a byte: a capacity of 260 holds at most
  // 259 characters. used excludes the terminator, so the next append overwrites it.
  if (used + n >= capacity) return false;
  std::memcpy(out + used, text, n + 1);
  used += n;
  return true;
}

// Seeks to the start and enters the RIFF chunk; 1 on success.
int32_t EnterForm(FileHandle handle, RiffChunk* riff) {
  // Rewinding makes the result independent of where an earlier read or descent left the position.
  if (SeekFileStream(handle, 0, kSeekStart) != 0) return 0;
  *riff = RiffChunk{};
  return DescendRiffChunk(handle, riff, nullptr, kRiffNext) && riff->id == kRiffChunkId;
}

// Finds the chunk with that id inside riff whose data lies wholly inside riff and the file.
int32_t FindWholeChunk(FileHandle handle, const RiffChunk* riff, uint32_t id, RiffChunk* chunk) {
  *chunk = RiffChunk{};
  chunk->id = id;
  if (!DescendRiffChunk(handle, chunk, riff, kRiffFindChunk)) return 0;
  // Summed in 64 bits, because a damaged size near 4 GB would wrap in 32 bits and appear to fit.
  // With RIFF data ending at 1008, a chunk at 900 may hold 108 bytes but not 109.
  const int64_t end = static_cast<int64_t>(chunk->dataOffset) + chunk->size;
  const int32_t fileSize = FileStreamSize(handle);
  return end <= static_cast<int64_t>(riff->dataOffset) + riff->size && fileSize >= 0 && end <= fileSize;
}

}  // namespace

// buffer must hold kProfilePathCapacity bytes, as no size is passed. It is an empty string after
// every failure.
int32_t GetProfileDatabasePath(char* buffer) {
  if (!buffer) return 0;
  buffer[0] = 0;
  char directory[kProfilePathCapacity];
  if (!GetColorProfileDirectory(directory, sizeof directory) || !directory[0]) return 0;
  char section[64], key[64], iniPath[kProfilePathCapacity], name[kProfilePathCapacity];
  std::snprintf(section, sizeof section, "%s", LoadStr(IDS_PROFILE_DATABASE_SECTION));
  std::snprintf(key, sizeof key, "%s", LoadStr(IDS_PROFILE_DATABASE_KEY));
  if (!GetIniPath(iniPath, sizeof iniPath)) return 0;
  if (ReadIniString(section, key, "", name, sizeof name, iniPath) < 0) return 0;
  size_t used = 0;
  const size_t length = std::strlen(directory);
  const bool separated = length > 0 && (directory[length - 1] == '\\' || directory[length - 1] == '/');
  if (!AppendWhole(buffer, used, kProfilePathCapacity, directory) ||
      (!separated && !AppendWhole(buffer, used, kProfilePathCapacity, "\\")) ||
      !AppendWhole(buffer, used, kProfilePathCapacity, name)) {
    // An append may have succeeded before a later one failed, so the partial path is wiped.
    buffer[0] = 0;
    return 0;
  }
  return 1;
}

int32_t OpenProfileDatabase(const char* path, FileHandle* handleOut, int32_t* readOnlyOut) {
  if (!handleOut) return kProfileMissing;
  *handleOut = nullptr;
  if (readOnlyOut) *readOnlyOut = 0;
  if (!path || !FileExistsOnDisk(path)) return kProfileNoFile;
  // Writing is asked for first; a file that allows only reading is still opened and flagged
  // through readOnlyOut.
  FileHandle handle = OpenFileStream(path, kFileReadWrite);
  if (!handle) {
    handle = OpenFileStream(path, kFileRead);
    if (!handle) return kProfileOk;
    if (readOnlyOut) *readOnlyOut = 1;
  }
  *handleOut = handle;
  RiffChunk first = {};
  if (!DescendRiffChunk(handle, &first, nullptr, kRiffNext)) return kProfileOk;
  // The handle has already been handed over, so the caller must close it after kProfileWrongForm
  // as well.
  if (first.id != kRiffChunkId || first.formType != MakeFourCC(LoadStr(IDS_PROFILE_FORM_TYPE)))
    return kProfileWrongForm;
  return kProfileOk;
}

int32_t ReadProfileDatabaseHeader(FileHandle handle, uint8_t* buffer) {
  if (!handle || !buffer) return kProfileMissing;
  RiffChunk riff, header;
  if (!EnterForm(handle, &riff)) return kProfileMissing;
  // The header is read only from a chunk that holds all 120 bytes.
  if (!FindWholeChunk(handle, &riff, MakeFourCC(LoadStr(IDS_PROFILE_HEADER_CHUNK)), &header) ||
      header.size < static_cast<uint32_t>(kProfileHeaderBytes))
    return kProfileMissing;
  // The descent into the chunk leaves the position at its data, so the read needs no seek. A short
  // read counts as a missing header.
  if (ReadFileBytes(handle, buffer, kProfileHeaderBytes) != kProfileHeaderBytes) return kProfileMissing;
  AscendRiffChunk(handle, &riff);
  return kProfileOk;
}

// Copies size bytes from the current position of handle, so the caller must have descended into
// the chunk first.
int32_t CopyChunkToFile(FileHandle file, FileHandle handle, uint32_t size) {
  if (!file || !handle) return kProfileMissing;
  if (size == 0) return kProfileOk;
  uint32_t n = size < static_cast<uint32_t>(kProfileCopyBufferBytes) ? size : kProfileCopyBufferBytes;
  void* buffer = nullptr;
  // When memory is short the buffer is halved, 32000, 16000, 8000 and so on, and the copy just
  // takes more rounds. It gives up once the size has fallen to 1 or 0.
  while (!(buffer = HeapAllocZeroed(n))) {
    n /= 2;
    if (n <= 1) return kProfileNoMemory;
  }
  int32_t result = kProfileOk;
  uint32_t total = 0;
  while (total < size) {
    // The last round takes only the remainder: 70000 bytes go as 32000, 32000 and 6000. Short
    // reads are fine, since total advances by what was really read.
    const uint32_t want = n < size - total ? n : size - total;
    const int32_t got = ReadFileBytes(handle, buffer, static_cast<int32_t>(want));
    if (got <= 0) {
      result = kProfileMissing;
      break;
    }
    if (WriteFileBytes(file, buffer, got) != got) {
      result = kProfileCannotWrite;
      break;
    }
    total += static_cast<uint32_t>(got);
  }
  HeapRelease(buffer);
  return result;
}

int32_t ExtractProfileTable(FileHandle handle, const char* chunkName, const char* outputPath) {
  if (!handle) return kProfileMissing;
  if (!chunkName || !outputPath || !outputPath[0]) return kProfileCannotWrite;
  char temporary[kProfilePathCapacity + 32];
  // The process id in the name keeps two processes extracting the same table from writing to one
  // temporary file.
  if (std::snprintf(temporary, sizeof temporary, "%s.%lx.part", outputPath,
                    static_cast<unsigned long>(CurrentProcessIdForFiles())) >= static_cast<int>(sizeof temporary))
    return kProfileCannotWrite;
  FileHandle out = OpenFileStream(temporary, kFileCreate);
  if (!out) return kProfileCannotWrite;
  RiffChunk riff, chunk;
  // Stands if the RIFF chunk cannot be entered or the named chunk is not found whole.
  int32_t result = kProfileMissing;
  if (EnterForm(handle, &riff) && FindWholeChunk(handle, &riff, MakeFourCC(chunkName), &chunk)) {
    result = CopyChunkToFile(out, handle, chunk.size);
    AscendRiffChunk(handle, &chunk);
    AscendRiffChunk(handle, &riff);
  }
  // Closing comes before the replacement and can itself fail, which counts as a write error unless
  // an earlier error is already held.
  if (!CloseFileStream(out) && result == kProfileOk) result = kProfileCannotWrite;
  if (result == kProfileOk && !ReplaceFileWith(outputPath, temporary)) result = kProfileCannotWrite;
  if (result != kProfileOk) RemoveFileAt(temporary);
  return result;
}

void CloseProfileDatabase(FileHandle handle) { CloseFileStream(handle); }
