// Answers the module's modal dialogs on the calling thread, the way a person at the host would,
// and keeps what they said.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct HWND__;  // HWND

struct AnsweredDialog {
  std::string title;
  std::string text;  // the notice text of an error or message box; empty for a settings dialog
  int button = 0;    // the command id that was pressed
};

// While one lives, every dialog that becomes active on this thread is answered shortly after it
// opens: notices (the module's error box, message boxes) with OK, any other dialog with
// settingsButton (IDOK or IDCANCEL). beforeAnswer, when set, is called with a settings dialog
// just before its answer is posted: what it posts, the dialog handles first. Only one may exist
// at a time.
class DialogAnswerer {
 public:
  DialogAnswerer(int settingsButton, std::vector<AnsweredDialog>* log,
                 std::function<void(HWND__*)> beforeAnswer = nullptr);
  ~DialogAnswerer();
  DialogAnswerer(const DialogAnswerer&) = delete;
  DialogAnswerer& operator=(const DialogAnswerer&) = delete;

 private:
  bool installed_ = false;
};
