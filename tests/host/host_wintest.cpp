// relievo-host.exe as a program: its command line, its image files, and runs of the three filters.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/host_preview.h"
#include "raster/palette.h"
#include "tests/host/host_process.h"

namespace {

using host_test::HostRun;
using host_test::RunHost;
using host_test::ScratchDir;

// The module needs its install folder before it can start; the install verb provides it.
class InstallEnvironment : public ::testing::Environment {
 public:
  // The exit status is dropped on purpose of flow: a failed install ends no test run, and the
  // tests that need the module find out through Ability() and skip themselves.
  void SetUp() override { RunHost({"install", host_test::BuildDir() + "\\install"}); }
};
// Registered while the program's globals are initialised, which is before googletest runs its
// environments and tests. Googletest owns the object and deletes it, so the pointer must not be
// deleted here. The variable exists to carry the call.
const auto* const g_install = ::testing::AddGlobalTestEnvironment(new InstallEnvironment);

// An empty part is found in every text, so a caller with an optional text must check that it is
// not empty before it relies on the answer.
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A string-table text of the module, or empty when it has none.
std::string ModuleText(UINT id) {
  // Loading as a data file maps the resources without running the module's entry point or
  // resolving its imports. The text can therefore be read even where the module could not start.
  HMODULE module = LoadLibraryExA(host_test::ModulePath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!module) return std::string();
  char text[512];
  // The size counts the terminator, so a text longer than 511 characters comes back cut. The call
  // returns 0 for an id the module lacks, which the return below turns into an empty string.
  const int n = LoadStringA(module, id, text, sizeof text);
  FreeLibrary(module);
  return std::string(text, n > 0 ? n : 0);
}

// What the module in the build folder can do: it loads once it is installed, and filters
// once its selector protocol is in.
struct ModuleAbility {
  // False when the probe run's output says "cannot load". A probe that fails for another reason
  // still leaves this true and clears the other flag.
  bool loads = false;
  bool filters = false;
};

// The probe runs once, at the first call, and later calls share its answer. That first call has to
// come from inside a test: by then InstallEnvironment has done its work, while a call from a
// global initialiser would probe an uninstalled module and keep that answer for the whole process.
const ModuleAbility& Ability() {
  static const ModuleAbility ability = [] {
    ScratchDir dir;
    host_test::WritePnmFile(dir.File("probe.ppm"), Image(8, 8, 3, 100));
    // The smear is the kind that can run without a mask; the relief reports a failure when nothing
    // is selected. Skipping the dialog keeps the probe from waiting for an answer.
    const HostRun run = RunHost({"run", "smear", dir.File("probe.ppm"), dir.File("out.ppm"), "--dialog", "skip"});
    ModuleAbility a;
    a.loads = !Contains(run.output, "cannot load");
    a.filters = run.status == 0;
    return a;
  }();
  return ability;
}

// These are macros because GTEST_SKIP returns from the function it stands in. Inside a helper
// function it would leave just the helper, and the test body would go on.
#define REQUIRE_MODULE() \
  if (!Ability().loads) GTEST_SKIP() << "the module does not load here (not installed?)"
#define REQUIRE_FILTERS() \
  if (!Ability().filters) GTEST_SKIP() << "the module does not filter yet"

// Each test gets its own scratch folder holding a 16 x 12 image of three planes. The rectangle and
// mask cases below depend on exactly that size.
class HostCommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    in_ = dir_.File("in.ppm");
    out_ = dir_.File("out.ppm");
    host_test::WritePnmFile(in_, host_test::RandomImage(16, 12, 3, 7));
  }
  ScratchDir dir_;
  std::string in_, out_;
};

