// Runs a libFuzzer-style target without libFuzzer. Files given on the command line are fed as
// they are, then N inputs made from a fixed seed: mutations of those files (bit flips, byte
// and chunk insertions, deletions, splices of two files), and random bytes (sizes 0..4096)
// when no file is given or for one run in eight.
//   TARGET [FILE...] [N]                      N runs (default 1000)
//   TARGET [FILE...] --runs N --seconds S --seed X
// --seconds stops after S seconds (with no --runs, only then); --seed chooses another sequence.
// An input that ends the process (a sanitizer report or an abort) is saved as
// crash-TARGET-RUN in the current folder, to be replayed as a file.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

namespace {

constexpr size_t kRandomSize = 4096;

class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed * 2654435761u + 1) {
    if (state_ == 0) state_ = 1;
  }
  uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return static_cast<uint32_t>(state_ >> 16);
  }
  size_t Below(size_t n) { return n ? Next() % n : 0; }

 private:
  uint64_t state_;
};

// The input being run, kept where the death handlers can reach it.
const std::vector<uint8_t>* g_current = nullptr;
char g_crashPath[256];

void SaveCurrent() {
  static volatile sig_atomic_t saved = 0;
  if (saved || !g_current || !g_crashPath[0]) return;
  saved = 1;
  const int fd = open(g_crashPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;
  size_t done = 0;
  while (done < g_current->size()) {
    const ssize_t n = write(fd, g_current->data() + done, g_current->size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  close(fd);
  const char note[] = "fuzz_driver: the input is saved as ";
  (void)!write(2, note, sizeof note - 1);
  (void)!write(2, g_crashPath, std::strlen(g_crashPath));
  (void)!write(2, "\n", 1);
}

void OnSignal(int number) {
  SaveCurrent();
  std::signal(number, SIG_DFL);
  std::raise(number);
}

// run < 0: a file of the command line, which needs no copy.
void Run(const std::vector<uint8_t>& input, const char* target, long run) {
  g_current = &input;
  g_crashPath[0] = 0;
  if (run >= 0) std::snprintf(g_crashPath, sizeof g_crashPath, "crash-%s-%ld", target, run);
  LLVMFuzzerTestOneInput(input.data(), input.size());
  g_current = nullptr;
}

// One change to input, drawing on the other inputs for chunks and splices.
void Mutate(std::vector<uint8_t>& input, const std::vector<std::vector<uint8_t>>& corpus, Random& random,
            size_t limit) {
  const std::vector<uint8_t>& other = corpus[random.Below(corpus.size())];
  switch (random.Below(input.empty() ? 3 : 7)) {
    case 0: {  // a chunk of another input (or of this one) inserted
      const std::vector<uint8_t>& from = random.Below(2) ? other : input;
      if (from.empty()) break;
      const size_t start = random.Below(from.size());
      const size_t length = 1 + random.Below(std::min<size_t>(from.size() - start, 64));
      const std::vector<uint8_t> chunk(from.begin() + start, from.begin() + start + length);
      input.insert(input.begin() + random.Below(input.size() + 1), chunk.begin(), chunk.end());
      break;
    }
    case 1:  // a byte inserted, sometimes several copies of it
      input.insert(input.begin() + random.Below(input.size() + 1), random.Below(4) ? 1 : 1 + random.Below(16),
                   static_cast<uint8_t>(random.Next()));
      break;
    case 2: {  // a splice: this input's head, the other's tail
      const size_t head = random.Below(input.size() + 1);
      const size_t tail = random.Below(other.size() + 1);
      input.resize(head);
      input.insert(input.end(), other.begin() + tail, other.end());
      break;
    }
    case 3:
    case 4:  // a bit flipped
      input[random.Below(input.size())] ^= static_cast<uint8_t>(1u << random.Below(8));
      break;
    case 5:  // a byte set
      input[random.Below(input.size())] = static_cast<uint8_t>(random.Next());
      break;
    default: {  // bytes deleted
      const size_t start = random.Below(input.size());
      const size_t length = 1 + random.Below(std::min<size_t>(input.size() - start, 16));
      input.erase(input.begin() + start, input.begin() + start + length);
      break;
    }
  }
  if (input.size() > limit) input.resize(limit);
}

bool ReadFile(const char* path, std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  int c;
  while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
  std::fclose(f);
  return true;
}

bool Number(const char* text, long& value) {
  char* end = nullptr;
  value = std::strtol(text, &end, 10);
  return end != text && *end == 0 && value >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string target = argv[0];
  target = target.substr(target.find_last_of('/') + 1);
  long runs = -1, seconds = -1, seed = 0;
  std::vector<std::vector<uint8_t>> corpus;
  for (int i = 1; i < argc; ++i) {
    long* option = std::strcmp(argv[i], "--runs") == 0      ? &runs
                   : std::strcmp(argv[i], "--seconds") == 0 ? &seconds
                   : std::strcmp(argv[i], "--seed") == 0    ? &seed
                                                            : nullptr;
    if (option) {
      if (i + 1 >= argc || !Number(argv[i + 1], *option)) {
        std::fprintf(stderr, "fuzz_driver: %s needs a number\n", argv[i]);
        return 2;
      }
      ++i;
      continue;
    }
    long n = 0;
    if (Number(argv[i], n)) {
      runs = n;
      continue;
    }
    std::vector<uint8_t> bytes;
    if (!ReadFile(argv[i], bytes)) {
      std::fprintf(stderr, "fuzz_driver: cannot read %s\n", argv[i]);
      return 2;
    }
    corpus.push_back(bytes);
  }
  if (runs < 0) runs = seconds < 0 ? 1000 : -1;

  // The sanitizers report faults themselves and call back; their signal handlers stay theirs.
  if (__sanitizer_set_death_callback) {
    __sanitizer_set_death_callback(SaveCurrent);
    std::signal(SIGABRT, OnSignal);
  } else {
    for (int s : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) std::signal(s, OnSignal);
  }

  for (const auto& file : corpus) Run(file, target.c_str(), -1);

  size_t limit = kRandomSize;
  for (const auto& input : corpus) limit = std::max(limit, input.size() * 2);
  Random random(static_cast<uint64_t>(seed));
  const auto start = std::chrono::steady_clock::now();
  long run = 0, mutated = 0;
  std::vector<uint8_t> input;
  for (; runs < 0 || run < runs; ++run) {
    if (seconds >= 0 && (run & 63) == 0 && std::chrono::steady_clock::now() - start >= std::chrono::seconds(seconds))
      break;
    if (corpus.empty() || random.Below(8) == 0) {
      input.resize(random.Below(kRandomSize + 1));
      for (auto& b : input) b = static_cast<uint8_t>(random.Next());
    } else {
      input = corpus[random.Below(corpus.size())];
      for (size_t n = 1 + random.Below(4); n > 0; --n) Mutate(input, corpus, random, limit);
      ++mutated;
    }
    Run(input, target.c_str(), run);
  }
  std::printf("%zu files and %ld inputs run (%ld mutated)\n", corpus.size(), run, mutated);
  return 0;
}
