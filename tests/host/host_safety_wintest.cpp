// relievo-host as a person meets it: installs in awkward folders, several hosts sharing the
// presets file at once, a stop at any moment, and the words it uses for files it cannot take.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/host/host_process.h"

namespace {

using host_test::HostRun;
using host_test::RunHost;
using host_test::ScratchDir;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string ReadText(const std::string& path) {
  const std::vector<uint8_t> bytes = host_test::ReadFileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

// The files of a folder whose names hold part.
int CountFiles(const std::string& dir, const std::string& part) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((dir + "\\*").c_str(), &found);
  int n = 0;
  if (search == INVALID_HANDLE_VALUE) return 0;
  do n += Contains(found.cFileName, part);
  while (FindNextFileA(search, &found));
  FindClose(search);
  return n;
}

// Installs the module into dir for the test's life; the build's own install comes back after.
class InstallHere {
 public:
  explicit InstallHere(const std::string& dir) {
    const HostRun run = RunHost({"install", dir});
    EXPECT_EQ(run.status, 0u) << run.output;
  }
  ~InstallHere() { RunHost({"install", host_test::BuildDir() + "\\install"}); }
  InstallHere(const InstallHere&) = delete;
  InstallHere& operator=(const InstallHere&) = delete;
};

class HostSafety : public ::testing::Test {
 protected:
  void SetUp() override {
    in_ = dir_.File("in.ppm");
    mask_ = dir_.File("mask.pgm");
    out_ = dir_.File("out.ppm");
    host_test::WritePnmFile(in_, host_test::RandomImage(40, 30, 3, 11));
    Image mask(40, 30, 1, 0);
    for (int y = 8; y < 22; ++y)
      for (int x = 10; x < 30; ++x) *mask.At(x, y) = 255;
    host_test::WritePnmFile(mask_, mask);
  }
  std::vector<std::string> Relief(const std::string& out) { return {"run", "relief", in_, out, "--mask", mask_}; }

