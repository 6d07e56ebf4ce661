// The host's side of the filter protocol: the module, the host record, the buffers it delivers,
// its callbacks and the selector loop of one run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "filter/exchange/host_record.h"
#include "host/dialog_answer.h"
#include "host/image.h"

// A settings field of FilterParams, addressable by its name on the command line.
struct SettingField {
  const char* name;
  uint16_t offset;
  uint16_t width;  // 2 or 4 bytes, signed
  int16_t low;     // the dialogs' range
  int16_t high;
  int16_t fallback;  // the value when neither the command line nor a dialog sets it
};

struct SettingAssignment {
  const SettingField* field = nullptr;
  int32_t value = 0;
};

const std::vector<SettingField>& SettingFields();
const SettingField* FindSettingField(std::string_view name);
// "NAME=VALUE"; the value must fit the field. A value outside the dialogs' range is accepted
// (the module clamps what it stores) and described in note.
bool ParseSettingAssignment(std::string_view text, SettingAssignment& out, std::string& error, std::string& note);

enum class DialogMode { Skip, Ok, Cancel, Show };

struct RunOptions {
  FilterKind kind = FilterKindRelief;
  HostRect filterRect = {0, 0, 0, 0};
  std::vector<SettingAssignment> settings;
  int16_t imageMode = 3;
  uint8_t colorA[3] = {0, 0, 0};
  uint8_t colorB[3] = {255, 255, 255};
  DialogMode dialog = DialogMode::Ok;
  bool extension = false;
  // The extension with the preview: the image, a display of previewBits (1, 4, 8, 16, 24 or
  // 32; 0 the screen's) and the reduction mode.
  bool preview = false;
  int32_t previewBits = 0;
  int32_t reduction = 0;
  bool progress = true;
};

struct RunOutcome {
  bool ok = false;
  int64_t moduleTicks = 0;              // time inside the module's selector calls but parameters, in
  int32_t moduleCalls = 0;              // QueryPerformanceCounter ticks, and the number of those calls
  std::string failure;                  // what went wrong, when not ok
  std::vector<AnsweredDialog> dialogs;  // dialogs answered automatically during the run
  int32_t previewRefreshes = -1;        // refreshes of the preview that completed; -1 none offered
  std::string previewNote;              // why the preview shows nothing, when it cannot
};

const char* KindName(FilterKind kind);
bool KindFromName(std::string_view name, FilterKind& kind);

// relievo.dll and its three entry points.
class FilterModule {
 public:
  FilterModule() = default;
  ~FilterModule();
  FilterModule(const FilterModule&) = delete;
  FilterModule& operator=(const FilterModule&) = delete;

  // Loads the module beside this program. With answerDialogs, boxes that its start-up shows are
  // answered and logged; otherwise they wait for a person.
  bool Load(bool answerDialogs, std::string& error, std::vector<AnsweredDialog>& dialogs);
  FilterEntryPoint Entry(FilterKind kind) const { return entries_[kind]; }

 private:
  void* library_ = nullptr;
  bool answerDialogs_ = true;
  FilterEntryPoint entries_[3] = {};
};

// Stops a run at the next stop check after Ctrl+C; reading and writing give up too.
void InstallStopOnCtrlC();
// True once Ctrl+C (or Ctrl+Break) was pressed.
bool StopRequested();
// Tests: requests a stop at phase ("read", "run" or "write") when RELIEVO_HOST_TEST_STOP
// names it, as a Ctrl+C pressed there would.
void StopIfTestAsks(const char* phase);

// Runs one filter over source (mask: one plane, same size, or null for no selection). result
// starts as the source and receives what the module writes; source is never changed.
RunOutcome RunFilter(const FilterModule& module, const Image& source, const Image* mask, const RunOptions& options,
                     Image& result);
