// The two colour-table commands of relievo-raster: table runs the row processor over a PPM or CMYK PAM
// image, make-table writes a table file from a small text description.
#pragma once

#include <string>
#include <vector>

// Exit statuses, as for relievo-raster copy.
enum ToolStatus : int {
  kToolOk = 0,
  kToolUsage = 2,    // bad arguments, unreadable inputs, an output that cannot be written
  kToolRefused = 3,  // the engine refused (its negative code is printed); OUT is left untouched
};

int RunTableCommand(const std::vector<std::string>& args);
int RunMakeTableCommand(const std::vector<std::string>& args);
