// Placeholder until the install command lands. argv[0] is the verb, then its arguments.
#include <cstdio>

int RunInstallCommand(int argc, char** argv) {
  (void)argc;
  (void)argv;
  std::fprintf(stderr, "relievo-host: install: not available in this build\n");
  return 2;
}
