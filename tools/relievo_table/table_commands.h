// The two colour-table commands: table runs the row processor over a PPM or CMYK PAM
// image, make-table writes a table file from a small text description.
#pragma once

#include <string>
#include <vector>

// Exit statuses.
enum ToolStatus : int {
  kToolOk = 0,
  kToolFailed = 1,       // the engine refused (its negative code is printed)
  kToolUsage = 2,        // bad arguments
  kToolBadInput = 3,     // an input file missing or not in its format
  kToolCannotWrite = 4,  // the output could not be written
};

int RunTableCommand(const std::vector<std::string>& args);
int RunMakeTableCommand(const std::vector<std::string>& args);
