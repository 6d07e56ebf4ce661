/*
 * Decides who answers a box: a set responder first, then the default button in unattended runs,
 * and only otherwise a real box on screen. The beep follows the same order and stays silent in the
 * first two cases.
 */
#include "platform/message_box.h"
#include "platform/message_box_testing.h"

#include <windows.h>

#include <cstdio>

namespace {
MessageBoxResponder g_responder = nullptr;
void* g_responderUser = nullptr;

// With no buffer the call returns the size needed, terminator included, so a variable set to an
// empty value counts too.
bool Unattended() { return GetEnvironmentVariableA("RELIEVO_UNATTENDED", nullptr, 0) > 0; }

void LogBox(const char* text, const char* caption, uint32_t style) {
  std::fprintf(stderr, "relievo: message box [%s] %s\n", caption ? caption : "", text ? text : "");
  char path[MAX_PATH];
  DWORD n = GetEnvironmentVariableA("RELIEVO_MESSAGE_LOG", path, sizeof path);
  // Zero means unset or empty; a result of sizeof path or more is the size needed, and path is not
  // usable.
  if (n == 0 || n >= sizeof path) return;
  HANDLE file = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  char line[1024];
  int len = std::snprintf(line, sizeof line, "0x%04lx|%s|%s\r\n", static_cast<unsigned long>(style),
                          caption ? caption : "", text ? text : "");
  // snprintf returns the uncut length, which may exceed what line holds.
  if (len > static_cast<int>(sizeof line) - 1) len = static_cast<int>(sizeof line) - 1;
  DWORD written = 0;
  if (len > 0) WriteFile(file, line, static_cast<DWORD>(len), &written, nullptr);
  CloseHandle(file);
}
}  // namespace

int ShowMessageBox(const char* text, const char* caption, uint32_t style) {
  if (g_responder) return g_responder(text, caption, style, g_responderUser);
  if (Unattended()) {
    LogBox(text, caption, style);
    return DefaultMessageBoxAnswer(style);
  }
  return MessageBoxA(nullptr, text, caption, style);
}

void SoundMessageBeep(uint32_t type) {
  if (!g_responder && !Unattended()) MessageBeep(type);
}

void WriteDebuggerLine(const char* text) { OutputDebugStringA(text); }

void SetMessageBoxResponder(MessageBoxResponder responder, void* user) {
  g_responder = responder;
  g_responderUser = user;
}
