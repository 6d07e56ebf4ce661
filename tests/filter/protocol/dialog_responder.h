// Answers the filter's modal dialogs for a test and keeps what they showed. Natively it
// sets the seams' answers. On Windows a hook on the thread presses the button as soon as a
// dialog has handled WM_INITDIALOG, so its modal loop ends before it ever shows the dialog
// (Wine without a window manager waits two seconds to hide a shown window); a thread timer,
// dispatched by the modal loops, answers any dialog the hook missed, so no test can hang.
// Only one responder may live at a time.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "filter/protocol/filter_error.h"
#include "filter/protocol/settings_seam.h"
#include "resources/filter_ids.h"

#if defined(_WIN32)
#include <windows.h>

#include <set>
#endif

namespace fake_host {

class DialogResponder {
 public:
  enum ErrorAnswer { kPressOk, kPressCancel, kClose };

  // settingsAnswer is the end code of every settings dialog (1 OK, 2 Cancel). On Windows
  // resources names the module whose texts the error dialogs show.
  explicit DialogResponder(int32_t settingsAnswer = 1, ModuleHandle resources = nullptr)
      : settingsAnswer_(settingsAnswer) {
    Instance() = this;
#if defined(_WIN32)
    resources_ = resources ? resources : FilterResourceModule();
    hook_ = SetWindowsHookExA(WH_CALLWNDPROCRET, &AfterMessage, nullptr, GetCurrentThreadId());
    timer_ = SetTimer(nullptr, 0, 50, &Tick);
#else
    (void)resources;
    ResetSettingsDialogSeam();
    SetSettingsDialogAnswer(settingsAnswer);
    ClearShownFilterErrors();
#endif
  }

  ~DialogResponder() {
#if defined(_WIN32)
    KillTimer(nullptr, timer_);
    if (hook_) UnhookWindowsHookEx(hook_);
#else
    ResetSettingsDialogSeam();
    ClearShownFilterErrors();
#endif
    Instance() = nullptr;
  }

  DialogResponder(const DialogResponder&) = delete;
  DialogResponder& operator=(const DialogResponder&) = delete;

  void SetSettingsAnswer(int32_t answer) {
    settingsAnswer_ = answer;
#if !defined(_WIN32)
    SetSettingsDialogAnswer(answer);
#endif
  }
  void SetErrorAnswer(ErrorAnswer answer) { errorAnswer_ = answer; }

  // The text ids of the error dialogs shown so far, in order.
  std::vector<int32_t> ErrorIds() const {
#if defined(_WIN32)
    std::vector<int32_t> ids;
    for (const std::string& text : errorTexts_) ids.push_back(IdOfText(text));
    return ids;
#else
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < ShownFilterErrorCount(); ++i) ids.push_back(ShownFilterError(i));
    return ids;
#endif
  }

  int32_t SettingsDialogCount() const {
#if defined(_WIN32)
    return settingsDialogs_;
#else
    return SettingsDialogCallCount();
#endif
  }

  // The window that owned the last settings dialog (natively: the parent it was given).
  void* LastSettingsParent() const {
#if defined(_WIN32)
    return lastOwner_;
#else
    return LastSettingsDialogCall().parent;
#endif
  }

#if defined(_WIN32)
  const std::vector<std::string>& ErrorTexts() const { return errorTexts_; }
  HWND LastErrorOwner() const { return lastErrorOwner_; }

  // A hidden top-level window to parent dialogs by.
  static HWND ParentWindow() {
    static HWND window = CreateWindowExA(0, "STATIC", "relievo test parent", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                         GetModuleHandleA(nullptr), nullptr);
    return window;
  }
#else
  static void* ParentWindow() {
    static int window;
    return &window;
  }
#endif

 private:
  static DialogResponder*& Instance() {
    static DialogResponder* instance = nullptr;
    return instance;
  }

  int32_t settingsAnswer_;
  ErrorAnswer errorAnswer_ = kPressOk;

#if defined(_WIN32)
  int32_t IdOfText(const std::string& text) const {
    char loaded[kFilterErrorTextSize];
    for (int32_t id = IDS_IMAGE_TOO_WIDE; id <= IDS_NO_SETTINGS_DIALOG; ++id)
      if (id != IDS_ERROR_FALLBACK && LoadStringA(resources_, static_cast<UINT>(id), loaded, sizeof loaded) > 0 &&
          text == loaded)
        return id;
    // A fallback text: the number it names.
    size_t digits = text.find_first_of("0123456789");
    return digits == std::string::npos ? -1 : std::atoi(text.c_str() + digits);
  }

  void Answer(HWND window) {
    char cls[16] = {};
    GetClassNameA(window, cls, sizeof cls);
    if (std::string(cls) != "#32770" || answered_.count(window)) return;
    answered_.insert(window);
    const bool isError = GetDlgItem(window, IDC_ERROR_TEXT) && !GetDlgItem(window, IDCANCEL);
    if (isError) {
      char text[256] = {};
      GetDlgItemTextA(window, IDC_ERROR_TEXT, text, sizeof text);
      errorTexts_.push_back(text);
      lastErrorOwner_ = GetWindow(window, GW_OWNER);
      if (errorAnswer_ == kClose)
        PostMessageA(window, WM_CLOSE, 0, 0);
      else
        PostMessageA(window, WM_COMMAND, MAKEWPARAM(errorAnswer_ == kPressOk ? IDOK : IDCANCEL, BN_CLICKED), 0);
    } else {
      ++settingsDialogs_;
      lastOwner_ = GetWindow(window, GW_OWNER);
      PostMessageA(window, WM_COMMAND, MAKEWPARAM(settingsAnswer_, BN_CLICKED), 0);
    }
  }

  static LRESULT CALLBACK AfterMessage(int code, WPARAM wParam, LPARAM lParam) {
    DialogResponder* self = Instance();
    const auto* m = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (self && code == HC_ACTION && m->message == WM_INITDIALOG) self->Answer(m->hwnd);
    return CallNextHookEx(self ? self->hook_ : nullptr, code, wParam, lParam);
  }

  static BOOL CALLBACK Visit(HWND window, LPARAM) {
    if (DialogResponder* self = Instance()) self->Answer(window);
    return TRUE;
  }

  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    DialogResponder* self = Instance();
    if (!self) return;
    // Forget dialogs that are gone, so that a reused handle is answered again.
    for (auto it = self->answered_.begin(); it != self->answered_.end();)
      it = IsWindow(*it) ? std::next(it) : self->answered_.erase(it);
    EnumThreadWindows(GetCurrentThreadId(), &Visit, 0);
  }

  ModuleHandle resources_ = nullptr;
  HHOOK hook_ = nullptr;
  UINT_PTR timer_ = 0;
  std::set<HWND> answered_;
  std::vector<std::string> errorTexts_;
  int32_t settingsDialogs_ = 0;
  HWND lastOwner_ = nullptr;
  HWND lastErrorOwner_ = nullptr;
#endif
};

}  // namespace fake_host
