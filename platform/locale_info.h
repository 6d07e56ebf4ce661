// The user's number format: list separator, decimal separator, negative sign, leading zero.
#pragma once

enum LocaleItem { kLocaleListSeparator, kLocaleDecimalSeparator, kLocaleNegativeSign, kLocaleLeadingZero };

// Reads item of the user's default locale into out; returns the characters written with
// the terminator (the platform's GetLocaleInfo result), 0 on failure or when it does not fit.
int ReadLocaleItem(LocaleItem item, char* out, int capacity);
