// Whether the units have read the locale's number format, shared by the units' file and
// their test hooks.
#pragma once

extern int g_unitLocaleRead;
