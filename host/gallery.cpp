// Placeholder until the gallery command lands. argv[0] is the verb, then its arguments.
#include <cstdio>

int RunGalleryCommand(int argc, char** argv) {
  (void)argc;
  (void)argv;
  std::fprintf(stderr, "relievo-host: gallery: not available in this build\n");
  return 2;
}