  ScratchDir dir_;
  std::string in_, mask_, out_;
};

// A folder whose name begins with a dot (common under a user's profile) is a folder like any
// other: the relative settings below it still resolve, and the dialog opens.
TEST_F(HostSafety, AnInstallBelowADottedFolderRunsWithItsDialog) {
  const std::string install = dir_.File(".apps\\relievo");
  InstallHere here(install);
  const HostRun run = RunHost({"run", "relief", in_, out_, "--mask", mask_, "--dialog", "ok"});
  EXPECT_EQ(run.status, 0u) << run.output;
  EXPECT_TRUE(Exists(out_)) << run.output;
  EXPECT_TRUE(Contains(ReadText(install + "\\presets\\presets.ini"), "Last used=")) << run.output;
}

// The presets folder is made again when it is gone; a presets file that is a folder leaves the
// dialog on the built-in presets, and the user is told why.
TEST_F(HostSafety, AMissingOrUnusablePresetsFolderStillOpensTheDialog) {
  const std::string install = dir_.File("inst");
  InstallHere here(install);
  ASSERT_TRUE(RemoveDirectoryA((install + "\\presets").c_str()));
  HostRun run = RunHost({"run", "relief", in_, out_, "--mask", mask_, "--dialog", "ok"});
  EXPECT_EQ(run.status, 0u) << run.output;
  EXPECT_TRUE(Exists(install + "\\presets\\presets.ini")) << run.output;

  ASSERT_TRUE(DeleteFileA((install + "\\presets\\presets.ini").c_str()));
  ASSERT_TRUE(CreateDirectoryA((install + "\\presets\\presets.ini").c_str(), nullptr));
  run = RunHost({"run", "relief", in_, out_, "--mask", mask_, "--dialog", "ok"});
  EXPECT_EQ(run.status, 0u) << run.output;
  EXPECT_TRUE(Contains(run.output, "Presets cannot be kept")) << run.output;
  RemoveDirectoryA((install + "\\presets\\presets.ini").c_str());
}

// Hosts started together, each answering its dialog with OK, with no presets file yet: every
// run gives the image of the default settings, the file stays whole and a user's own preset
// written before is still there after.
TEST_F(HostSafety, HostsRunningAtOnceShareThePresetsFile) {
  const std::string install = dir_.File("shared");
  InstallHere here(install);
  const std::string expected = dir_.File("expected.ppm");
  ASSERT_EQ(RunHost({"run", "relief", in_, expected, "--mask", mask_, "--dialog", "skip"}).status, 0u);
  const std::string presets = install + "\\presets\\presets.ini";
  constexpr int kHosts = 8;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    DeleteFileA(presets.c_str());
    if (round == 1) {
      ASSERT_TRUE(host_test::WriteFileBytes(presets, {}));
      ASSERT_TRUE(WritePrivateProfileStringA("Relief", "Mine", "20,30,4,1,60,70,80,20", presets.c_str()));
      WritePrivateProfileStringA(nullptr, nullptr, nullptr, presets.c_str());
    }
    std::vector<HostRun> runs(kHosts);
    std::vector<std::thread> hosts;
    for (int i = 0; i < kHosts; ++i) {
      hosts.emplace_back([&, i] {
        runs[i] = RunHost(
            {"run", "relief", in_, dir_.File("out" + std::to_string(i) + ".ppm"), "--mask", mask_, "--dialog", "ok"});
      });
    }
    for (std::thread& t : hosts) t.join();
    const std::vector<uint8_t> want = host_test::ReadFileBytes(expected);
    for (int i = 0; i < kHosts; ++i) {
      EXPECT_EQ(runs[i].status, 0u) << i << ": " << runs[i].output;
      EXPECT_EQ(host_test::ReadFileBytes(dir_.File("out" + std::to_string(i) + ".ppm")), want) << i;
    }
    // Every line of the file is whole: a section, or a name with the kind's eight numbers.
    const std::string text = ReadText(presets);
    size_t start = 0, lines = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(start, end - start);
      start = end + 1;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty() || line[0] == '[') continue;
      ++lines;
      const size_t equals = line.find('=');
      ASSERT_NE(equals, std::string::npos) << line;
      int commas = 0;
      for (char c : line.substr(equals)) commas += c == ',';
      EXPECT_EQ(commas, 7) << line;
    }
    EXPECT_EQ(lines, 6u + round) << text;  // five built-ins, the last used and the user's own
    char value[64];
    GetPrivateProfileStringA("Relief", "Last used", "", value, sizeof value, presets.c_str());
    EXPECT_STREQ(value, "10,10,2,0,50,50,135,45");
    if (round == 1) {
      GetPrivateProfileStringA("Relief", "Mine", "", value, sizeof value, presets.c_str());
      EXPECT_STREQ(value, "20,30,4,1,60,70,80,20");
    }
    EXPECT_EQ(CountFiles(install + "\\presets", ".tmp"), 0);
  }
}

// Ctrl+C while reading, running or writing: a non-zero exit, no output, and an old OUT left whole.
TEST_F(HostSafety, AStopAtAnyMomentLeavesTheOldOutputAsItWas) {
  const std::vector<uint8_t> old = {'o', 'l', 'd'};
  for (const char* phase : {"read", "run", "write"}) {
    SCOPED_TRACE(phase);
    ASSERT_TRUE(host_test::WriteFileBytes(out_, old));
    SetEnvironmentVariableA("RELIEVO_HOST_TEST_STOP", phase);
    const HostRun run = RunHost(Relief(out_));
    SetEnvironmentVariableA("RELIEVO_HOST_TEST_STOP", nullptr);
    EXPECT_EQ(run.status, 130u) << run.output;
    EXPECT_TRUE(Contains(run.output, "stopped by the user")) << run.output;
    EXPECT_EQ(host_test::ReadFileBytes(out_), old);
    EXPECT_EQ(CountFiles(dir_.Path(), ".tmp"), 0);
  }
  // A write that fails leaves the old file too.
  const HostRun run = RunHost({"run", "relief", in_, dir_.File("no-such-folder\\out.ppm"), "--mask", mask_});
  EXPECT_EQ(run.status, 1u) << run.output;
  EXPECT_TRUE(Contains(run.output, "cannot create")) << run.output;
}

