// Runs a libFuzzer-style target without libFuzzer: files given on the command line are
// fed as they are; a number N feeds N seeded random inputs (sizes 0..4096).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
  long iterations = 1000;
  for (int i = 1; i < argc; ++i) {
    char* end = nullptr;
    long n = std::strtol(argv[i], &end, 10);
    if (end && *end == 0) {
      iterations = n;
      continue;
    }
    FILE* f = std::fopen(argv[i], "rb");
    if (!f) continue;
    std::vector<uint8_t> buf;
    int c;
    while ((c = std::fgetc(f)) != EOF) buf.push_back(static_cast<uint8_t>(c));
    std::fclose(f);
    LLVMFuzzerTestOneInput(buf.data(), buf.size());
  }
  uint32_t state = 12345;
  auto next = [&state]() {
    state = state * 1103515245u + 12345u;
    return state >> 8;
  };
  std::vector<uint8_t> buf;
  for (long it = 0; it < iterations; ++it) {
    size_t size = next() % 4097;
    buf.resize(size);
    for (auto& b : buf) b = static_cast<uint8_t>(next());
    LLVMFuzzerTestOneInput(buf.data(), buf.size());
  }
  std::printf("%ld inputs run\n", iterations);
  return 0;
}