// Exit status 2 stands for a command line the host refuses, against 1 for a run that fails later
// on. No skip macro is used, so these refusals are expected even where the module cannot load.
TEST_F(HostCommandLine, RefusesBadArgumentsWithAClearMessage) {
  struct Case {
    std::vector<std::string> options;
    const char* message;
  };
  // Several rows sit one step past a limit: 32768 and -32769 for 16 bits, 2147483648 for 32 bits,
  // bottom 13 on 12 rows, right 17 on 16 columns. The 23-digit number checks that a value too long
  // for the parser is refused and not wrapped. In the row with --preview and --display-bits, the
  // first takes no value, so the second is read as an option of its own and is the one left
  // without a value.
  const Case cases[] = {
      {{"--set", "reliefWidth"}, "--set expects NAME=VALUE"},
      {{"--set", "=4"}, "--set expects NAME=VALUE"},
      {{"--set", "grain=20"}, "unknown setting \"grain\""},
      {{"--set=bogus=1"}, "unknown setting \"bogus\""},
      {{"--set", "reliefWidth=ten"}, "not a whole number"},
      {{"--set", "reliefWidth="}, "not a whole number"},
      {{"--set", "reliefWidth=-"}, "not a whole number"},
      {{"--set", "reliefWidth=1.5"}, "not a whole number"},
      {{"--set", "reliefWidth=32768"}, "does not fit its 16-bit field"},
      {{"--set", "smearScale=-32769"}, "does not fit its 16-bit field"},
      {{"--set", "oneSided=2147483648"}, "does not fit its 32-bit field"},
      {{"--set", "oneSided=99999999999999999999999"}, "does not fit its 32-bit field"},
      {{"--rect", "1,2,3"}, "--rect expects TOP,LEFT,BOTTOM,RIGHT"},
      {{"--rect", "1,2,3,4,5"}, "--rect expects"},
      {{"--rect", "1,,3,4"}, "--rect expects"},
      {{"--rect", "-1,0,4,4"}, "--rect expects"},
      {{"--rect", "6,0,2,4"}, "is empty or leaves"},
      {{"--rect", "0,0,13,4"}, "is empty or leaves"},
      {{"--rect", "0,0,12,17"}, "is empty or leaves"},
      {{"--dialog", "maybe"}, "--dialog expects skip, ok, cancel or show"},
      {{"--color-a", "1,2"}, "--color-a expects three bytes"},
      {{"--color-b", "1,2,256"}, "--color-b expects three bytes"},
      {{"--mode", "cmyk"}, "--mode expects a whole number"},
      {{"--extension=1"}, "--extension takes no value"},
      {{"--frobnicate"}, "unknown option --frobnicate"},
      {{"--mask"}, "--mask needs a value"},
      {{"--display-bits", "2"}, "--display-bits expects 1, 4, 8, 16, 24 or 32, not \"2\""},
      {{"--display-bits", "15"}, "--display-bits expects 1, 4, 8, 16, 24 or 32, not \"15\""},
      {{"--display-bits=-8"}, "--display-bits expects 1, 4, 8, 16, 24 or 32, not \"-8\""},
      {{"--display-bits", "eight"}, "--display-bits expects"},
      {{"--display-bits", "0"}, "--display-bits expects"},
      {{"--reduction", "4"}, "--reduction expects 0, 1, 2, 3 or 6, not \"4\""},
      {{"--reduction", "-1"}, "--reduction expects 0, 1, 2, 3 or 6, not \"-1\""},
      {{"--reduction", "2x"}, "--reduction expects"},
      {{"--preview=yes"}, "--preview takes no value"},
      {{"--preview", "--display-bits"}, "--display-bits needs a value"},
      {{"--reduction"}, "--reduction needs a value"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"run", "relief", in_, out_};
    // The options follow a complete and valid command, so the refusal can come from nothing but
    // the option under test.
    args.insert(args.end(), c.options.begin(), c.options.end());
    const HostRun run = RunHost(args);
    EXPECT_EQ(run.status, 2u) << c.options[0] << ": " << run.output;
    EXPECT_TRUE(Contains(run.output, c.message)) << c.options[0] << " gave: " << run.output;
  }
}

TEST_F(HostCommandLine, RefusesBadCommands) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // The first three rows fix the order of the checks: "blur" with three file names is refused for
  // its argument count, with two for its kind. Neither "a" nor "b" exists, yet status 2 is
  // expected, so the kind is judged before a file is opened.
  const Case cases[] = {
      {{"run", "relief", "in.ppm"}, "run expects KIND IN OUT"},
      {{"run", "blur", "a", "b", "c"}, "run expects KIND IN OUT"},
      {{"run", "blur", "a", "b"}, "unknown filter kind \"blur\""},
      {{"frob"}, "unknown command \"frob\""},
      {{"demo"}, "demo expects OUTDIR"},
      {{"convert", "a"}, "convert expects IN OUT"},
      {{"gallery"}, "usage: relievo-host gallery OUTDIR"},
  };
  for (const Case& c : cases) {
    const HostRun run = RunHost(c.args);
    EXPECT_EQ(run.status, 2u) << c.args[0] << ": " << run.output;
    EXPECT_TRUE(Contains(run.output, c.message)) << c.args[0] << " gave: " << run.output;
  }
  const HostRun help = RunHost({"help"});
  EXPECT_EQ(help.status, 0u);
  EXPECT_TRUE(Contains(help.output, "relievo-host run KIND IN OUT"));
}

