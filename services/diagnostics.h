// Internal failures: ReportDiagnostic shows a system-modal box whose caption carries the
// code, the source file's base name and the line; it stops nothing.
#pragma once

enum DiagnosticCode {
  kDiagnosticNoMemory = 1000,  // a memory block could not be allocated
  kDiagnosticNoLock = 1001,    // a memory block could not be locked
  kDiagnosticNoResize = 1002,  // a memory block could not be resized
  kDiagnosticBadUnit = 5002,   // a unit code outside 0..22
};

int ReportDiagnostic(int code, const char* sourceFile, int line, const char* text, int fatal);
void LoadDiagnosticStrings();

// The base name that ReportDiagnostic puts in its caption: directories dropped, cut at the
// first '.', at most 15 characters, folded like the install paths.
void DiagnosticSourceName(const char* sourceFile, char* out, int capacity);
