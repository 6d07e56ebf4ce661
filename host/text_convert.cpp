/*
 * Converts strings between UTF-8, UTF-16 and the ANSI code page, with UTF-16 as the pivot. Each
 * conversion calls the Windows function twice, first to measure and then to fill. A failed
 * measurement gives an empty string, the same result as empty input.
 */
#include "host/text_convert.h"

#include <windows.h>

namespace {

std::wstring WideFrom(UINT codePage, const char* text, int length) {
  // The API reports a zero length as an error, so empty text returns early.
  if (length == 0) return std::wstring();
  // With an explicit length, no terminator is counted or written.
  const int n = MultiByteToWideChar(codePage, 0, text, length, nullptr, 0);
  if (n <= 0) return std::wstring();
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(codePage, 0, text, length, out.data(), n);
  return out;
}

}  // namespace

std::wstring WideFromUtf8(const std::string& text) {
  return WideFrom(CP_UTF8, text.data(), static_cast<int>(text.size()));
}

std::string Utf8FromWide(const std::wstring& text) {
  if (text.empty()) return std::string();
  const int length = static_cast<int>(text.size());
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return std::string();
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), length, out.data(), n, nullptr, nullptr);
  return out;
}

std::string Utf8FromAnsi(const char* text) {
  return Utf8FromWide(WideFrom(CP_ACP, text, static_cast<int>(std::char_traits<char>::length(text))));
}