// These command lines are well formed and fail on the contents or names of files, hence status 1
// and not 2. Both the input and the output side are covered.
TEST_F(HostCommandLine, NamesTheFileThatCannotBeUsed) {
  host_test::WritePnmFile(dir_.File("small.pgm"), Image(4, 4, 1, 255));
  // A mask of 127 throughout counts as selecting nothing, although no byte is zero. Masks
  // elsewhere in these tests use 200 or 255 where they mean to select.
  host_test::WritePnmFile(dir_.File("empty.pgm"), Image(16, 12, 1, 127));
  host_test::WriteFileBytes(dir_.File("junk.png"), {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'});
  // The header promises 4 x 4 pixels of three planes, 48 bytes, and two bytes follow.
  host_test::WriteFileBytes(dir_.File("cut.ppm"), {'P', '6', '\n', '4', ' ', '4', '\n', '2', '5', '5', '\n', 1, 2});
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{"run", "smear", dir_.File("missing.ppm"), out_}, "cannot open"},
      {{"run", "relief", in_, out_, "--mask", dir_.File("small.pgm")}, "the mask is 4 x 4, the image 16 x 12"},
      {{"run", "relief", in_, out_, "--mask", dir_.File("empty.pgm")}, "the mask selects no pixel"},
      {{"convert", dir_.File("junk.png"), out_}, "cannot decode"},
      {{"convert", dir_.File("cut.ppm"), out_}, "ends before the last pixel"},
      {{"convert", in_, dir_.File("out.xyz")}, "cannot tell the file kind"},
      {{"convert", in_, dir_.File("out.pgm")}, "cannot hold 3 planes"},
  };
  for (const Case& c : cases) {
    const HostRun run = RunHost(c.args);
    EXPECT_EQ(run.status, 1u) << c.args[1] << ": " << run.output;
    EXPECT_TRUE(Contains(run.output, c.message)) << c.args[1] << " gave: " << run.output;
  }
}

// Every image is converted twice, from PAM to the format under test and back, so a pixel that
// survives has passed both that format's writer and its reader. The width of 23 makes BMP rows
// need padding: 69 bytes of colour are stored as 72.
TEST(HostImageFiles, ConvertKeepsPixelsAndPlanes) {
  struct Case {
    int32_t planes;
    const char* extension;
    int32_t planesBack;  // a BMP holds no fourth plane
  };
  const Case cases[] = {
      {1, ".png", 1}, {3, ".png", 3}, {4, ".png", 4}, {1, ".tif", 1}, {3, ".tiff", 3}, {4, ".tif", 4},
      {1, ".bmp", 1}, {3, ".bmp", 3}, {4, ".bmp", 3}, {1, ".pnm", 1}, {3, ".pam", 3},  {4, ".pam", 4},
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    const Image image = host_test::RandomImage(23, 17, c.planes, 100 + c.planes);
    const std::string source = dir.File("source.pam"), coded = dir.File(std::string("coded") + c.extension),
                      back = dir.File("back.pam");
    host_test::WritePnmFile(source, image);
    ASSERT_EQ(RunHost({"convert", source, coded}).status, 0u) << c.extension;
    const HostRun run = RunHost({"convert", coded, back});
    ASSERT_EQ(run.status, 0u) << c.extension << ": " << run.output;
    const Image decoded = host_test::ReadPnmFile(back);
    // These checks are fatal because the loop below indexes the decoded pixels by the expected
    // size and plane count.
    ASSERT_EQ(decoded.planes, c.planesBack) << c.extension;
    ASSERT_EQ(decoded.width, 23);
    ASSERT_EQ(decoded.height, 17);
    for (size_t i = 0; i < static_cast<size_t>(23 * 17); ++i) {
      for (int32_t p = 0; p < c.planesBack; ++p) {
        // The two images are stepped with their own plane counts, since a four-plane source comes
        // back from BMP with three. Plane 2 of pixel 5 is then byte 5 * 3 + 2 = 17 of the result
        // and byte 5 * 4 + 2 = 22 of the source.
        ASSERT_EQ(decoded.pixels[i * c.planesBack + p], image.pixels[i * c.planes + p])
            << c.planes << " planes as " << c.extension << ", pixel " << i << " plane " << p;
      }
    }
  }
}

// No mask and no rectangle are given, so the relief has nothing to work on. What varies is the
// step that notices it.
TEST(HostRuns, TellTheFailingSelectorAndTheModulesText) {
  REQUIRE_MODULE();
  ScratchDir dir;
  const std::string in = dir.File("in.ppm"), out = dir.File("out.ppm");
  host_test::WritePnmFile(in, Image(20, 10, 3, 90));
  const std::string noSelection = ModuleText(5003);
  struct Case {
    std::vector<std::string> options;
    const char* failure;
  };
  // Without options the settings step runs first and fails as selector 1. Both --dialog skip and a
  // --set are expected to get past that step, so the same lack of a selection then surfaces in
  // prepare, selector 2.
  const Case cases[] = {
      {{}, "relief failed: parameters (selector 1) returned 1"},
      {{"--dialog", "skip"}, "relief failed: prepare (selector 2) returned 1"},
      {{"--set", "reliefWidth=20"}, "relief failed: prepare (selector 2) returned 1"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"run", "relief", in, out};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const HostRun run = RunHost(args);
    EXPECT_EQ(run.status, 1u) << run.output;
    EXPECT_TRUE(Contains(run.output, c.failure)) << run.output;
    // Where the text could not be read, the check is left out: the expected quote would be empty
    // and would not match what the module really said.
    if (!noSelection.empty()) {
      EXPECT_TRUE(Contains(run.output, "the module said: \"" + noSelection + "\"")) << run.output;
    }
    // No case in this test succeeds, so the output file must stay absent from the first run to the
    // last.
    EXPECT_EQ(GetFileAttributesA(out.c_str()), INVALID_FILE_ATTRIBUTES) << "a failed run writes no result";
  }
}