// A host killed while writing leaves its temporary beside OUT; the next write of OUT removes
// it once its process is gone, and leaves a live process's temporary and every other file.
TEST_F(HostSafety, AKilledRunsTemporaryIsRemovedByTheNextWrite) {
  const std::string dead = std::to_string(RunHost({"help"}).pid), gone = std::to_string(RunHost({"help"}).pid);
  const std::string live = std::to_string(GetCurrentProcessId());
  const std::string stale = "out.ppm.relievo-" + dead + ".tmp";
  const std::vector<std::string> kept = {
      "out.ppm.relievo-" + live + ".tmp",
      "out.ppm.relievo-" + dead + ".tmp.bak",
      "out.ppm.relievo-0" + dead + ".tmp",
      "out.ppm.relievo-" + dead + "x.tmp",
      "out.ppm.relievo-.tmp",
      "xout.ppm.relievo-" + dead + ".tmp",
      "in.ppm.relievo-" + dead + ".tmp",
      "out.ppm.relievo--" + dead + ".tmp",
      "out.ppm.relievo-" + dead + ".tmpx",
      "out.ppm.relievo-99999999999.tmp",
  };
  for (const std::string& name : kept) ASSERT_TRUE(host_test::WriteFileBytes(dir_.File(name), {'k'})) << name;
  ASSERT_TRUE(host_test::WriteFileBytes(dir_.File(stale), std::vector<uint8_t>(4096, 'x')));
  const std::string folder = "out.ppm.relievo-" + gone + ".tmp";
  ASSERT_TRUE(CreateDirectoryA(dir_.File(folder).c_str(), nullptr));

  const HostRun run = RunHost(Relief(out_));
  EXPECT_EQ(run.status, 0u) << run.output;
  EXPECT_FALSE(Exists(dir_.File(stale))) << run.output;
  EXPECT_TRUE(Contains(run.output, "note: removed " + dir_.File(stale))) << run.output;
  for (const std::string& name : kept)
    EXPECT_EQ(host_test::ReadFileBytes(dir_.File(name)), std::vector<uint8_t>{'k'}) << name;
  EXPECT_TRUE(Exists(dir_.File(folder)));
  RemoveDirectoryA(dir_.File(folder).c_str());
}

TEST_F(HostSafety, ARunThatChangesNothingSaysSo) {
  // Refraction writes nothing on four planes.
  const std::string in4 = dir_.File("in.pam");
  host_test::WritePnmFile(in4, host_test::RandomImage(40, 30, 4, 5));
  const HostRun run = RunHost({"run", "refraction", in4, dir_.File("out.pam"), "--mask", mask_});
  EXPECT_EQ(run.status, 0u) << run.output;
  EXPECT_TRUE(Contains(run.output, "note: the refraction filter left the image as it was")) << run.output;
  const HostRun changed = RunHost(Relief(out_));
  EXPECT_FALSE(Contains(changed.output, "left the image as it was")) << changed.output;
}

