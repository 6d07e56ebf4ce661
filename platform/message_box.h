// Modal message boxes, the warning beep and the debugger line: the one way the module
// speaks to the user outside its dialogs. Every modal box goes through ShowMessageBox so
// that tests answer it and read its texts.
#pragma once

#include <cstdint>

// Styles and answers, with the platform's values.
enum : uint32_t {
  kBoxOk = 0x0,
  kBoxOkCancel = 0x1,
  kBoxAbortRetryIgnore = 0x2,
  kBoxYesNoCancel = 0x3,
  kBoxYesNo = 0x4,
  kBoxRetryCancel = 0x5,
  kBoxIconHand = 0x10,
  kBoxIconExclamation = 0x30,
  kBoxSystemModal = 0x1000,
  kBoxTaskModal = 0x2000,
};
enum : int {
  kAnswerOk = 1,
  kAnswerCancel = 2,
  kAnswerAbort = 3,
  kAnswerRetry = 4,
  kAnswerIgnore = 5,
  kAnswerYes = 6,
  kAnswerNo = 7
};

// A box with no owner. Answered by the responder when one is set; in unattended runs
// (RELIEVO_UNATTENDED in the environment) answered with the default button at once, its
// texts written to standard error and appended to the file RELIEVO_MESSAGE_LOG names.
int ShowMessageBox(const char* text, const char* caption, uint32_t style);
// The answer a box of this style gives when its default button is pressed.
int DefaultMessageBoxAnswer(uint32_t style);

void SoundMessageBeep(uint32_t type);
void WriteDebuggerLine(const char* text);