// Runs the host and reads its result back; the run must succeed.
Image Filter(const ScratchDir& dir, const Image& source, const std::vector<std::string>& options,
             const Image* mask = nullptr) {
  // The first entry of options has to be the filter kind; the rest are flags. PAM is used for both
  // files because it holds the one, three and four planes that callers pass.
  const std::string in = dir.File("in.pam"), out = dir.File("out.pam");
  host_test::WritePnmFile(in, source);
  std::vector<std::string> args = {"run"};
  args.insert(args.end(), options.begin(), options.end());
  // Position 2 is just behind "run" and the kind, so {"smear", "--rect", R} becomes run smear IN
  // OUT --rect R.
  args.insert(args.begin() + 2, {in, out});
  if (mask) {
    host_test::WritePnmFile(dir.File("mask.pgm"), *mask);
    args.insert(args.end(), {"--mask", dir.File("mask.pgm")});
  }
  const HostRun run = RunHost(args);
  // A fatal assertion cannot be used in a function that returns a value. A failed run therefore
  // yields an empty image, and callers that index the result compare its size with the source
  // first.
  EXPECT_EQ(run.status, 0u) << run.output;
  return run.status == 0 ? host_test::ReadPnmFile(out) : Image();
}

// The pixels of a and b that differ, outside the rows top..bottom-1 and columns left..right-1.
int CountChangesOutside(const Image& a, const Image& b, int top, int left, int bottom, int right) {
  // Both images must have the same size and plane count, as b is read at a's positions. The
  // rectangle may reach past the image, which merely leaves fewer pixels to compare.
  int changes = 0;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      if (y >= top && y < bottom && x >= left && x < right) continue;
      // A pixel adds one however many of its planes differ.
      changes += !std::equal(a.At(x, y), a.At(x, y) + a.planes, b.At(x, y));
    }
  }
  return changes;
}

// With every pixel selected there is no edge inside the image to shade, so the output must equal
// the input byte for byte, the fourth plane included.
TEST(HostRuns, ReliefOnAFullySelectedUniformImageChangesNothing) {
  REQUIRE_FILTERS();
  ScratchDir dir;
  for (int32_t planes : {1, 3, 4}) {
    const Image source(40, 30, planes, 120);
    const Image mask(40, 30, 1, 255);
    // Softness would blur the plateau down toward the image's borders.
    const Image result = Filter(dir, source, {"relief", "--set", "softness=0"}, &mask);
    EXPECT_EQ(result.pixels, source.pixels) << planes << " planes";
  }
}

TEST(HostRuns, SmearWithoutGrainTakesUniformWhiteOneLevelDown) {
  REQUIRE_FILTERS();
  ScratchDir dir;
  for (int32_t planes : {1, 3, 4}) {
    const Image result = Filter(dir, Image(30, 25, planes, 255), {"smear", "--set", "grainAmount=0"});
    // The comparison is exact: a result left at 255 fails just as 253 would. It covers every
    // plane, 30 * 25 * 4 = 3000 bytes for the four-plane image.
    EXPECT_EQ(result.pixels, std::vector<uint8_t>(30 * 25 * planes, 254)) << planes << " planes";
  }
}

// The source is an even grey, so any difference between planes in the result comes from the tint.
// Both colours have no green, which makes plane 1 the reference for the red and the blue case
// alike.
TEST(HostRuns, RefractionTintsTowardTheChosenHostColour) {
  REQUIRE_FILTERS();
  ScratchDir dir;
  const Image source(40, 30, 3, 128);
  Image mask(40, 30, 1, 0);
  for (int y = 10; y < 20; ++y) {
    for (int x = 10; x < 30; ++x) *mask.At(x, y) = 255;
  }
  const std::vector<std::string> colours = {"--color-a", "255,0,0", "--color-b", "0,0,255", "--set", "absorption=100"};
  struct Case {
    const char* tintSource;
    int strongPlane;
  };
  // Setting 1 must pick the first colour, which is red and shows in plane 0; setting 0 must pick
  // the second, blue, in plane 2.
  for (const Case& c : {Case{"tintSource=1", 0}, Case{"tintSource=0", 2}}) {
    std::vector<std::string> options = {"refraction", "--set", c.tintSource};
    options.insert(options.end(), colours.begin(), colours.end());
    const Image result = Filter(dir, source, options, &mask);
    ASSERT_EQ(result.pixels.size(), source.pixels.size());
    // Column 20, row 15 lies in the middle of the selected block, columns 10 to 29 and rows 10 to
    // 19. The sum with 64 is done in int, so it cannot wrap at 255.
    const uint8_t* centre = result.At(20, 15);
    EXPECT_GT(centre[c.strongPlane], centre[1] + 64) << c.tintSource;
  }
}

