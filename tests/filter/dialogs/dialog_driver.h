// Plays the user of the module's modal dialogs under Wine. Each dialog that opens on this
// thread runs the next step given, inside the hook that sees its WM_INITDIALOG: a dialog
// whose step pressed OK or Cancel ends before it is ever shown (Wine without a window
// manager waits seconds for every shown window that goes away). Nested dialogs (the
// preset name, the delete question) open inside the step that pressed their button and
// take the steps after it. Steps that need timers or posted messages pump the queue
// themselves. A dialog that no step expected is cancelled, so nothing ever waits.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "controls/slider.h"

namespace dialog_driver {

class DialogDriver {
 public:
  using Step = std::function<void(HWND dialog)>;

  // Only one may live at a time: each would play every dialog.
  DialogDriver() {
    EXPECT_EQ(Current(), nullptr) << "a second dialog driver";
    Current() = this;
    hook_ = SetWindowsHookExA(WH_CALLWNDPROCRET, &AfterMessage, nullptr, GetCurrentThreadId());
  }
  ~DialogDriver() {
    if (hook_) UnhookWindowsHookEx(hook_);
    Current() = nullptr;
    EXPECT_EQ(next_, steps_.size()) << "steps that no dialog took";
  }
  DialogDriver(const DialogDriver&) = delete;
  DialogDriver& operator=(const DialogDriver&) = delete;

  DialogDriver& Then(Step step) {
    steps_.push_back(std::move(step));
    return *this;
  }
  int Opened() const { return opened_; }

 private:
  static DialogDriver*& Current() {
    static DialogDriver* current = nullptr;
    return current;
  }

  static LRESULT CALLBACK AfterMessage(int code, WPARAM wParam, LPARAM lParam) {
    DialogDriver* self = Current();
    const auto* m = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (self && code == HC_ACTION && m->message == WM_INITDIALOG) self->Run(m->hwnd);
    return CallNextHookEx(self ? self->hook_ : nullptr, code, wParam, lParam);
  }

  void Run(HWND dialog) {
    ++opened_;
    if (next_ >= steps_.size()) {
      char title[128] = {};
      GetWindowTextA(dialog, title, sizeof title);
      ADD_FAILURE() << "a dialog that no step expected: \"" << title << "\"";
      EndDialog(dialog, IDCANCEL);
      return;
    }
    const Step step = steps_[next_++];
    step(dialog);
    // A step that left its dialog open: it is cancelled from its modal loop.
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  }

  HHOOK hook_ = nullptr;
  std::vector<Step> steps_;
  size_t next_ = 0;
  int opened_ = 0;
};

// Runs the thread's messages until done() or until ms have passed; every message is shown
// to watch first. Returns done().
inline bool Pump(
    DWORD ms, const std::function<bool()>& done = [] { return false; },
    const std::function<void(const MSG&)>& watch = [](const MSG&) {}) {
  const DWORD start = GetTickCount();
  while (!done() && GetTickCount() - start < ms) {
    MSG m;
    if (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      watch(m);
      TranslateMessage(&m);
      DispatchMessageA(&m);
    } else {
      Sleep(5);
    }
  }
  return done();
}

inline void Click(HWND dialog, int id) {
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

inline void Key(HWND window, WPARAM key) {
  SendMessageA(window, WM_KEYDOWN, key, 1);
  SendMessageA(window, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
}

// Types a number into a slider's own number box and lets the key go.
inline void TypeIntoSlider(HWND dialog, int id, int value) {
  const SliderState* state = GetSliderState(GetDlgItem(dialog, id));
  ASSERT_NE(state, nullptr) << id;
  ASSERT_NE(state->numberBox, nullptr) << id;
  SetWindowTextA(state->numberBox, std::to_string(value).c_str());
  SendMessageA(state->numberBox, WM_KEYUP, '0', static_cast<LPARAM>(0xC0000001u));
}

// Picks entry index of a combo box as the user would: the selection, then its notice.
inline void ChooseEntry(HWND dialog, int id, int index) {
  HWND list = GetDlgItem(dialog, id);
  SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

inline std::vector<std::string> Entries(HWND dialog, int id) {
  std::vector<std::string> entries;
  const int n = static_cast<int>(SendDlgItemMessageA(dialog, id, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    char text[256] = {};
    SendDlgItemMessageA(dialog, id, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    entries.push_back(text);
  }
  return entries;
}

inline int IndexOf(HWND dialog, int id, const char* text) {
  return static_cast<int>(
      SendDlgItemMessageA(dialog, id, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text)));
}

inline std::string Selected(HWND dialog, int id) {
  const LRESULT i = SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0);
  if (i == CB_ERR) return "<none>";
  char text[256] = {};
  SendDlgItemMessageA(dialog, id, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
  return text;
}

inline std::string ItemText(HWND dialog, int id) {
  char text[256] = {};
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

}  // namespace dialog_driver
