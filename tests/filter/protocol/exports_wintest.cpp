// What each DLL offers a program that loads it, read from its export table on disk: the
// product exports the three entry points and nothing else; the gallery's test build adds
// its two pictures. And what the product carries, read from its symbol table: no test hook.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

std::string ProgramDirectory() {
  char path[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  const std::string s(path, n);
  return s.substr(0, s.find_last_of('\\') + 1);
}

// The image file and its sections, to read what an RVA points at.
class PeFile {
 public:
  // The whole file is held in memory. One that cannot be opened leaves bytes_ empty, so the first
  // Read fails and both queries return false.
  explicit PeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // The names of the export table, or false when the file is no PE32 image.
  bool ExportNames(std::set<std::string>& names) const {
    IMAGE_DOS_HEADER dos;
    if (!Read(0, dos) || dos.e_magic != IMAGE_DOS_SIGNATURE) return false;
    IMAGE_NT_HEADERS32 nt;
    // The magic number is checked because the 64-bit optional header has another layout, and the
    // data directories would be read from the wrong place.
    if (!Read(dos.e_lfanew, nt) || nt.Signature != IMAGE_NT_SIGNATURE ||
        nt.OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR32_MAGIC)
      return false;
    // The section table follows the optional header, whose size the file states itself. With
    // e_lfanew 128 and an optional header of 224 bytes it starts at 128 + 24 + 224 = 376.
    const size_t sectionTable =
        dos.e_lfanew + offsetof(IMAGE_NT_HEADERS32, OptionalHeader) + nt.FileHeader.SizeOfOptionalHeader;
    for (int i = 0; i < nt.FileHeader.NumberOfSections; ++i) {
      IMAGE_SECTION_HEADER section;
      if (!Read(sectionTable + i * sizeof section, section)) return false;
      // Offset searches these sections, so they must be collected before the first ReadAt below.
      sections_.push_back(section);
    }
    const IMAGE_DATA_DIRECTORY& dir = nt.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    if (dir.VirtualAddress == 0) return true;  // exports nothing
    IMAGE_EXPORT_DIRECTORY exports;
    if (!ReadAt(dir.VirtualAddress, exports)) return false;
    // AddressOfNames is the RVA of an array of four-byte RVAs, one for each name. Functions
    // exported by ordinal alone do not appear in it.
    for (DWORD i = 0; i < exports.NumberOfNames; ++i) {
      DWORD nameRva;
      if (!ReadAt(exports.AddressOfNames + i * 4, nameRva)) return false;
      const size_t at = Offset(nameRva);
      if (at == 0) return false;
      const size_t end = std::string(bytes_.begin() + at, bytes_.end()).find('\0');
      if (end == std::string::npos) return false;
      names.insert(std::string(bytes_.data() + at, end));
    }
    return true;
  }

  // The names of the image's symbol table, or false when the file is no image or has none.
  bool SymbolNames(std::set<std::string>& names) const {
    IMAGE_DOS_HEADER dos;
    IMAGE_FILE_HEADER file;
    // The file header lies behind the four-byte PE signature and is the same in 32-bit and 64-bit
    // images. A stripped image has no symbol table and gives false, so it cannot pass for one
    // without hooks.
    if (!Read(0, dos) || dos.e_magic != IMAGE_DOS_SIGNATURE || !Read(dos.e_lfanew + 4, file) ||
        file.PointerToSymbolTable == 0)
      return false;
    const size_t table = file.PointerToSymbolTable;
    // The string table follows the last symbol record directly. NumberOfSymbols counts auxiliary
    // records too: a table at 1000 with 10 records of 18 bytes puts the strings at 1180.
    const size_t strings = table + size_t{file.NumberOfSymbols} * IMAGE_SIZEOF_SYMBOL;
    for (DWORD i = 0; i < file.NumberOfSymbols; ++i) {
      IMAGE_SYMBOL symbol;
      if (!Read(table + i * IMAGE_SIZEOF_SYMBOL, symbol)) return false;
      // A name of up to eight bytes is stored in the record, without a terminator when it fills
      // all eight. If the first four bytes are zero, the next four are an offset from the start of
      // the string table.
      if (symbol.N.Name.Short != 0) {
        names.insert(std::string(reinterpret_cast<const char*>(symbol.N.ShortName),
                                 strnlen(reinterpret_cast<const char*>(symbol.N.ShortName), 8)));
      } else {
        const size_t at = strings + symbol.N.Name.Long;
        if (at >= bytes_.size()) return false;
        names.insert(std::string(bytes_.data() + at, strnlen(bytes_.data() + at, bytes_.size() - at)));
      }
      // Auxiliary records occupy slots of the same size but hold no name. After record 5 with two
      // of them, i becomes 7 and the loop goes on at 8.
      i += symbol.NumberOfAuxSymbols;
    }
    return true;
  }

 private:
  template <class T>
  bool Read(size_t at, T& out) const {
    if (at + sizeof out > bytes_.size()) return false;
    // Copying avoids reading a structure in place at an offset that may not be aligned for it.
    std::memcpy(&out, bytes_.data() + at, sizeof out);
    return true;
  }
  template <class T>
  bool ReadAt(DWORD rva, T& out) const {
    // Zero can mean failure because file offset 0 belongs to the DOS header and is never inside a
    // section's data.
    const size_t at = Offset(rva);
    return at != 0 && Read(at, out);
  }
  size_t Offset(DWORD rva) const {
    for (const IMAGE_SECTION_HEADER& s : sections_) {
      // With a section at RVA 0x1000 and file offset 0x400, RVA 0x1020 gives 0x420. The raw size
      // is the limit, since memory beyond it has no bytes in the file.
      if (rva >= s.VirtualAddress && rva < s.VirtualAddress + s.SizeOfRawData)
        return s.PointerToRawData + (rva - s.VirtualAddress);
    }
    return 0;
  }

  std::vector<char> bytes_;
  // Mutable because ExportNames, a const method, fills it; SymbolNames works with file offsets and
  // does not need it.
  mutable std::vector<IMAGE_SECTION_HEADER> sections_;
};

std::set<std::string> ExportsOf(const std::string& file) {
  std::set<std::string> names;
  EXPECT_TRUE(PeFile(ProgramDirectory() + file).ExportNames(names)) << file;
  return names;
}

TEST(ModuleExports, TheProductExportsTheThreeEntryPointsAlone) {
  // Comparing whole sets makes an additional export fail as surely as a missing or decorated name.
  EXPECT_EQ(ExportsOf("relievo.dll"), (std::set<std::string>{"FlowSmearEntry", "RefractionEntry", "ReliefEntry"}));
}

TEST(ModuleExports, TheGalleryBuildAddsItsPictures) {
  EXPECT_EQ(ExportsOf("relievo-gallery.dll"),
            (std::set<std::string>{"FlowSmearEntry", "RefractionEntry", "ReliefEntry", "RelievoControlGallery",
                                   "RelievoImageViewGallery", "RelievoSettingsDialogPicture"}));
}

// Any symbol whose name holds one of these: the hooks the test builds link (name_testing.cpp).
const char* const kTestHooks[] = {
    "SetFileFailAfter",
    "SetFileReadLimit",
    "ResetFileFailures",
    "LiveFileCount",
    "SetMovableFailAfter",
    "LiveMovableCount",
    "ColorTableLiveBlocks",
    "SetColorTableAllocFailAfter",
    "ResetNamedColorsForTest",
    "NamedColorLoadAttempts",
    "ResetColorTransformsForTest",
    "ProfileDatabaseOpenCount",
    "SetServiceStepFailureForTest",
    "SetHeapFailures",
    "CompactHeapCount",
    "ResetUnitLocaleForTest",
    "ResetInstallPathsForTest",
    "SetInstallRegistryKeyForTest",
    "SetPresetsIniPathForTest",
    "ResetPresetsNotKeptNoticeForTest",
    "FrameworkGdiObjectCount",
    "FrameworkDcCount",
    "__wrap_",
};

// The search is for substrings, so decorated symbol names match as well. The result holds entries
// of kTestHooks rather than symbols, so a hook found in several symbols counts once.
std::set<std::string> HooksIn(const std::string& path) {
  std::set<std::string> names, hooks;
  EXPECT_TRUE(PeFile(path).SymbolNames(names)) << path;
  // An almost empty table would let the product pass without having been examined.
  EXPECT_GT(names.size(), 1000u) << path << ": a symbol table to read";
  for (const std::string& name : names)
    for (const char* hook : kTestHooks)
      if (name.find(hook) != std::string::npos) hooks.insert(hook);
  return hooks;
}

TEST(ModuleExports, TheProductCarriesNoTestHook) {
  char self[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, self, sizeof self);
  // This is the control for the check below: the test program must contain every listed hook, so a
  // misspelt or outdated entry shows here instead of silently matching nothing in the product.
  EXPECT_EQ(HooksIn(std::string(self, n)).size(), std::size(kTestHooks)) << "the tests link every hook";
  EXPECT_EQ(HooksIn(ProgramDirectory() + "relievo.dll"), std::set<std::string>{});
}

}  // namespace