TEST(HostRuns, AnswersTheSettingsDialogAsTold) {
  REQUIRE_FILTERS();
  ScratchDir dir;
  const std::string in = dir.File("in.ppm"), out = dir.File("out.ppm");
  host_test::WritePnmFile(in, host_test::RandomImage(24, 16, 3, 3));
  // Every kind's dialog is cancelled, also the refraction one whose azimuth box has the
  // error text's item id.
  const std::string mask = dir.File("mask.pgm");
  // The mask matters for the cancel runs: a relief without a selection also fails with selector 1
  // returning 1. The check for "was answered with Cancel" tells the two apart.
  host_test::WritePnmFile(mask, host_test::RandomImage(24, 16, 1, 4));
  for (const char* kind : {"smear", "relief", "refraction"}) {
    const HostRun cancelled = RunHost({"run", kind, in, out, "--mask", mask, "--dialog", "cancel"});
    EXPECT_EQ(cancelled.status, 1u) << kind << ": " << cancelled.output;
    EXPECT_TRUE(Contains(cancelled.output, std::string(kind) + " failed: parameters (selector 1) returned 1"))
        << cancelled.output;
    EXPECT_TRUE(Contains(cancelled.output, "was answered with Cancel")) << cancelled.output;
    // This can be checked only while no run has succeeded, so the cancelled runs have to stay
    // ahead of the loop below, which writes the same file.
    EXPECT_EQ(GetFileAttributesA(out.c_str()), INVALID_FILE_ATTRIBUTES) << kind;
  }

  // The three ways are an accepted dialog, an accepted dialog with the extension, and the
  // extension with a setting and no dialog answer. The element type is spelled out because a list
  // of bare braces has no type for the loop to deduce.
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{"--dialog", "ok"}, std::vector<std::string>{"--dialog", "ok", "--extension"},
        std::vector<std::string>{"--extension", "--set", "smearAngle=45"}}) {
    std::vector<std::string> args = {"run", "smear", in, out};
    args.insert(args.end(), options.begin(), options.end());
    const HostRun run = RunHost(args);
    EXPECT_EQ(run.status, 0u) << options.back() << ": " << run.output;
    EXPECT_EQ(host_test::ReadPnmFile(out).planes, 3) << options.back();
  }
}

// Converts a picture the host wrote to PAM with the host itself and reads it back.
void ReadBackPicture(const ScratchDir& dir, const std::string& png, const char* name, Image& image) {
  // The picture is handed back through a reference because the fatal assertion needs a void
  // function. That assertion leaves this function alone, so callers wrap the call in
  // ASSERT_NO_FATAL_FAILURE to stop their test too.
  const std::string pam = dir.File(std::string(name) + ".pam");
  ASSERT_EQ(RunHost({"convert", png, pam}).status, 0u) << name;
  image = host_test::ReadPnmFile(pam);
}

TEST(HostRuns, DemoWritesTheSampleAndTheThreeResults) {
  REQUIRE_FILTERS();
  ScratchDir dir;
  const std::string out = dir.File("demo");
  const HostRun run = RunHost({"demo", out});
  ASSERT_EQ(run.status, 0u) << run.output;
  Image sample;
  // "sample" has to come first, since the filtered pictures after it are compared with the copy
  // kept from that round. The selection has one plane and is left out of that comparison.
  for (const char* name : {"sample", "selection", "relief", "refraction", "smear"}) {
    const std::string png = out + "\\" + name + ".png";
    EXPECT_TRUE(Contains(run.output, png)) << run.output;
    Image image;
    ASSERT_NO_FATAL_FAILURE(ReadBackPicture(dir, png, name, image));
    EXPECT_EQ(image.width, 512) << name;
    EXPECT_EQ(image.height, 384) << name;
    EXPECT_EQ(image.planes, std::string(name) == "selection" ? 1 : 3) << name;
    if (std::string(name) == "sample") {
      sample = image;
    } else if (image.planes == 3) {
      EXPECT_NE(image.pixels, sample.pixels) << name << " shows no effect";
    }
  }
}

