// Profile databases from outside: any bytes as the database file. It is opened, its header
// read and every table chunk extracted; codes stay the database's, extracted tables are no
// larger than the input and go on to the table loader, and every file is closed again.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "color/color_table.h"
#include "color/profile_database.h"
#include "platform/file_io.h"
#include "platform/file_io_testing.h"
#include "platform/string_table_testing.h"

namespace {
void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "profile_database_fuzz: %s\n", what);
    std::abort();
  }
}

// A folder of its own for the run's two files, removed with them when the run ends.
std::string g_dir;
void RemoveDir() {
  std::remove((g_dir + "db.riff").c_str());
  std::remove((g_dir + "table.tbl").c_str());
  rmdir(g_dir.c_str());
}

const std::string& Dir() {
  static const bool made = [] {
    char name[] = "/tmp/relievo_profile_fuzz_XXXXXX";
    Check(mkdtemp(name) != nullptr, "no temporary folder");
    g_dir = std::string(name) + "/";
    std::atexit(RemoveDir);
    SetNativeResourceString(14800, "head");
    SetNativeResourceString(14801, "RLCP");
    return true;
  }();
  (void)made;
  return g_dir;
}

bool Known(int32_t code) { return code == 0 || code == -3 || code == -5 || code == -6 || code == -13 || code == -17; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = Dir() + "db.riff", out = Dir() + "table.tbl";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  if (size) std::fwrite(data, 1, size, f);  // an empty input may come as a null pointer
  std::fclose(f);
  std::remove(out.c_str());
  FileHandle handle = nullptr;
  int32_t readOnly = 0;
  const int32_t opened = OpenProfileDatabase(path.c_str(), &handle, &readOnly);
  Check(Known(opened), "open code");
  if (handle) {
    uint8_t header[kProfileHeaderBytes];
    Check(Known(ReadProfileDatabaseHeader(handle, header)), "header code");
    for (const char* chunk : {"head", "disp", "corA", "sepB", "gamt", "LIST", "RIFF", "abcd"}) {
      const int32_t r = ExtractProfileTable(handle, chunk, out.c_str());
      Check(Known(r), "extract code");
      if (r != 0) continue;
      FileHandle table = OpenFileStream(out.c_str(), kFileRead);
      Check(table != nullptr, "extracted table missing");
      Check(FileStreamSize(table) <= static_cast<int32_t>(size), "extracted more than the input");
      CloseFileStream(table);
      ColorTableSpec spec = {};
      std::snprintf(spec.path, sizeof spec.path, "%s", out.c_str());
      DisposeColorTransform(CreateColorTransform(&spec));
    }
  }
  CloseProfileDatabase(handle);
  Check(LiveFileCount() == 0, "a file left open");
  return 0;
}
