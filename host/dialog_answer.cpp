/*
 * Answers dialogs on the thread that created the DialogAnswerer. An activation hook notes each new
 * dialog, and a timer, run by the message loop, later logs it and presses a button. A dialog moves
 * from waiting to answered to cancelled, and is ended by force if it still stays open. The hook
 * and timer callbacks get no context argument, so they share one global state that the constructor
 * creates and the destructor removes.
 */
#include "host/dialog_answer.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>

#include "host/text_convert.h"

namespace {

constexpr int kErrorTextItem = 132;          // the text item of the module's error box
constexpr int kMessageBoxTextItem = 0xFFFF;  // the text item of a system message box
constexpr UINT kTickMs = 50;
// A dialog that is still open this long after its answer is cancelled, and then ended.
constexpr DWORD kCancelAfterMs = 2000;
// Counted from the answer as well, not from the cancel.
constexpr DWORD kEndAfterMs = 4000;

// answeredAt means nothing until stage is 1.
struct TrackedDialog {
  HWND dialog;
  DWORD answeredAt;
  int stage;  // 0 waiting, 1 answered, 2 cancelled
};

struct AnswerState {
  HHOOK hook = nullptr;
  UINT_PTR timer = 0;
  int settingsButton = IDOK;
  std::function<void(HWND)> beforeAnswer;
  std::vector<AnsweredDialog>* log = nullptr;
  std::vector<TrackedDialog> tracked;
};

// Set while an installed answerer lives; both callbacks do nothing of their own when it is null.
AnswerState* g_state = nullptr;

// #32770 is the system's class for dialogs, message boxes included.
bool IsDialogClass(HWND window) {
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  return std::wcscmp(name, L"#32770") == 0;
}

std::string TextOf(HWND window) {
  const int length = GetWindowTextLengthW(window);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  GetWindowTextW(window, text.data(), length + 1);
  // The reported length may exceed the real text, so the string is cut at its terminator.
  text.resize(std::wcslen(text.c_str()));
  return Utf8FromWide(text);
}

// Posted, not sent, so the dialog handles it after the timer callback has returned and after
// whatever beforeAnswer posted.
void Press(HWND dialog, int button) {
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, button)));
}

void Answer(AnswerState& state, HWND dialog) {
  // A notice has a text item and no Cancel button; a settings dialog may use id 132 too.
  HWND textItem = GetDlgItem(dialog, IDCANCEL) ? nullptr : GetDlgItem(dialog, kErrorTextItem);
  if (!textItem) textItem = GetDlgItem(dialog, kMessageBoxTextItem);
  int button = textItem ? IDOK : state.settingsButton;
  // Falls back to the other button when the wanted one is absent: IDCANCEL on a dialog with only
  // OK presses OK. If neither exists, the first choice is still posted.
  if (!GetDlgItem(dialog, button)) {
    const int other = button == IDOK ? IDCANCEL : IDOK;
    if (GetDlgItem(dialog, other)) button = other;
  }
  if (state.log) state.log->push_back({TextOf(dialog), textItem ? TextOf(textItem) : std::string(), button});
  if (!textItem && state.beforeAnswer) state.beforeAnswer(dialog);
  Press(dialog, button);
}

void CALLBACK AnswerTick(HWND, UINT, UINT_PTR, DWORD) {
  AnswerState* state = g_state;
  if (!state) return;
  // Elapsed times are unsigned differences, so they stay right when the tick count wraps to 0.
  const DWORD now = GetTickCount();
  for (TrackedDialog& t : state->tracked) {
    if (!IsWindow(t.dialog)) continue;
    // A dialog that a nested one disables waits for the nested one to close.
    if (t.stage == 0 && IsWindowEnabled(t.dialog)) {
      Answer(*state, t.dialog);
      t.stage = 1;
      t.answeredAt = now;
    } else if (t.stage == 1 && now - t.answeredAt > kCancelAfterMs && IsWindowEnabled(t.dialog)) {
      Press(t.dialog, IDCANCEL);
      t.stage = 2;
    } else if (t.stage == 2 && now - t.answeredAt > kEndAfterMs && IsWindowEnabled(t.dialog)) {
      // The stage stays at 2, so this is repeated each tick until the window is gone.
      EndDialog(t.dialog, IDCANCEL);
    }
  }
  state->tracked.erase(std::remove_if(state->tracked.begin(), state->tracked.end(),
                                      [](const TrackedDialog& t) { return !IsWindow(t.dialog); }),
                       state->tracked.end());
  // Nothing left to watch; WatchActivation starts a new timer with the next dialog.
  if (state->tracked.empty() && state->timer) {
    KillTimer(nullptr, state->timer);
    state->timer = 0;
  }
}

LRESULT CALLBACK WatchActivation(int code, WPARAM wParam, LPARAM lParam) {
  AnswerState* state = g_state;
  if (state && code == HCBT_ACTIVATE) {
    HWND window = reinterpret_cast<HWND>(wParam);
    // A dialog is activated again when a nested one closes; without this test it would be tracked
    // and answered twice.
    const bool known = std::any_of(state->tracked.begin(), state->tracked.end(),
                                   [window](const TrackedDialog& t) { return t.dialog == window; });
    if (!known && IsDialogClass(window)) {
      state->tracked.push_back({window, 0, 0});
      // Answered from the dialog's own message loop once it has finished opening.
      if (!state->timer) state->timer = SetTimer(nullptr, 0, kTickMs, AnswerTick);
    }
  }
  return CallNextHookEx(state ? state->hook : nullptr, code, wParam, lParam);
}

}  // namespace

DialogAnswerer::DialogAnswerer(int settingsButton, std::vector<AnsweredDialog>* log,
                               std::function<void(HWND)> beforeAnswer) {
  // A second answerer leaves installed_ false, so its destructor does not tear down the first
  // one's state.
  if (g_state) return;
  g_state = new AnswerState;
  g_state->settingsButton = settingsButton;
  g_state->beforeAnswer = std::move(beforeAnswer);
  g_state->log = log;
  g_state->hook = SetWindowsHookExW(WH_CBT, WatchActivation, nullptr, GetCurrentThreadId());
  installed_ = true;
}

DialogAnswerer::~DialogAnswerer() {
  if (!installed_) return;
  // The hook and timer go before the state they read is deleted.
  if (g_state->hook) UnhookWindowsHookEx(g_state->hook);
  if (g_state->timer) KillTimer(nullptr, g_state->timer);
  delete g_state;
  g_state = nullptr;
}