TEST(HostRuns, GalleryWritesTheControlsTheImageViewAndEverySettingsDialog) {
  // Loading is enough here: the dialogs are drawn from the module, so this test also runs where
  // the filters cannot.
  REQUIRE_MODULE();
  ScratchDir dir;
  const std::string out = dir.File("gallery");
  const HostRun run = RunHost({"gallery", out});
  ASSERT_EQ(run.status, 0u) << run.output;
  for (const char* name : {"controls", "image-view", "relief", "refraction", "flow-smear", "preset-name",
                           "delete-preset", "flow-smear-preview", "flow-smear-magnified"}) {
    const std::string png = out + "\\" + name + ".png";
    EXPECT_TRUE(Contains(run.output, "gallery written to " + png)) << run.output;
    Image image;
    ASSERT_NO_FATAL_FAILURE(ReadBackPicture(dir, png, name, image));
    EXPECT_EQ(image.planes, 3) << name;
    EXPECT_GT(image.width, 40) << name;
    EXPECT_GT(image.height, 40) << name;
    // A picture of a dialog is more than one colour.
    ASSERT_FALSE(image.pixels.empty()) << name;
    // Counts the pixels that equal the first one, which always matches itself. A 50 x 50 picture
    // of one colour gives 2500, its full pixel count, and fails the check below.
    size_t first = 0;
    for (size_t i = 0; i < image.pixels.size(); i += 3) {
      first += std::equal(image.pixels.begin() + i, image.pixels.begin() + i + 3, image.pixels.begin());
    }
    EXPECT_LT(first, image.pixels.size() / 3) << name << " is a single colour";
  }
}

TEST(HostRuns, SmearKeepsEverythingOutsideTheRectangleAndTheMask) {
  REQUIRE_FILTERS();
  ScratchDir dir;
  const Image source = host_test::RandomImage(60, 50, 3, 5);
  // The rectangle is top, left, bottom, right with the last two exclusive: rows 10 to 39 and
  // columns 15 to 44. CountChangesOutside takes the same order, so the numbers can be compared
  // directly.
  const Image inRect = Filter(dir, source, {"smear", "--rect", "10,15,40,45", "--dialog", "skip"});
  ASSERT_EQ(inRect.pixels.size(), source.pixels.size());
  EXPECT_EQ(CountChangesOutside(source, inRect, 10, 15, 40, 45), 0);
  // Without this, a filter that changed nothing at all would pass the check above.
  EXPECT_NE(inRect.pixels, source.pixels);

  Image mask(60, 50, 1, 0);
  for (int y = 20; y < 30; ++y) {
    for (int x = 0; x < 60; ++x) *mask.At(x, y) = 200;
  }
  const Image masked = Filter(dir, source, {"smear", "--set", "smearLength=5"}, &mask);
  ASSERT_EQ(masked.pixels.size(), source.pixels.size());
  EXPECT_EQ(CountChangesOutside(source, masked, 20, 0, 30, 60), 0);
  EXPECT_NE(masked.pixels, source.pixels);
}

TEST(HostRuns, ReliefAndRefractionStayWithinTheReliefWidthOfTheSelection) {
  REQUIRE_FILTERS();
  ScratchDir dir;
  const Image source = host_test::RandomImage(64, 48, 3, 9);
  Image mask(64, 48, 1, 0);
  for (int y = 16; y < 32; ++y) {
    for (int x = 20; x < 44; ++x) *mask.At(x, y) = 255;
  }
  for (const char* kind : {"relief", "refraction"}) {
    const Image result = Filter(dir, source, {kind, "--set", "reliefWidth=6"}, &mask);
    ASSERT_EQ(result.pixels.size(), source.pixels.size()) << kind;
    // The 16 x 24 block may grow by the relief width of 6 on each side, to rows 10 to 37 and
    // columns 14 to 49. That leaves 3072 - 28 * 36 = 2064 pixels that must not change.
    EXPECT_EQ(CountChangesOutside(source, result, 16 - 6, 20 - 6, 32 + 6, 44 + 6), 0) << kind;
    EXPECT_NE(result.pixels, source.pixels) << kind;
  }
}

// The preview the host offers: runs with --preview, the flow smear's two views written out by
// the host right after each refresh.
class HostPreviewRuns : public ::testing::Test {
 protected:
  // The host is a separate process, so the request reaches it through the environment it inherits.
  // The value is a path prefix: View() reads the files back as "view-source.ppm" and
  // "view-result.ppm".
  void SetUp() override { SetEnvironmentVariableA("RELIEVO_HOST_PREVIEW_DUMP", dir_.File("view").c_str()); }
  void TearDown() override {
    SetEnvironmentVariableA("RELIEVO_HOST_PREVIEW_DUMP", nullptr);
    // SetUp does not set this one, but a test does. Clearing it here, which happens even after a
    // fatal failure, keeps a zoom from leaking into later tests of the same process.
    SetEnvironmentVariableA("RELIEVO_HOST_TEST_ZOOM", nullptr);
  }

  // Runs the smear over in and returns what it wrote; the run must succeed.
  Image Smear(const std::string& in, std::vector<std::string> options, std::string* output = nullptr) {
    const std::string out = dir_.File("out.pam");
    // The same name serves every run of a test, so the old result is removed first and cannot be
    // taken for the new one.
    DeleteFileA(out.c_str());
    options.insert(options.begin(), {"run", "smear", in, out});
    const HostRun run = RunHost(options);
    EXPECT_EQ(run.status, 0u) << run.output;
    // The host reports when its own preview picture was altered during the run; no run through
    // this helper may cause that report.
    EXPECT_FALSE(Contains(run.output, "changed the host's preview")) << run.output;
    if (output) *output = run.output;
    return run.status == 0 ? host_test::ReadPnmFile(out) : Image();
  }

