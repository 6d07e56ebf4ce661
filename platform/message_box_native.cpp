#include "platform/message_box.h"
#include "platform/message_box_testing.h"

#include <cstdio>

namespace {
MessageBoxResponder g_responder = nullptr;
void* g_responderUser = nullptr;
}  // namespace

// No screen here: a box is answered with its default button and noted on standard error.
int ShowMessageBox(const char* text, const char* caption, uint32_t style) {
  if (g_responder) return g_responder(text, caption, style, g_responderUser);
  std::fprintf(stderr, "relievo: message box [%s] %s\n", caption ? caption : "", text ? text : "");
  return DefaultMessageBoxAnswer(style);
}

void SoundMessageBeep(uint32_t type) { (void)type; }

void WriteDebuggerLine(const char* text) { std::fprintf(stderr, "relievo: %s\n", text ? text : ""); }

void SetMessageBoxResponder(MessageBoxResponder responder, void* user) {
  g_responder = responder;
  g_responderUser = user;
}
