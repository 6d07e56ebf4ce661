// Test-only hooks of message_box.h.
#pragma once

#include "platform/message_box.h"

// Tests: the responder sees every box and gives its answer; null restores the default.
typedef int (*MessageBoxResponder)(const char* text, const char* caption, uint32_t style, void* user);
void SetMessageBoxResponder(MessageBoxResponder responder, void* user);