  Image View(const char* which) {
    const std::string path = dir_.File(std::string("view-") + which + ".ppm");
    Image image = host_test::ReadPnmFile(path);
    // Removing the file after reading means each run must write its own views. It also means a
    // view can be fetched once per run.
    DeleteFileA(path.c_str());
    return image;
  }

  ScratchDir dir_;
};

// The pixels of a view inside its 3-pixel frame that are not the host's background.
std::vector<const uint8_t*> ImagePixelsOf(const Image& view) {
  // The pointers lead into the view's own pixel buffer, so the view has to outlive the returned
  // list.
  std::vector<const uint8_t*> pixels;
  for (int32_t y = 3; y < view.height - 3; ++y) {
    for (int32_t x = 3; x < view.width - 3; ++x) {
      const uint8_t* p = view.At(x, y);
      const uint8_t* b = kPreviewBackground;  // blue, green, red
      // The view is red, green, blue and the background constant the reverse, hence the crossed
      // indices. An image pixel that happens to have the background's colour is dropped as well.
      if (p[0] != b[2] || p[1] != b[1] || p[2] != b[0]) pixels.push_back(p);
    }
  }
  return pixels;
}

// What a display shows after its reduction: mono, the sixteen colours, the 236-colour cube,
// or 5-bit components; every colour on the others.
enum class Shown { Mono, Sixteen, Cube, Components, All };

bool Shows(Shown shown, const uint8_t* rgb) {
  // Builds the palette afresh for each question and disposes of it before answering. Its entries
  // are three bytes in blue, green, red order, so they too are compared crosswise.
  auto inPalette = [rgb](int16_t kind) {
    Palette* palette = NewPalette(kind, 0);
    bool found = false;
    for (int32_t i = 0; i < palette->count && !found; ++i) {
      const uint8_t* e = PaletteEntries(palette) + 3 * i;
      found = e[2] == rgb[0] && e[1] == rgb[1] && e[0] == rgb[2];
    }
    DisposePalette(palette);
    return found;
  };
  switch (shown) {
    case Shown::Mono: return inPalette(PaletteMono);
    case Shown::Sixteen: return inPalette(PaletteFixed16);
    case Shown::Cube: return inPalette(PaletteFixed236);
    // Five-bit components leave the low three bits clear, and joining the three bytes tests them
    // at once: 248 passes, 255 does not.
    case Shown::Components: return ((rgb[0] | rgb[1] | rgb[2]) & 7) == 0;
    case Shown::All: return true;
  }
  return false;
}

TEST_F(HostPreviewRuns, RefreshAndPaintAtEveryDisplayAndLeaveTheOutputAsItWas) {
  REQUIRE_FILTERS();
  const std::string colour = dir_.File("colour.ppm"), grey = dir_.File("grey.pgm");
  host_test::WritePnmFile(colour, host_test::RandomImage(96, 80, 3, 11));
  host_test::WritePnmFile(grey, host_test::RandomImage(96, 80, 1, 12));
  // These runs without a preview give the reference output. Every display setting below must
  // reproduce it exactly, since the preview may affect what is shown but not what is written.
  const Image plainColour = Smear(colour, {"--dialog", "ok"}), plainGrey = Smear(grey, {"--dialog", "ok"});
  struct Case {
    const char* bits;
    const char* reduction;
    bool grey;
    Shown shown;
  };
  // The expected colours follow the display depth for the most part. The exception is 8 bits with
  // reduction 6, which must keep to the sixteen colours and not the cube.
  const Case cases[] = {
      {"1", "2", false, Shown::Mono},    {"1", "6", false, Shown::Mono},        {"4", "0", false, Shown::Sixteen},
      {"4", "2", false, Shown::Sixteen}, {"4", "6", true, Shown::Sixteen},      {"8", "0", false, Shown::Cube},
      {"8", "2", false, Shown::Cube},    {"8", "3", false, Shown::Cube},        {"8", "6", false, Shown::Sixteen},
      {"8", "2", true, Shown::Cube},     {"16", "2", false, Shown::Components}, {"16", "3", true, Shown::Components},
      {"24", "0", false, Shown::All},    {"32", "1", false, Shown::All},
  };
  for (const Case& c : cases) {
    const std::string label = std::string(c.bits) + " bits, reduction " + c.reduction + (c.grey ? ", grey" : "");
    std::string output;
    const Image out =
        Smear(c.grey ? grey : colour,
              {"--preview", "--dialog", "ok", "--display-bits", c.bits, "--reduction", c.reduction}, &output);
    EXPECT_TRUE(Contains(output, "the preview was refreshed 1 time")) << label << ": " << output;
    EXPECT_EQ(out.pixels, (c.grey ? plainGrey : plainColour).pixels) << label;
    const Image source = View("source"), result = View("result");
    ASSERT_EQ(source.width, result.width) << label;
    ASSERT_EQ(source.height, result.height) << label;
    // The source view and the result view start from the same image, so equal pixels would mean
    // the refresh never reached the result.
    EXPECT_NE(source.pixels, result.pixels) << label << ": the refresh painted nothing";
    for (const Image* view : {&source, &result}) {
      const std::vector<const uint8_t*> pixels = ImagePixelsOf(*view);
      // The 96 x 80 image at 1:1; the zoom label over it may show other colours.
      EXPECT_GT(pixels.size(), 96u * 80u * 9 / 10) << label;
      size_t shown = 0;
      // Nine tenths are asked for, not all, to leave room for the zoom label. For 24 and 32 bits
      // every colour counts as shown, so there the pixel count above is the real test.
      for (const uint8_t* p : pixels) shown += Shows(c.shown, p);
      EXPECT_GT(shown, pixels.size() * 9 / 10) << label << (view == &source ? ", source" : ", result");
    }
  }
}

