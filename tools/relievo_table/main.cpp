// relievo-table: the colour-table commands as a program of their own.
//   relievo-table table TABLEFILE IN OUT [options]   runs the row processor over an image
//   relievo-table make-table DESCRIPTION OUT          writes a table file
#include <cstdio>
#include <string>
#include <vector>

#include "tools/relievo_table/table_commands.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 1 ? 2 : 1), argv + argc);
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "table") return RunTableCommand(args);
  if (command == "make-table") return RunMakeTableCommand(args);
  std::fprintf(stderr, "usage: relievo-table table|make-table ...\n");
  return kToolUsage;
}
