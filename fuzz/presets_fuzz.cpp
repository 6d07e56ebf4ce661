// What the presets read from outside: the presets file as any bytes at all, and the names a
// user types. Every preset listed must parse into settings in range; a name that is taken
// must stay one key of its section. A broken promise aborts; the sanitizers catch the rest.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "filter/dialogs/presets_testing.h"
#include "filter/settings/dialog_bindings.h"
#include "filter/settings/filter_params.h"
#include "platform/private_profile.h"
#include "platform/private_profile_testing.h"
#include "platform/string_table.h"
#include "platform/string_table_testing.h"
#include "resources/dialogs_ids.h"

namespace {

const char kFile[] = "c:\\fuzz\\presets.ini";

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "presets_fuzz: %s\n", what);
    std::abort();
  }
}

void SetUpTexts() {
  static bool done = false;
  if (done) return;
  done = true;
  SetNativeResourceString(IDS_PRESETS_RELIEF, "Relief");
  SetNativeResourceString(IDS_PRESETS_SMEAR, "Flow Smear");
  SetNativeResourceString(IDS_PRESET_HIDDEN, "<hidden-value>");
  SetNativeResourceString(IDS_BUILTIN_RELIEF, "Default=10,10,2,0,50,50,135,45");
  SetNativeResourceString(IDS_BUILTIN_RELIEF + 1, "Soft Bevel=24,40,5,1,50,20,135,45");
  SetNativeResourceString(IDS_BUILTIN_SMEAR, "Default=50,10,0,20,0");
  SetPresetsIniPathForTest(kFile);
}

void CheckListed(const char* name, void*) {
  Check(std::strlen(name) < static_cast<size_t>(kPresetNameCapacity), "a listed name is too long");
  char value[kPresetTextCapacity];
  ReadPresetValue(IDS_PRESETS_RELIEF, name, value, sizeof value);
  FilterParams p;
  std::memset(&p, 0x5A, sizeof p);
  ParsePresetValues(*SettingsDialogKindOf(FilterKindRelief), value, &p);
  FilterParams clamped = p;
  ClampFilterParams(&clamped);
  Check(std::memcmp(&p, &clamped, sizeof p) == 0, "a parsed preset is out of range");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SetUpTexts();
  // The first byte says where the file ends and the typed name begins.
  const size_t split = size ? 1 + (size - 1) * data[0] / 256 : 0;
  std::string text(reinterpret_cast<const char*>(data) + (size ? 1 : 0), split > 0 ? split - 1 : 0);
  std::string typed(reinterpret_cast<const char*>(data) + split, size - split);
  for (std::string* s : {&text, &typed})
    for (char& c : *s)
      if (c == 0) c = '\n';
  // Half the names are printable text, so that most of them are taken.
  if (size > 2 && (data[2] & 1)) {
    typed.resize(typed.size() % 60);
    for (char& c : typed) c = static_cast<char>(0x20 + static_cast<unsigned char>(c) % 0x5F);
  }
  SetNativeProfileFile(kFile, text.c_str(), size > 2 && data[1] == 0xEE);

  InstallBuiltinPresets(IDS_PRESETS_RELIEF, IDS_BUILTIN_RELIEF);
  ForEachListedPreset(IDS_PRESETS_RELIEF, CheckListed, nullptr);

  char name[kPresetNameCapacity];
  if (MakePresetName(typed.c_str(), name)) {
    char smearBefore[kPresetTextCapacity];
    ReadPresetValue(IDS_PRESETS_SMEAR, "Default", smearBefore, sizeof smearBefore);
    if (WritePreset(IDS_PRESETS_RELIEF, name, "1,2,3,4,5,6,7,8")) {
      char value[kPresetTextCapacity];
      ReadPresetValue(IDS_PRESETS_RELIEF, name, value, sizeof value);
      Check(std::strcmp(value, "1,2,3,4,5,6,7,8") == 0, "a saved preset does not read back");
    }
    char smearAfter[kPresetTextCapacity];
    ReadPresetValue(IDS_PRESETS_SMEAR, "Default", smearAfter, sizeof smearAfter);
    Check(std::strcmp(smearBefore, smearAfter) == 0, "saving a relief preset changed another section");
    RemovePreset(IDS_PRESETS_RELIEF, IDS_BUILTIN_RELIEF, name);
  } else {
    Check(WritePreset(IDS_PRESETS_RELIEF, typed.c_str(), "1") == 0, "a refused name was written");
  }
  ForEachListedPreset(IDS_PRESETS_RELIEF, CheckListed, nullptr);
  PresetCursor cursor{typed.c_str()};
  for (int i = 0; i < 12; ++i) {
    const int32_t v = NextPresetNumber(&cursor);
    Check(v >= -999999999 && v <= 999999999, "a preset number is out of its range");
  }
  RemoveNativeProfileFile(kFile);
  return 0;
}
