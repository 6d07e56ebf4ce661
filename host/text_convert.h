// Text conversions of the host: it keeps UTF-8, the platform speaks UTF-16 and the ANSI code page.
#pragma once

#include <string>

std::wstring WideFromUtf8(const std::string& text);
std::string Utf8FromWide(const std::wstring& text);
// Command-line arguments arrive in the ANSI code page.
std::string Utf8FromAnsi(const char* text);
