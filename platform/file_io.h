// Files: open, read, write, seek, size and close, RIFF chunk descent, and the few
// directory operations that writing a file safely needs. The platform's multimedia file
// I/O on Windows, the C library natively. Every file the colour code reads from the
// install directory goes through here.
#pragma once

#include <cstdint>

struct FileStream;
typedef FileStream* FileHandle;

enum FileOpenMode : int32_t {
  kFileRead = 0,       // existing file, reading
  kFileReadWrite = 1,  // existing file, reading and writing
  kFileCreate = 2,     // created or emptied, writing
};

enum FileSeekOrigin : int32_t { kSeekStart = 0, kSeekCurrent = 1, kSeekEnd = 2 };

// The file, or null when it cannot be opened in that mode. Paths use backslashes or
// slashes; natively a backslash is a slash.
FileHandle OpenFileStream(const char* path, int32_t mode);
// Bytes read (0 at the end, short near it), or -1 on failure.
int32_t ReadFileBytes(FileHandle file, void* buffer, int32_t count);
// Bytes written, or -1 on failure.
int32_t WriteFileBytes(FileHandle file, const void* buffer, int32_t count);
// The new position from the start, or -1.
int32_t SeekFileStream(FileHandle file, int32_t offset, int32_t origin);
// The file's size in bytes, or -1; the position is kept.
int32_t FileStreamSize(FileHandle file);
// 1 when everything written reached the file; null is allowed (1).
int32_t CloseFileStream(FileHandle file);

// 1 when a file of that name exists on disk (natively the INI files live in memory, see
// ini_file.h; these are real files in both trees).
int32_t FileExistsOnDisk(const char* path);
// 1 when the file is gone afterwards (also when there was none).
int32_t RemoveFileAt(const char* path);
// Moves from onto to, replacing to; 1 on success. Both in one directory, so a reader
// sees either the old file or the whole new one.
int32_t ReplaceFileWith(const char* to, const char* from);

// The running process's id, for file names that no other process picks at the same time.
uint32_t CurrentProcessIdForFiles();

// A four-character code from up to four characters of text, padded with blanks.
uint32_t MakeFourCC(const char* text);
constexpr uint32_t FourCC(char a, char b, char c, char d) {
  return static_cast<uint32_t>(static_cast<uint8_t>(a)) | static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24;
}
constexpr uint32_t kRiffChunkId = FourCC('R', 'I', 'F', 'F');
constexpr uint32_t kListChunkId = FourCC('L', 'I', 'S', 'T');

// A chunk as the descent reports it: dataOffset is where its data begins (for RIFF and
// LIST chunks, before the form type, which is read into formType).
struct RiffChunk {
  uint32_t id;
  uint32_t size;
  uint32_t formType;
  uint32_t dataOffset;
};

enum RiffDescentFlags : int32_t {
  kRiffNext = 0,       // the chunk at the position
  kRiffFindChunk = 1,  // the first chunk with chunk->id from the position on
  kRiffFindForm = 2,   // the first RIFF chunk with chunk->formType from the position on
};

// Reads the header of a chunk from the position (searching as the flags say, no further
// than the end of parent when given) into chunk and leaves the position at its data
// (after the form type for RIFF and LIST chunks); 1 on success, 0 when there is none or
// the header is short.
int32_t DescendRiffChunk(FileHandle file, RiffChunk* chunk, const RiffChunk* parent, int32_t flags);
// Moves the position past the end of chunk (and its pad byte); 1 on success.
int32_t AscendRiffChunk(FileHandle file, const RiffChunk* chunk);
