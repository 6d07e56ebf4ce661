// Formats of the string table are data: before one is handed to the formatter its
// conversions are checked against what the caller passes, so a mis-edited text cannot
// read arguments that are not there.
#pragma once

// 1 when format's conversions are, in order, those of kinds: 's' a string, 'd' an integer
// (%d %i %u %x %X %c, with flags, width and an l or h size). "%%" is plain text.
int FormatHasConversions(const char* format, const char* kinds);

// snprintf of format into out (capacity bytes, always terminated), or of fallback when
// format does not match kinds. Returns the length written.
int FormatChecked(char* out, int capacity, const char* format, const char* fallback, const char* kinds, ...);
