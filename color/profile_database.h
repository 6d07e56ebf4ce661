// The colour profile database: one RIFF file with a 120-byte header of colour-management
// switches and one colour-table file per table type, extracted to a file of its own when
// its transform is first needed. Results: 0, or a negative code.
#pragma once

#include <cstdint>

#include "platform/file_io.h"

enum ProfileDatabaseResult : int32_t {
  kProfileOk = 0,
  kProfileNotInstalled = -2,  // the engine cannot load the extracted table
  kProfileNoMemory = -3,
  kProfileMissing = -5,  // a chunk or the header missing or short, or no database handle
  kProfileCannotWrite = -6,
  kProfileNoFile = -13,
  kProfileWrongForm = -17,
};

constexpr int32_t kProfileHeaderBytes = 120;
constexpr int32_t kProfileDirectSeparationOffset = 84;
constexpr int32_t kProfileThirdStatusOffset = 88;
constexpr int32_t kProfileDisplayStatusOffset = 89;
constexpr int32_t kProfileSeparationStatusOffset = 90;
constexpr int32_t kProfilePathCapacity = 260;
constexpr int32_t kProfileCopyBufferBytes = 32000;

// 1 with the path in buffer, 0 without a configured colour profile directory (or when the
// path would not fit: it is refused, never cut).
int32_t GetProfileDatabasePath(char* buffer);
// The handle is null when the file could not be opened, also with result 0; a handle
// whose first chunk could not be entered is returned open with result 0.
int32_t OpenProfileDatabase(const char* path, FileHandle* handleOut, int32_t* readOnlyOut);
int32_t ReadProfileDatabaseHeader(FileHandle handle, uint8_t* buffer);
// Writes the chunk named chunkName to outputPath: under a temporary name in the same
// directory, moved into place only when complete (nothing is left behind on a failure).
int32_t ExtractProfileTable(FileHandle handle, const char* chunkName, const char* outputPath);
int32_t CopyChunkToFile(FileHandle file, FileHandle handle, uint32_t size);
void CloseProfileDatabase(FileHandle handle);