TEST_F(HostPreviewRuns, LeaveTheHostsImageAsItWasAtEveryZoom) {
  REQUIRE_FILTERS();
  const std::string in = dir_.File("in.ppm");
  host_test::WritePnmFile(in, host_test::RandomImage(120, 90, 3, 13));
  // Taken before the zoom variable is set and without a preview, so it is the output that every
  // zoom has to match.
  const Image plain = Smear(in, {"--dialog", "ok"});
  // In two steps the view magnifies (the smear reads the host's own pixels), out one it shrinks.
  for (const char* zoom : {"2", "-1", "0"}) {
    SetEnvironmentVariableA("RELIEVO_HOST_TEST_ZOOM", zoom);
    std::string output;
    const Image out = Smear(in, {"--preview", "--dialog", "ok", "--display-bits", "32"}, &output);
    EXPECT_TRUE(Contains(output, "the preview was refreshed 1 time")) << zoom << ": " << output;
    EXPECT_EQ(out.pixels, plain.pixels) << zoom;
    const Image source = View("source"), result = View("result");
    EXPECT_NE(source.pixels, result.pixels) << zoom;
    // The 3-pixel frame takes 6 from each dimension, which makes this the number of pixels
    // ImagePixelsOf looks at.
    const size_t inner = static_cast<size_t>(result.width - 6) * static_cast<size_t>(result.height - 6);
    const size_t imagePixels = ImagePixelsOf(result).size();
    if (std::string(zoom) == "2") {
      // Equality leaves no room for a single background pixel between the frames. At the other two
      // zooms the 120 x 90 image must leave some background visible.
      EXPECT_EQ(imagePixels, inner) << "a magnified view is all image";
    } else {
      EXPECT_LT(imagePixels, inner) << zoom;
    }
  }
}

// Asking for a preview that cannot be given is no error: the smear still has to succeed, keep all
// four planes, and report zero refreshes.
TEST_F(HostPreviewRuns, OfferNoPreviewOfAFourPlaneImageAndSaySo) {
  REQUIRE_FILTERS();
  const std::string in = dir_.File("in.pam");
  host_test::WritePnmFile(in, host_test::RandomImage(20, 10, 4, 14));
  std::string output;
  const Image out = Smear(in, {"--preview", "--dialog", "ok"}, &output);
  EXPECT_EQ(out.planes, 4);
  EXPECT_TRUE(Contains(output, "the preview shows images of one or three planes, not 4")) << output;
  EXPECT_TRUE(Contains(output, "the preview was refreshed 0 times")) << output;
}

TEST_F(HostCommandLine, ListsThePreviewFlags) {
  const HostRun help = RunHost({"help"});
  // The values listed here have to agree with those in the refusal messages tested above, 1, 4, 8,
  // 16, 24 or 32 and 0, 1, 2, 3 or 6.
  EXPECT_TRUE(Contains(help.output, "[--preview [--display-bits 1|4|8|16|24|32] [--reduction 0|1|2|3|6]]"))
      << help.output;
}

// The depth of 8 is a valid value, so the option passes parsing. The run must go through and add a
// notice, where a bad value would end with status 2.
TEST_F(HostCommandLine, SaysThatDisplayFlagsWithoutThePreviewChangeNothing) {
  REQUIRE_FILTERS();
  const HostRun run = RunHost({"run", "smear", in_, out_, "--dialog", "skip", "--display-bits", "8"});
  EXPECT_EQ(run.status, 0u) << run.output;
  EXPECT_TRUE(Contains(run.output, "without --preview they change nothing")) << run.output;
  EXPECT_FALSE(Contains(run.output, "the preview was refreshed")) << run.output;
}

}  // namespace