TEST_F(HostSafety, ItsWordsForWhatItCannotTake) {
  const uint8_t png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  std::vector<uint8_t> damaged(png, png + sizeof png);
  damaged.insert(damaged.end(), {0, 0, 0, 4, 0, 0, 0, 4, 8, 2, 0, 0, 0, 0xDE, 0xAD, 0xBE, 0xEF, 1, 2, 3});
  std::vector<uint8_t> large(png, png + sizeof png);
  large.insert(large.end(), {0, 0, 0x9C, 0x40, 0, 0, 0, 1, 8, 2, 0, 0, 0, 0, 0, 0, 0});
  std::vector<uint8_t> huge(png, png + sizeof png);
  huge.insert(huge.end(), {0, 0, 0x7F, 0xFF, 0, 0, 0x7F, 0xFF, 8, 2, 0, 0, 0, 0, 0, 0, 0});
  // A BMP header of width -5 and height 2, then zero bytes to its stated size of 70.
  const uint8_t bmpHead[] = {'B', 'M', 70, 0,    0,    0,    0,    0, 0, 0, 54, 0, 0, 0,  40,
                             0,   0,   0,  0xFB, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0,  1, 0, 24, 0};
  std::vector<uint8_t> bmp(70, 0);
  std::copy(std::begin(bmpHead), std::end(bmpHead), bmp.begin());
  ASSERT_TRUE(host_test::WriteFileBytes(dir_.File("damaged.png"), damaged));
  ASSERT_TRUE(host_test::WriteFileBytes(dir_.File("large.png"), large));
  ASSERT_TRUE(host_test::WriteFileBytes(dir_.File("huge.png"), huge));
  ASSERT_TRUE(host_test::WriteFileBytes(dir_.File("negative.bmp"), bmp));
  host_test::WritePnmFile(dir_.File("grey.pgm"), Image(4, 4, 1, 9));
  ASSERT_TRUE(CreateDirectoryA(dir_.File("folder").c_str(), nullptr));
  struct Case {
    std::vector<std::string> args;
    const char* message;
    DWORD status;
  };
  const Case cases[] = {
      {{"convert", dir_.File("damaged.png"), out_}, "is a damaged PNG file", 1},
      {{"convert", dir_.File("large.png"), out_}, "is too large for this host: 40000 x 1 pixels", 1},
      {{"convert", dir_.File("huge.png"), out_}, "is too large to load: 32767 x 32767 pixels", 1},
      {{"convert", dir_.File("negative.bmp"), out_}, "gives a width of -5", 1},
      {{"convert", dir_.File("folder"), out_}, "is a directory, not an image file", 1},
      {{"convert", dir_.File("grey.pgm"), dir_.File("grey.ppm")}, "cannot hold 1 plane (", 1},
      {{"run", "smear", in_, out_, "--mode", "32768"}, "--mode 32768 is out of range (-32768 to 32767)", 2},
  };
  for (const Case& c : cases) {
    const HostRun run = RunHost(c.args);
    EXPECT_EQ(run.status, c.status) << c.args[1] << ": " << run.output;
    EXPECT_TRUE(Contains(run.output, c.message)) << c.args[1] << " gave: " << run.output;
    EXPECT_FALSE(Contains(run.output, "4294967291")) << run.output;
  }
}

// Samples of 16 bits are read as 8, and the host says so.
TEST_F(HostSafety, SixteenBitSamplesAreReducedWithANote) {
  // Two pixels of 16-bit RGB.
  const std::vector<uint8_t> png = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49,
                                    0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x10, 0x02,
                                    0x00, 0x00, 0x00, 0x2B, 0xD0, 0x34, 0x9E, 0x00, 0x00, 0x00, 0x15, 0x49, 0x44,
                                    0x41, 0x54, 0x78, 0xDA, 0x63, 0x10, 0x32, 0x69, 0x60, 0xF8, 0xFF, 0x9F, 0x81,
                                    0xA1, 0xFE, 0xBF, 0x03, 0x03, 0x00, 0x1C, 0x8B, 0x04, 0x83, 0xF4, 0xB6, 0x39,
                                    0xA0, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
  const auto text = [](const auto& chars) { return std::vector<uint8_t>(chars, chars + sizeof chars - 1); };
  const char ppm[] = "P6\n2 1\n65535\n\x12\x34\x80\x00\xFF\xFF\x00\x00\x7F\xFF\x40\x00";
  const char pam[] = "P7\nWIDTH 1\nHEIGHT 1\nDEPTH 1\nMAXVAL 65535\nENDHDR\n\x0F\xFF";
  const char ppm8[] = "P6\n1 1\n255\n\x12\x80\xFF";
  ASSERT_TRUE(host_test::WriteFileBytes(dir_.File("wide.png"), png));
  ASSERT_TRUE(host_test::WriteFileBytes(dir_.File("wide.ppm"), text(ppm)));
  ASSERT_TRUE(host_test::WriteFileBytes(dir_.File("wide.pam"), text(pam)));
  ASSERT_TRUE(host_test::WriteFileBytes(dir_.File("narrow.ppm"), text(ppm8)));
  for (const char* name : {"wide.png", "wide.ppm", "wide.pam", "narrow.ppm"}) {
    const std::string in = dir_.File(name);
    const HostRun run = RunHost({"convert", in, dir_.File("copy.pam")});
    EXPECT_EQ(run.status, 0u) << name << ": " << run.output;
    const bool wide = name[0] == 'w';
    EXPECT_EQ(Contains(run.output, "note: " + in + " has 16-bit samples; they are reduced to 8 bits"), wide)
        << name << ": " << run.output;
  }
}

}  // namespace
