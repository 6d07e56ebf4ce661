/*
 * Loads the filter module, parses the settings given for it and plays the host for one run of one
 * filter. A run passes a single record through the module's entry point: parameters, prepare,
 * start, then continue calls for as long as the module leaves a requested rectangle in the record,
 * and finish. Before each continue call the requested parts of the source and mask are copied into
 * guarded buffers; afterwards the output is merged into the result. The module's callbacks carry
 * no context pointer, so they reach the run through file-wide globals, which allow one session at
 * a time.
 */
#include "host/host_session.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

#include "host/host_preview.h"
#include "host/text_convert.h"

// Takes name, offset and width from the field itself, so the table follows the layout of
// FilterParams. For smearScale it yields the name "smearScale", the range 5..200 and the fallback
// 50.
#define RELIEVO_SETTING(field, low, high, fallback) \
  SettingField { #field, offsetof(FilterParams, field), sizeof(FilterParams::field), low, high, fallback }

// The table is built on the first call and then stays in place until the program ends, so pointers
// to its entries can be kept, as SettingAssignment does.
const std::vector<SettingField>& SettingFields() {
  static const std::vector<SettingField> fields = {
      RELIEVO_SETTING(autoPreview, 0, 1, 0),
      RELIEVO_SETTING(smearScale, 5, 200, 50),
      RELIEVO_SETTING(smearLength, 3, 30, 10),
      RELIEVO_SETTING(smearAngle, 0, 90, 0),
      RELIEVO_SETTING(grainAmount, 0, 100, 20),
      RELIEVO_SETTING(highlightStrength, 0, 100, 50),
      RELIEVO_SETTING(highlightSharpness, 0, 100, 50),
      RELIEVO_SETTING(lightAzimuth, 0, 360, 135),
      RELIEVO_SETTING(lightElevation, 0, 90, 45),
      RELIEVO_SETTING(softness, 0, 10, 2),
      RELIEVO_SETTING(reliefWidth, 3, 100, 10),
      RELIEVO_SETTING(reliefDepth, 3, 200, 10),
      RELIEVO_SETTING(refraction, 0, 100, 50),
      RELIEVO_SETTING(profileShape, 0, 2, 0),
      RELIEVO_SETTING(absorption, 0, 100, 20),
      RELIEVO_SETTING(tintSource, 0, 2, 0),
      RELIEVO_SETTING(oneSided, 0, 1, 0),
  };
  return fields;
}

#undef RELIEVO_SETTING

// The match is exact and case-sensitive; an unknown name gives nullptr.
const SettingField* FindSettingField(std::string_view name) {
  for (const SettingField& f : SettingFields()) {
    if (name == f.name) return &f;
  }
  return nullptr;
}

// Fills out only on success; on failure error says why and out keeps its old content. A value the
// field can hold but the dialog would not offer is accepted, with a note.
bool ParseSettingAssignment(std::string_view text, SettingAssignment& out, std::string& error, std::string& note) {
  const size_t equals = text.find('=');
  // "=5" is refused here for its empty name, while "softness=" passes and fails below for its
  // missing digits. Only the first equals sign separates.
  if (equals == std::string_view::npos || equals == 0) {
    error = "--set expects NAME=VALUE, not \"" + std::string(text) + "\"";
    return false;
  }
  const std::string_view name = text.substr(0, equals);
  const std::string_view value = text.substr(equals + 1);
  const SettingField* field = FindSettingField(name);
  if (!field) {
    error = "unknown setting \"" + std::string(name) + "\"; the settings are:";
    for (const SettingField& f : SettingFields()) error += std::string(" ") + f.name;
    return false;
  }
  size_t pos = 0;
  const bool negative = !value.empty() && value[0] == '-';
  if (!value.empty() && (value[0] == '-' || value[0] == '+')) pos = 1;
  // False for an empty value or a lone sign, so both end as "not a whole number".
  bool digits = pos < value.size();
  int64_t magnitude = 0;
  // The magnitude stays below about 1.1e13, far from overflowing int64_t, however many digits
  // follow. The remaining characters are still checked, so a long number with a letter at its end
  // is reported as no number rather than as too large.
  for (; digits && pos < value.size(); ++pos) {
    digits = value[pos] >= '0' && value[pos] <= '9';
    // Past 2^40 the value is out of every field's range; stop growing it.
    if (digits && magnitude < (int64_t{1} << 40)) magnitude = magnitude * 10 + (value[pos] - '0');
  }
  if (!digits) {
    error = "the value of " + std::string(name) + " is not a whole number: \"" + std::string(value) + "\"";
    return false;
  }
  const int64_t v = negative ? -magnitude : magnitude;
  // The limits come from the width of the field, not from the dialog: a two-byte field takes 32767
  // and refuses 32768. This makes the narrowing casts here and in WriteSetting lossless.
  const int64_t lowest = field->width == 2 ? INT16_MIN : INT32_MIN;
  const int64_t highest = field->width == 2 ? INT16_MAX : INT32_MAX;
  if (v < lowest || v > highest) {
    error = "the value of " + std::string(name) + " does not fit its " + std::to_string(field->width * 8) +
            "-bit field: " + std::string(value);
    return false;
  }
  // Cleared first so that a note from an earlier assignment does not stick to this one.
  // smearScale=300, for example, is kept and noted, as the dialog ends at 200.
  note.clear();
  if (v < field->low || v > field->high) {
    note = std::string(name) + "=" + std::to_string(v) + " lies outside the dialog's range " +
           std::to_string(field->low) + ".." + std::to_string(field->high);
  }
  out.field = field;
  out.value = static_cast<int32_t>(v);
  return true;
}

const char* KindName(FilterKind kind) {
  switch (kind) {
    case FilterKindRelief: return "relief";
    case FilterKindRefraction: return "refraction";
    case FilterKindFlowSmear: return "smear";
  }
  return "?";
}

// Compares against KindName, so both directions share one spelling. A new kind has to be added to
// this list as well as to the switch there. On failure kind is left as it was.
bool KindFromName(std::string_view name, FilterKind& kind) {
  for (FilterKind k : {FilterKindRelief, FilterKindRefraction, FilterKindFlowSmear}) {
    if (name == KindName(k)) {
      kind = k;
      return true;
    }
  }
  return false;
}

// The answerer is alive while the library unloads, for boxes the module may show at that point.
// The list is declared before it and therefore outlives it.
FilterModule::~FilterModule() {
  if (!library_) return;
  std::vector<AnsweredDialog> ignored;
  std::optional<DialogAnswerer> answerer;
  if (answerDialogs_) answerer.emplace(IDOK, &ignored);
  FreeLibrary(static_cast<HMODULE>(library_));
}

// Stores the library only after all three entry points were found. A failed load thus leaves
// library_ unset and the destructor has nothing to free.
bool FilterModule::Load(bool answerDialogs, std::string& error, std::vector<AnsweredDialog>& dialogs) {
  wchar_t exe[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH);
  std::wstring path(exe, n);
  // Keeps the folder of the running program: "C:\tools\host.exe" becomes "C:\tools\relievo.dll".
  // The full path names the DLL beside the program instead of leaving the choice to the loader's
  // search order.
  path = path.substr(0, path.find_last_of(L"\\/") + 1) + L"relievo.dll";
  std::optional<DialogAnswerer> answerer;
  if (answerDialogs) answerer.emplace(IDOK, &dialogs);
  HMODULE library = LoadLibraryW(path.c_str());
  // Read at once, because ending the answerer may make system calls that replace the thread's last
  // error.
  const DWORD loadError = GetLastError();
  answerer.reset();
  if (!library) {
    error = "cannot load " + Utf8FromWide(path) + " (error " + std::to_string(loadError) + ")";
    return false;
  }
  // The position of a name is its slot in entries_, so reordering this list changes which filter a
  // slot runs.
  static const char* const kEntryNames[] = {"ReliefEntry", "RefractionEntry", "FlowSmearEntry"};
  for (int k = 0; k < 3; ++k) {
    entries_[k] = reinterpret_cast<FilterEntryPoint>(reinterpret_cast<void*>(GetProcAddress(library, kEntryNames[k])));
    if (!entries_[k]) {
      error = Utf8FromWide(path) + " does not export " + kEntryNames[k];
      FreeLibrary(library);
      return false;
    }
  }
  library_ = library;
  answerDialogs_ = answerDialogs;
  return true;
}

namespace {

// Atomic because Windows runs the console handler on a thread of its own while the run reads the
// flag.
std::atomic<bool> g_stopRequested{false};

// Every request is kept until the program ends: the run stops at the module's next check,
// and reading or writing gives up before any output replaces the old one.
BOOL WINAPI RequestStop(DWORD event) {
  // FALSE hands other events, such as closing the console, to the next handler. TRUE below ends
  // the handling, so Ctrl+C does not terminate the process and the run can close in order.
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  g_stopRequested = true;
  return TRUE;
}

// Only reads the request, so every later poll by the module gets the same answer.
unsigned char RELIEVO_HOSTCALL CheckStop() { return g_stopRequested.load() ? 1 : 0; }

// The progress callback draws one bar on stderr, redrawn when the percentage changes.
struct ProgressBar {
  bool enabled = false;
  bool drawn = false;
  // No real percentage is -1, so the first report is drawn even at 0.
  int lastPercent = -1;
  int step = 1;  // a log file gets a line every few percent, a console every percent
  const char* label = "";
};
ProgressBar g_progress;

// The preview of the run, when the host offers one, and its refreshes.
HostPreview* g_preview = nullptr;
// SetUpRecord points these at members of the session and its destructor clears them; between runs
// they are null and the callbacks test for that.
PreviewRefreshLog* g_refreshes = nullptr;

// Called by the module from inside an entry call. Values that belong to a preview refresh go to
// the log and never reach the bar.
void RELIEVO_HOSTCALL ReportProgress(int32_t done, int32_t total) {
  // A preview refresh inside the dialog is no progress of the run.
  if (g_refreshes && g_refreshes->Take(done, total)) return;
  // Also keeps a total of zero out of the division below.
  if (!g_progress.enabled || total <= 0 || done < 0) return;
  // Widened before multiplying: 30,000,000 * 100 would already overflow 32 bits.
  int64_t percent = static_cast<int64_t>(done) * 100 / total;
  if (percent > 100) percent = 100;
  // Rounds down to the step: with step 10, 37 becomes 30, and nothing is redrawn until 40. 100 is
  // a multiple of both steps, so the full bar is still shown.
  percent -= percent % g_progress.step;
  if (percent == g_progress.lastPercent) return;
  g_progress.lastPercent = static_cast<int>(percent);
  constexpr int kWidth = 40;
  char bar[kWidth + 1];
  // At 50 percent 50 * 40 / 100 = 20 of the 40 cells are filled.
  const int filled = static_cast<int>(percent * kWidth / 100);
  for (int i = 0; i < kWidth; ++i) bar[i] = i < filled ? '#' : '.';
  bar[kWidth] = '\0';
  // The carriage return puts each bar over the last one; the line stays open until EndProgress.
  std::fprintf(stderr, "\r%-10s [%s] %3d%%", g_progress.label, bar, static_cast<int>(percent));
  std::fflush(stderr);
  g_progress.drawn = true;
}

// Closes the open line only if a bar was drawn, so a quiet run prints no stray newline. The reset
// also disables the bar for later reports.
void EndProgress() {
  if (g_progress.drawn) std::fputc('\n', stderr);
  g_progress = ProgressBar{};
}

// The host extension: the preview image and display when the run offers them, two menu
// commands, and a log of the chosen ones.
constexpr uint16_t kFirstHostCommand = 30000;
// Has to equal the number of items SetUpRecord appends to the menu, whose ids run from
// kFirstHostCommand without gaps: 30000 and 30001.
constexpr int16_t kHostCommandCount = 2;
HMENU g_hostMenu = nullptr;

// The signature is tested before anything else in the block is read or written, since data arrives
// untyped and a block of another kind would be overwritten.
void RELIEVO_HOSTCALL AnswerExtension(int32_t selector, void* data) {
  auto* block = static_cast<HostExtensionBlock*>(data);
  if (!block || block->signature != kHostSignature) {
    std::fprintf(stderr, "relievo-host: extension called without the host signature; ignored\n");
    return;
  }
  if (selector == HostExtensionQuery) {
    // A preview that could not be made for this image is reported as two null pointers, the same
    // as no preview; the menu is offered either way.
    const bool preview = g_preview && g_preview->usable();
    block->previewPixmap = preview ? g_preview->pixmap() : nullptr;
    block->renderParams = preview ? g_preview->renderParams() : nullptr;
    block->hostMenu = g_hostMenu;
    block->hostCommandCount = g_hostMenu ? kHostCommandCount : 0;
    block->hostFirstCommand = kFirstHostCommand;
  } else if (selector == HostExtensionCommand) {
    std::fprintf(stderr, "relievo-host: host command %ld chosen\n", static_cast<long>(block->command));
  } else {
    std::fprintf(stderr, "relievo-host: extension selector %ld ignored\n", static_cast<long>(selector));
  }
}

// The names are indexed by selector value, so their order has to follow the selector numbers 0 to
// 5.
const char* SelectorName(int16_t selector) {
  static const char* const kNames[] = {"about", "parameters", "prepare", "start", "continue", "finish"};
  return selector >= 0 && selector <= 5 ? kNames[selector] : "?";
}

// The order is top, left, bottom, right: rows come before columns.
std::string RectText(const HostRect& r) {
  return "(" + std::to_string(r.top) + "," + std::to_string(r.left) + "," + std::to_string(r.bottom) + "," +
         std::to_string(r.right) + ")";
}

// A delivered buffer with guard bytes on both sides, to catch a module that writes past it.
class GuardedBuffer {
 public:
  // Refills the whole block, guards included, so each delivery starts with fresh guards. The
  // returned pointer holds only until the next Reset, which may move the storage.
  uint8_t* Reset(size_t size) {
    bytes_.assign(size + 2 * kGuard, kGuardByte);
    return Data();
  }
  uint8_t* Data() { return bytes_.data() + kGuard; }
  // Walks in from both ends at once. For 100 data bytes the block has 228: indices 0..63 and
  // 164..227 are guards, 64..163 data.
  bool GuardsIntact() const {
    for (size_t i = 0; i < kGuard; ++i) {
      if (bytes_[i] != kGuardByte || bytes_[bytes_.size() - 1 - i] != kGuardByte) return false;
    }
    return true;
  }

 private:
  static constexpr size_t kGuard = 64;
  static constexpr uint8_t kGuardByte = 0xA5;
  // Starts as two bare guards, so GuardsIntact also holds for a buffer that was never delivered;
  // CheckGuards tests all three without asking which were used.
  std::vector<uint8_t> bytes_ = std::vector<uint8_t>(2 * kGuard, kGuardByte);
};

// One run of one filter. It keeps references to the source, mask, options and result, which must
// outlive it, and Run is for a single call because it moves the outcome out.
class HostSession {
 public:
  HostSession(const FilterModule& module, const Image& source, const Image* mask, const RunOptions& options,
              Image& result)
      : entry_(module.Entry(options.kind)), source_(source), mask_(mask), options_(options), result_(result) {}

  // The globals are cleared here, before the members they point to are destroyed.
  ~HostSession() {
    FreeParamsHandle();
    if (g_hostMenu) DestroyMenu(g_hostMenu);
    g_hostMenu = nullptr;
    g_preview = nullptr;
    g_refreshes = nullptr;
    EndProgress();
  }

  // Every exit after setup goes through Finish, directly or by way of Fail, so a started module is
  // also closed after an error.
  RunOutcome Run() {
    // The result begins as the source, so pixels the module never delivers, or the selection
    // excludes, keep their original values.
    result_ = source_;
    SetUpRecord();
    // One answerer for the whole run: the module's boxes are answered whichever call shows them.
    std::optional<DialogAnswerer> answerer;
    if (options_.dialog != DialogMode::Show) {
      // With the preview the flow smear's dialog refreshes it once before its answer.
      const bool refresh = preview_ && preview_->usable() && options_.kind == FilterKindFlowSmear;
      answerer.emplace(options_.dialog == DialogMode::Cancel ? IDCANCEL : IDOK, &outcome_.dialogs,
                       refresh ? RefreshSmearPreviewOf : nullptr);
    }
    // A skipped dialog leaves the handle null and the host makes one with the fallbacks. Settings
    // are written after the dialog so that explicit assignments win over what it left in the
    // parameters.
    if (options_.dialog != DialogMode::Skip && !Call(SelectorParameters)) return Finish();
    if (!record_.paramsHandle && !CreateParamsHandle()) return Fail("cannot allocate the parameters handle");
    WriteSettings();
    // A failure in prepare or start returns before started_ is set, so no finish call follows it.
    if (!Call(SelectorPrepare) || !Call(SelectorStart)) return Finish();
    started_ = true;
    // Each chunk can be at most one row, and every kind makes two passes at the most.
    const int64_t maxCalls = 4 * static_cast<int64_t>(source_.height) + 64;
    // The loop ends when the module leaves all three rectangles empty. The limit stops one that
    // never does: an image of 100 rows allows 4 * 100 + 64 = 464 calls, and the run fails if there
    // is still a request after the 465th.
    for (int64_t calls = 0; AnyRequest(); ++calls) {
      if (calls > maxCalls) return Fail("the module did not finish after " + std::to_string(calls) + " continue calls");
      if (!Deliver()) return Finish();
      if (!Call(SelectorContinue)) return Finish();
      // Checked before the output is taken back, so a chunk that damaged a guard does not reach
      // the result.
      if (!CheckGuards()) return Finish();
      TakeBackOutput();
    }
    return Finish();
  }

 private:
  // Starts from a zeroed record, so rectangles, pointers and the parameters handle are empty until
  // someone sets them. The same record then serves all calls of the run.
  void SetUpRecord() {
    std::memset(&record_, 0, sizeof record_);
    record_.stopCheck = CheckStop;
    record_.progressReport = ReportProgress;
    record_.imageHeight = static_cast<int16_t>(source_.height);
    record_.imageWidth = static_cast<int16_t>(source_.width);
    record_.planeCount = static_cast<int16_t>(source_.planes);
    record_.filterRect = options_.filterRect;
    record_.hasSelection = mask_ ? 1 : 0;
    // The host applies its selection to what the module writes unless the module says otherwise.
    record_.autoSelection = mask_ ? 1 : 0;
    std::memcpy(record_.hostColorA, options_.colorA, 3);
    std::memcpy(record_.hostColorB, options_.colorB, 3);
    record_.imageMode = options_.imageMode;
    platformData_[0] = nullptr;  // no host window: the module's dialogs stand alone
    record_.platform = platformData_;
    // A previewBits of 0 means the depth of the screen. An unusable preview is still published in
    // g_preview, and its users ask usable(); the reason goes into the outcome as a note and does
    // not fail the run.
    if (options_.preview) {
      preview_ = std::make_unique<HostPreview>(source_, options_.previewBits ? options_.previewBits : ScreenDepth(),
                                               options_.reduction);
      if (!preview_->usable()) outcome_.previewNote = preview_->why();
      g_preview = preview_.get();
      g_refreshes = &refreshes_;
    }
    // A preview switches the extension on too, since the module gets the preview only through the
    // extension's query.
    if (options_.extension || options_.preview) {
      g_hostMenu = CreatePopupMenu();
      AppendMenuW(g_hostMenu, MF_STRING, kFirstHostCommand, L"Host command 1");
      AppendMenuW(g_hostMenu, MF_STRING, kFirstHostCommand + 1, L"Host command 2");
      record_.extensionSignature = kHostSignature;
      record_.extensionCallback = AnswerExtension;
    }
    g_progress = ProgressBar{};
    g_progress.enabled = options_.progress;
    g_progress.label = KindName(options_.kind);
    DWORD consoleMode;
    // GetConsoleMode fails when stderr is redirected to a file or pipe, which selects the coarse
    // step.
    g_progress.step = GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &consoleMode) ? 1 : 10;
  }

  // Makes one entry call and turns its result into true or a failure text. The text replaces any
  // earlier one, which Finish has to allow for.
  bool Call(int16_t selector) {
    int16_t result = 0;
    LARGE_INTEGER before, after;
    QueryPerformanceCounter(&before);
    entry_(selector, &record_, &dataWord_, &result);
    QueryPerformanceCounter(&after);
    // The parameters call is the user's time at the dialog, not the module's.
    if (selector != SelectorParameters) {
      // Raw performance counter ticks, to be divided by the counter's frequency for seconds.
      outcome_.moduleTicks += after.QuadPart - before.QuadPart;
      ++outcome_.moduleCalls;
    }
    if (result == ResultOk) return true;
    outcome_.failure = std::string(SelectorName(selector)) + " (selector " + std::to_string(selector) + ") returned " +
                       std::to_string(result) + ResultMeaning(result);
    return false;
  }

  // A cancelled result can come from the dialog or from Ctrl+C; the stop flag tells which, and a
  // plain cancel gets no addition.
  static std::string ResultMeaning(int16_t result) {
    switch (result) {
      case ResultCancelled: return g_stopRequested ? " (stopped by the user)" : "";
      case ResultStopped: return " (stopped by the user)";
      case ResultNoMemory: return " (out of memory)";
      default: return "";
    }
  }

  RunOutcome Fail(const std::string& why) {
    outcome_.failure = why;
    return Finish();
  }

  // Finish closes every run that started, also a failed one; the first failure is the one told.
  RunOutcome Finish() {
    // The finish call may fail and overwrite the failure text, so the earlier text is saved and
    // put back. A started run is ok only if finish succeeded and nothing failed before it.
    if (started_) {
      started_ = false;
      const std::string earlier = outcome_.failure;
      const bool finished = Call(SelectorFinish);
      if (!earlier.empty()) outcome_.failure = earlier;
      outcome_.ok = finished && earlier.empty();
    }
    if (preview_) {
      outcome_.previewRefreshes = refreshes_.completed();
      // Compared after the finish call, so changes made by any call of the run are seen. A changed
      // preview fails the run but does not hide an earlier failure text.
      if (preview_->usable() && !preview_->Untouched()) {
        if (outcome_.failure.empty()) outcome_.failure = "the module changed the host's preview image or display";
        outcome_.ok = false;
      }
    }
    return std::move(outcome_);
  }

  // Builds the two linked blocks the module expects, a master pointing at the parameters, or
  // neither: if one allocation fails the other is released. All settings start at their fallbacks,
  // and WriteSettings then overrides the chosen ones.
  bool CreateParamsHandle() {
    auto* master = static_cast<ParamsMaster*>(NewLockedBlock(sizeof(ParamsMaster)));
    auto* params = static_cast<FilterParams*>(NewLockedBlock(sizeof(FilterParams)));
    if (!master || !params) {
      FreeLockedBlock(master);
      FreeLockedBlock(params);
      return false;
    }
    master->data = params;
    master->convention = kParamsHandleConvention;
    params->stampA = kFilterParamsStampA;
    params->stampB = kFilterParamsStampB;
    params->filterKind = options_.kind;
    for (const SettingField& f : SettingFields()) WriteSetting(*params, f, f.fallback);
    record_.paramsHandle = master;
    return true;
  }

  // Releases the handle whether the host or the module's dialog made it, so both must use global
  // memory blocks. The data goes first because its address is stored in the master.
  void FreeParamsHandle() {
    if (!record_.paramsHandle) return;
    FreeLockedBlock(record_.paramsHandle->data);
    FreeLockedBlock(record_.paramsHandle);
    record_.paramsHandle = nullptr;
  }

  // The block is movable but stays locked for its whole life, which keeps the pointer valid.
  // Callers keep only that pointer; null means nothing was left allocated.
  static void* NewLockedBlock(size_t size) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    void* p = h ? GlobalLock(h) : nullptr;
    if (h && !p) GlobalFree(h);
    return p;
  }

  // GlobalHandle recovers the handle from the locked pointer, so no handle has to be stored beside
  // it. Null is accepted, which CreateParamsHandle relies on after a partial allocation.
  static void FreeLockedBlock(void* p) {
    if (!p) return;
    HGLOBAL h = GlobalHandle(p);
    GlobalUnlock(h);
    GlobalFree(h);
  }

  // Writes exactly as many bytes as the field has; four bytes into a two-byte field would spill
  // into its neighbour. memcpy makes no demand on the field's alignment.
  static void WriteSetting(FilterParams& params, const SettingField& field, int32_t value) {
    auto* bytes = reinterpret_cast<uint8_t*>(&params) + field.offset;
    if (field.width == 2) {
      const int16_t v = static_cast<int16_t>(value);
      std::memcpy(bytes, &v, 2);
    } else {
      std::memcpy(bytes, &value, 4);
    }
  }

  // Assignments are applied in order, so the last one wins when a setting is given twice.
  void WriteSettings() {
    auto* params = static_cast<FilterParams*>(record_.paramsHandle->data);
    for (const SettingAssignment& s : options_.settings) WriteSetting(*params, *s.field, s.value);
  }

  bool AnyRequest() const {
    return !HostRectIsEmpty(record_.inputRect) || !HostRectIsEmpty(record_.outputRect) ||
           !HostRectIsEmpty(record_.maskRect);
  }

  // Bottom and right are exclusive: in an image of 100 rows a bottom of 100 passes and 101 is
  // refused. An empty rectangle passes whatever its coordinates, as nothing is copied for it.
  bool CheckRequest(const char* what, const HostRect& r) {
    if (HostRectIsEmpty(r)) return true;
    if (r.top >= 0 && r.left >= 0 && r.bottom <= source_.height && r.right <= source_.width) return true;
    outcome_.failure = std::string("the module asked for ") + what + " rectangle " + RectText(r) +
                       " outside the image (" + std::to_string(source_.height) + " rows, " +
                       std::to_string(source_.width) + " columns)";
    return false;
  }

  // The last plane is inclusive, unlike the edges of a rectangle: with three planes 0..2 is valid
  // and 0..3 is not.
  bool CheckPlanes(const char* what, int16_t first, int16_t last) {
    if (first >= 0 && first <= last && last < source_.planes) return true;
    outcome_.failure = std::string("the module asked for ") + what + " planes " + std::to_string(first) + ".." +
                       std::to_string(last) + " of an image with " + std::to_string(source_.planes);
    return false;
  }

  // Copies planes first..last of rect from the source into a fresh buffer; returns its stride.
  int32_t CopyFromSource(const HostRect& r, int16_t first, int16_t last, GuardedBuffer& buffer, uint8_t*& data) {
    // The buffer is packed, without padding between rows: planes 1..2 of a rectangle 10 wide give
    // 2 planes and a stride of 20.
    const int32_t planes = last - first + 1;
    const int32_t stride = HostRectWidth(r) * planes;
    data = buffer.Reset(static_cast<size_t>(stride) * HostRectHeight(r));
    // After CheckPlanes a range as long as the plane count can only start at plane 0, so whole
    // rows can be copied at once.
    const bool wholePixels = planes == source_.planes;
    for (int32_t y = r.top; y < r.bottom; ++y) {
      uint8_t* dst = data + static_cast<size_t>(stride) * (y - r.top);
      if (wholePixels) {
        std::memcpy(dst, source_.At(r.left, y), static_cast<size_t>(stride));
        continue;
      }
      for (int32_t x = r.left; x < r.right; ++x, dst += planes) std::memcpy(dst, source_.At(x, y) + first, planes);
    }
    return stride;
  }

  // Answers the requests the module left in the record. All rectangles are checked before any
  // copy, since the copies index the images without checks of their own.
  bool Deliver() {
    if (!CheckRequest("input", record_.inputRect) || !CheckRequest("output", record_.outputRect) ||
        !CheckRequest("mask", record_.maskRect)) {
      return false;
    }
    // Cleared on every round, so a request that is now empty does not leave the module with a
    // pointer and stride from the previous chunk.
    record_.inputData = nullptr;
    record_.inputStride = 0;
    record_.outputData = nullptr;
    record_.outputStride = 0;
    record_.maskData = nullptr;
    record_.maskStride = 0;
    if (!HostRectIsEmpty(record_.inputRect)) {
      if (!CheckPlanes("input", record_.inputFirstPlane, record_.inputLastPlane)) return false;
      record_.inputStride =
          CopyFromSource(record_.inputRect, record_.inputFirstPlane, record_.inputLastPlane, input_, record_.inputData);
    }
    if (!HostRectIsEmpty(record_.outputRect)) {
      if (!CheckPlanes("output", record_.outputFirstPlane, record_.outputLastPlane)) return false;
      // Output starts as the source: what the module leaves alone stays as it was.
      record_.outputStride = CopyFromSource(record_.outputRect, record_.outputFirstPlane, record_.outputLastPlane,
                                            output_, record_.outputData);
      // Remembered because the module puts its next request into the same record during the
      // continue call; by the time TakeBackOutput runs, the record no longer describes this
      // buffer.
      deliveredOutput_ = record_.outputRect;
      deliveredFirst_ = record_.outputFirstPlane;
      deliveredLast_ = record_.outputLastPlane;
    } else {
      // Without this a round with no output request would merge the previous chunk's rectangle
      // again.
      deliveredOutput_ = HostRect{0, 0, 0, 0};
    }
    if (!HostRectIsEmpty(record_.maskRect)) {
      const HostRect& r = record_.maskRect;
      // The mask has one byte per pixel, so its stride is simply the width.
      const int32_t stride = HostRectWidth(r);
      record_.maskStride = stride;
      record_.maskData = mask_buffer_.Reset(static_cast<size_t>(stride) * HostRectHeight(r));
      for (int32_t y = r.top; y < r.bottom; ++y) {
        uint8_t* dst = record_.maskData + static_cast<size_t>(stride) * (y - r.top);
        // Without a selection everything counts as selected.
        if (mask_) {
          std::memcpy(dst, mask_->At(r.left, y), stride);
        } else {
          std::memset(dst, 255, stride);
        }
      }
    }
    return true;
  }

  bool CheckGuards() {
    if (input_.GuardsIntact() && output_.GuardsIntact() && mask_buffer_.GuardsIntact()) return true;
    outcome_.failure = "the module wrote outside a buffer the host delivered";
    return false;
  }

  // Merges the chunk just written into the result, using the rectangle and planes saved by
  // Deliver. Only the delivered planes are touched.
  void TakeBackOutput() {
    const HostRect& r = deliveredOutput_;
    if (HostRectIsEmpty(r)) return;
    const int32_t planes = deliveredLast_ - deliveredFirst_ + 1;
    // Read after the module has run: a module that clears autoSelection gets its output copied
    // unmasked.
    const bool masked = record_.autoSelection && mask_;
    const uint8_t* src = output_.Data();
    const size_t rowBytes = static_cast<size_t>(HostRectWidth(r)) * planes;
    for (int32_t y = r.top; y < r.bottom; ++y) {
      if (!masked && planes == result_.planes) {
        std::memcpy(result_.At(r.left, y), src, rowBytes);
        src += rowBytes;
        continue;
      }
      for (int32_t x = r.left; x < r.right; ++x, src += planes) {
        // The selection is a hard cut: a mask value of 127 keeps the old pixel, 128 takes the new
        // one. The loop header still moves src past a skipped pixel, which keeps both sides in
        // step.
        if (masked && *mask_->At(x, y) < 128) continue;
        std::memcpy(result_.At(x, y) + deliveredFirst_, src, planes);
      }
    }
  }

  FilterEntryPoint entry_;
  const Image& source_;
  const Image* mask_;
  const RunOptions& options_;
  Image& result_;
  HostFilterRecord record_{};
  void* platformData_[1] = {nullptr};
  // Each call gets the address of this same word, so whatever the module stores there survives to
  // the next call.
  int32_t dataWord_ = 0;
  bool started_ = false;
  GuardedBuffer input_, output_, mask_buffer_;
  HostRect deliveredOutput_{0, 0, 0, 0};
  int16_t deliveredFirst_ = 0;
  int16_t deliveredLast_ = 0;
  RunOutcome outcome_;
  std::unique_ptr<HostPreview> preview_;
  PreviewRefreshLog refreshes_;
};

}  // namespace

void InstallStopOnCtrlC() { SetConsoleCtrlHandler(RequestStop, TRUE); }

bool StopRequested() { return g_stopRequested.load(); }

// Acts only if the variable names exactly this phase, and goes through RequestStop, so a test
// takes the same path as a real Ctrl+C.
void StopIfTestAsks(const char* phase) {
  const char* at = std::getenv("RELIEVO_HOST_TEST_STOP");
  if (at && std::strcmp(at, phase) == 0) RequestStop(CTRL_C_EVENT);
}

// The session lives only for this call: its destructor frees the parameters and menu and clears
// the globals once the outcome has been returned, so runs can follow one another but not overlap.
RunOutcome RunFilter(const FilterModule& module, const Image& source, const Image* mask, const RunOptions& options,
                     Image& result) {
  HostSession session(module, source, mask, options, result);
  return session.Run();
}
