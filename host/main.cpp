// relievo-host: a console host that loads relievo.dll and plays the host's side of the filter protocol.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "host/demo_scene.h"
#include "host/host_preview.h"
#include "host/host_session.h"
#include "host/image_io.h"
#include "host/text_convert.h"

// Declared before the unnamed namespace opens: inside it, these names would mean separate
// functions with internal linkage, and the calls in main would find no definition.
int RunInstallCommand(int argc, char** argv);
int RunGalleryCommand(int argc, char** argv);

namespace {

// A file, the module or a run failed; a rejected argument gives kExitUsage instead.
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitStopped = 130;  // Ctrl+C, as shells report it

// An option added to ApplyRunOption needs a line here and an entry in kValued; a switch without a
// value belongs in ParseRunArguments.
const char kUsage[] =
    "usage:\n"
    "  relievo-host run KIND IN OUT [--mask FILE] [--rect TOP,LEFT,BOTTOM,RIGHT] [--set NAME=VALUE]...\n"
    "               [--mode N] [--color-a B0,B1,B2] [--color-b B0,B1,B2] [--dialog skip|ok|cancel|show]\n"
    "               [--extension] [--preview [--display-bits 1|4|8|16|24|32] [--reduction 0|1|2|3|6]] [--time]\n"
    "      KIND is relief, refraction or smear; images are PNG, BMP, TIFF, PGM, PPM or PAM\n"
    "      --extension offers the host extension (a menu of host commands); --preview offers it with the\n"
    "      image as the flow smear's live preview, drawn for a display of --display-bits (default: the\n"
    "      screen's) with the --reduction mode (0 the display's default, 1 the image's palette, 2 error\n"
    "      diffusion, 3 ordered dither, 6 halftone); --dialog show for smear offers it always, and\n"
    "      --dialog ok refreshes the preview once before it answers\n"
    "      --time prints the time spent inside the module, apart from reading and writing\n"
    "      Ctrl+C stops a run; OUT is then left as it was and the exit status is 130\n"
    "  relievo-host demo OUTDIR       the sample picture, its selection and the three filters' results\n"
    "  relievo-host convert IN OUT    converts an image between the file kinds above\n"
    "  relievo-host install DIR\n"
    "  relievo-host gallery OUTDIR\n";

// Hands the status back so that a caller can report and leave in one statement. Messages go to
// stderr, apart from the saved paths that the demo lists on stdout.
int Complain(int status, const std::string& message) {
  std::fprintf(stderr, "relievo-host: %s\n", message.c_str());
  return status;
}

// The argument parsers use the result as their status, where 0 means go on, so it must stay
// non-zero.
int UsageError(const std::string& message) {
  Complain(kExitUsage, message);
  std::fputs("relievo-host: 'relievo-host help' lists the commands and options\n", stderr);
  return kExitUsage;
}

// Comma-separated whole numbers, each within [low, high].
bool ParseNumberList(std::string_view text, size_t count, int32_t low, int32_t high, int32_t* out) {
  // Each pass cuts one item off the front of text: with count 4, "10,20,300,400" gives 10, 20, 300
  // and then the remaining "400". Since out is filled on the way, it may hold the first items of a
  // bad list after a false return.
  for (size_t i = 0; i < count; ++i) {
    const size_t comma = text.find(',');
    const std::string_view item = i + 1 < count ? text.substr(0, comma) : text;
    // Items before the last need a comma after them and the last must have none, so "1,2" and
    // "1,2,3,4" both fail for count 3. Seven characters at most, sign included, keep magnitude
    // within 9999999, so the int32_t arithmetic below cannot overflow.
    if ((i + 1 < count) == (comma == std::string_view::npos) || item.empty() || item.size() > 7) return false;
    size_t pos = item[0] == '-' ? 1 : 0;
    // A lone "-" has no digits and fails here.
    if (pos == item.size()) return false;
    int32_t magnitude = 0;
    for (; pos < item.size(); ++pos) {
      if (item[pos] < '0' || item[pos] > '9') return false;
      magnitude = magnitude * 10 + (item[pos] - '0');
    }
    out[i] = item[0] == '-' ? -magnitude : magnitude;
    if (out[i] < low || out[i] > high) return false;
    if (i + 1 < count) text.remove_prefix(comma + 1);
  }
  return true;
}

// Finds the smallest rectangle around the mask bytes of 128 or more, with bottom and right one
// past the last such pixel: a single one at x 5, y 2 gives top 2, left 5, bottom 3, right 6. The
// results are stored as int16_t, so the mask's sides must not exceed 32767.
bool SelectionBounds(const Image& mask, HostRect& bounds) {
  int32_t top = mask.height, left = mask.width, bottom = 0, right = 0;
  for (int32_t y = 0; y < mask.height; ++y) {
    for (int32_t x = 0; x < mask.width; ++x) {
      if (*mask.At(x, y) < 128) continue;
      top = std::min(top, y), bottom = std::max(bottom, y + 1);
      left = std::min(left, x), right = std::max(right, x + 1);
    }
  }
  bounds = {static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(bottom),
            static_cast<int16_t>(right)};
  // When no pixel qualifies, top is still the height and bottom still 0; the result is false and
  // bounds holds no usable rectangle.
  return top < bottom;
}

HostRect WholeImage(const Image& image) {
  return {0, 0, static_cast<int16_t>(image.height), static_cast<int16_t>(image.width)};
}

// Goes by the plane count alone: one plane gives 1, three or four give 3. RunCommand uses it only
// when --mode was not given.
int16_t DefaultImageMode(const Image& image) { return image.planes == 1 ? 1 : 3; }

// A dialog with message text is identified by that text, one without by its title. Answers other
// than IDCANCEL are reported as OK.
void TellDialogs(const std::vector<AnsweredDialog>& dialogs) {
  for (const AnsweredDialog& d : dialogs) {
    const char* button = d.button == IDCANCEL ? "Cancel" : "OK";
    if (!d.text.empty()) {
      std::fprintf(stderr, "relievo-host: the module said: \"%s\" (answered with %s)\n", d.text.c_str(), button);
    } else {
      std::fprintf(stderr, "relievo-host: the module's dialog \"%s\" was answered with %s\n", d.title.c_str(), button);
    }
  }
}

// The dialogs met while loading are printed only when loading fails, after the error itself; on
// success the list is dropped.
bool LoadModule(FilterModule& module, bool answerDialogs) {
  std::string error;
  std::vector<AnsweredDialog> dialogs;
  if (module.Load(answerDialogs, error, dialogs)) return true;
  Complain(kExitFailed, error);
  TellDialogs(dialogs);
  return false;
}

// Runs the filter once and reports on stderr. The timing and preview lines come before the success
// test, so a failed run prints them too. Callers use result only after a true return.
bool RunAndTell(const FilterModule& module, const Image& source, const Image* mask, const RunOptions& options,
                Image& result, bool time = false) {
  RunOutcome outcome = RunFilter(module, source, mask, options, result);
  if (time) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    // moduleTicks divided by the performance counter's frequency gives seconds: 5,000,000 ticks at
    // 10,000,000 per second print as 0.500.
    std::fprintf(stderr, "relievo-host: time in the module: %.3f s in %ld selector call%s\n",
                 static_cast<double>(outcome.moduleTicks) / static_cast<double>(frequency.QuadPart),
                 static_cast<long>(outcome.moduleCalls), outcome.moduleCalls == 1 ? "" : "s");
  }
  if (!outcome.previewNote.empty()) std::fprintf(stderr, "relievo-host: note: %s\n", outcome.previewNote.c_str());
  // A negative count prints nothing, while zero is still reported, as "0 times".
  if (outcome.previewRefreshes >= 0) {
    std::fprintf(stderr, "relievo-host: the preview was refreshed %ld time%s\n",
                 static_cast<long>(outcome.previewRefreshes), outcome.previewRefreshes == 1 ? "" : "s");
  }
  if (outcome.ok) {
    // What the module said on the way is for the user even when the run went through.
    std::vector<AnsweredDialog> notices;
    for (const AnsweredDialog& d : outcome.dialogs)
      if (!d.text.empty()) notices.push_back(d);
    TellDialogs(notices);
    return true;
  }
  Complain(kExitFailed, std::string(KindName(options.kind)) + " failed: " + outcome.failure);
  // After a failure the dialogs known only by their title are listed as well, unlike after a
  // successful run.
  TellDialogs(outcome.dialogs);
  return false;
}

// What the run command line says, before any file is read.
struct RunArguments {
  std::vector<std::string> positional;  // KIND IN OUT
  std::string maskPath;
  // The have flags tell a value the user gave from a default, which the value alone cannot show.
  // The rectangle, image mode and dialog mode are derived only while their flag is false.
  bool haveRect = false, haveMode = false, haveDialog = false, time = false, haveDisplay = false;
  // Top, left, bottom, right, kept as int32_t until RunCommand has compared them with the image
  // and narrows them to int16_t.
  int32_t rect[4] = {};
  RunOptions options;
};

// One option with its value; returns a usage status, or 0.
int ApplyRunOption(const std::string& name, const std::string& value, RunArguments& run) {
  // Values go straight into run, so a repeated option replaces the earlier value, while --set
  // appends and keeps the order of the command line.
  RunOptions& options = run.options;
  if (name == "--mask") {
    run.maskPath = value;
  } else if (name == "--rect") {
    if (!ParseNumberList(value, 4, 0, kMaxImageSide, run.rect)) {
      return UsageError("--rect expects TOP,LEFT,BOTTOM,RIGHT, four whole numbers from 0 to " +
                        std::to_string(kMaxImageSide) + ", not \"" + value + "\"");
    }
    run.haveRect = true;
  } else if (name == "--set") {
    SettingAssignment setting;
    std::string error, note;
    if (!ParseSettingAssignment(value, setting, error, note)) return UsageError(error);
    if (!note.empty()) std::fprintf(stderr, "relievo-host: note: %s\n", note.c_str());
    options.settings.push_back(setting);
  } else if (name == "--mode") {
    int32_t mode;
    // These bounds are wider than int16_t on purpose: 40000 parses here and then gets the range
    // message below instead of being called no whole number.
    if (!ParseNumberList(value, 1, -9999999, 9999999, &mode)) {
      return UsageError("--mode expects a whole number, not \"" + value + "\"");
    }
    if (mode < INT16_MIN || mode > INT16_MAX) {
      return UsageError("--mode " + value + " is out of range (" + std::to_string(INT16_MIN) + " to " +
                        std::to_string(INT16_MAX) + ")");
    }
    options.imageMode = static_cast<int16_t>(mode);
    run.haveMode = true;
  } else if (name == "--color-a" || name == "--color-b") {
    int32_t bytes[3];
    if (!ParseNumberList(value, 3, 0, 255, bytes)) {
      return UsageError(name + " expects three bytes B0,B1,B2 from 0 to 255, not \"" + value + "\"");
    }
    uint8_t* color = name == "--color-a" ? options.colorA : options.colorB;
    for (int k = 0; k < 3; ++k) color[k] = static_cast<uint8_t>(bytes[k]);
  } else if (name == "--display-bits" || name == "--reduction") {
    const bool bits = name == "--display-bits";
    int32_t number;
    // The range 0 to 99 only screens the text; the predicate then decides, so "--display-bits 12"
    // parses as a number and is still refused.
    if (!ParseNumberList(value, 1, 0, 99, &number) || !(bits ? IsDisplayDepth(number) : IsReductionMode(number))) {
      return UsageError(name + (bits ? " expects 1, 4, 8, 16, 24 or 32" : " expects 0, 1, 2, 3 or 6") + ", not \"" +
                        value + "\"");
    }
    (bits ? options.previewBits : options.reduction) = number;
    run.haveDisplay = true;
  } else if (name == "--dialog") {
    static const std::pair<const char*, DialogMode> kModes[] = {
        {"skip", DialogMode::Skip}, {"ok", DialogMode::Ok}, {"cancel", DialogMode::Cancel}, {"show", DialogMode::Show}};
    // value is a std::string, so == compares characters, case included: "Skip" is not found.
    auto mode = std::find_if(std::begin(kModes), std::end(kModes), [&](const auto& m) { return value == m.first; });
    if (mode == std::end(kModes)) return UsageError("--dialog expects skip, ok, cancel or show, not \"" + value + "\"");
    options.dialog = mode->second;
    run.haveDialog = true;
  } else {
    return UsageError("unknown option " + name);
  }
  return 0;
}

// Options take their value as "--name value" or "--name=value" and may stand anywhere.
int ParseRunArguments(int argc, char** argv, RunArguments& run) {
  // The loop only collects values. Whatever depends on several options is settled after it,
  // because they may come in any order. The result is 0 to go on, otherwise the status to exit
  // with.
  for (int i = 0; i < argc; ++i) {
    const std::string arg = Utf8FromAnsi(argv[i]);
    // Only a leading "--" makes an option, so a file named "-x.png" counts as positional.
    if (arg.rfind("--", 0) != 0) {
      run.positional.push_back(arg);
      continue;
    }
    // Splits at the first equals sign only: "--set=reliefWidth=24" gives the name "--set" and the
    // value "reliefWidth=24". Without an equals sign, substr(0, npos) keeps the whole argument as
    // the name.
    const size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    if (name == "--extension" || name == "--preview" || name == "--time") {
      if (equals != std::string::npos) return UsageError(name + " takes no value");
      (name == "--time" ? run.time : name == "--preview" ? run.options.preview : run.options.extension) = true;
      continue;
    }
    std::string value;
    if (equals != std::string::npos) {
      value = arg.substr(equals + 1);
    } else if (i + 1 < argc) {
      // The next argument is taken whatever it begins with, which lets "--mode -1" work; advancing
      // i keeps the loop from reading it again as an option.
      value = Utf8FromAnsi(argv[++i]);
    } else {
      // Serves only to word the message when the last argument lacks its value. An option that
      // ApplyRunOption handles but this list omits would be called unknown here.
      static const char* const kValued[] = {"--mask",    "--rect",   "--set",          "--mode",     "--color-a",
                                            "--color-b", "--dialog", "--display-bits", "--reduction"};
      const bool known = std::find(std::begin(kValued), std::end(kValued), name) != std::end(kValued);
      return UsageError(known ? name + " needs a value" : "unknown option " + name);
    }
    if (int status = ApplyRunOption(name, value, run)) return status;
  }
  if (run.positional.size() != 3) return UsageError("run expects KIND IN OUT");
  if (!KindFromName(run.positional[0], run.options.kind)) {
    return UsageError("unknown filter kind \"" + run.positional[0] + "\" (relief, refraction or smear)");
  }
  // Needs the complete list of settings, hence its place after the loop: without --set the mode is
  // Ok, with at least one it is Skip, and an explicit --dialog overrides both.
  if (!run.haveDialog) run.options.dialog = run.options.settings.empty() ? DialogMode::Ok : DialogMode::Skip;
  // A person at the flow smear's dialog gets its live preview.
  if (run.options.dialog == DialogMode::Show && run.options.kind == FilterKindFlowSmear) run.options.preview = true;
  // Must follow the line above, which may just have turned the preview on. This is a note only;
  // the run goes on.
  if (run.haveDisplay && !run.options.preview) {
    std::fputs(
        "relievo-host: note: --display-bits and --reduction describe the preview's display; without "
        "--preview they change nothing\n",
        stderr);
  }
  return 0;
}

int Stopped(const std::string& what) { return Complain(kExitStopped, "stopped by the user " + what); }

// Arguments are parsed before any file is opened, the rectangle and image mode are settled once
// the source is known, and only then is the module loaded. OUT is written last, after the final
// stop check, so earlier failures leave it alone.
int RunCommand(int argc, char** argv) {
  InstallStopOnCtrlC();
  RunArguments run;
  if (int status = ParseRunArguments(argc, argv, run)) return status;
  RunOptions& options = run.options;
  const int32_t* rect = run.rect;

  Image source, mask;
  std::string error;
  if (!ReadImage(run.positional[1], source, error)) return Complain(kExitFailed, error);
  const bool haveMask = !run.maskPath.empty();
  if (haveMask) {
    if (!ReadMask(run.maskPath, mask, error)) return Complain(kExitFailed, error);
    // The rectangle found in the mask is applied to the image, so the two must have the same size.
    if (mask.width != source.width || mask.height != source.height) {
      return Complain(kExitFailed, "the mask is " + std::to_string(mask.width) + " x " + std::to_string(mask.height) +
                                       ", the image " + std::to_string(source.width) + " x " +
                                       std::to_string(source.height));
    }
  }
  // An explicit --rect takes precedence over the mask's bounds, but the mask is still passed to
  // the filter. With neither, the whole image is used.
  if (run.haveRect) {
    // Bottom and right are exclusive and may equal the image's height and width: for 100 rows and
    // 200 columns, 0,0,100,200 passes, while 5,5,5,9 is empty. Negative values were already
    // refused by the parser.
    if (rect[0] >= rect[2] || rect[1] >= rect[3] || rect[2] > source.height || rect[3] > source.width) {
      return UsageError("--rect " + std::to_string(rect[0]) + "," + std::to_string(rect[1]) + "," +
                        std::to_string(rect[2]) + "," + std::to_string(rect[3]) + " is empty or leaves the " +
                        std::to_string(source.height) + " x " + std::to_string(source.width) +
                        " image (rows x columns)");
    }
    options.filterRect = {static_cast<int16_t>(rect[0]), static_cast<int16_t>(rect[1]), static_cast<int16_t>(rect[2]),
                          static_cast<int16_t>(rect[3])};
  } else if (haveMask) {
    if (!SelectionBounds(mask, options.filterRect)) return Complain(kExitFailed, "the mask selects no pixel");
  } else {
    options.filterRect = WholeImage(source);
  }
  // Has to wait until the source is read, because the default depends on its planes.
  if (!run.haveMode) options.imageMode = DefaultImageMode(source);

  StopIfTestAsks("read");
  if (StopRequested()) return Stopped("while reading; " + run.positional[2] + " is left as it was");

  FilterModule module;
  if (!LoadModule(module, options.dialog != DialogMode::Show)) return kExitFailed;
  StopIfTestAsks("run");
  Image result;
  const bool ran = RunAndTell(module, source, haveMask ? &mask : nullptr, options, result, run.time);
  // Tested before ran, so that a run interrupted by Ctrl+C ends with kExitStopped rather than
  // kExitFailed. A result that was completed although a stop was requested is not written either.
  if (StopRequested()) return Stopped("during the run; " + run.positional[2] + " is left as it was");
  if (!ran) return kExitFailed;
  // Compares all sample bytes. Equality is no failure, and the file is still written.
  if (result.pixels == source.pixels) {
    std::fprintf(stderr, "relievo-host: note: the %s filter left the image as it was; %s is a copy of %s\n",
                 KindName(options.kind), run.positional[2].c_str(), run.positional[1].c_str());
  }
  StopIfTestAsks("write");
  if (!WriteImage(run.positional[2], result, error))
    return Complain(StopRequested() ? kExitStopped : kExitFailed, error);
  return 0;
}

// Creates each parent before its child by trying every prefix that ends at a separator or at the
// end of the path: "C:\a\b" gives "C:", which is skipped, then "C:\a" and "C:\a\b". Starting at 1
// avoids an empty first part when the path begins with a separator.
bool MakeDirectories(const std::string& path) {
  const std::wstring wide = WideFromUtf8(path);
  for (size_t i = 1; i <= wide.size(); ++i) {
    if (i < wide.size() && wide[i] != L'\\' && wide[i] != L'/') continue;
    const std::wstring part = wide.substr(0, i);
    if (part.size() == 2 && part[1] == L':') continue;  // a drive
    // Parents usually exist already, so ERROR_ALREADY_EXISTS must not end the walk.
    if (!CreateDirectoryW(part.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return false;
  }
  return true;
}

// A wide, soft bevel shows the star best; the flow smear keeps the dialogs' defaults.
const char* const kDemoSettings[3][5] = {
    {"reliefWidth=24", "reliefDepth=40", "softness=5", "highlightSharpness=20", "profileShape=1"},
    {"reliefWidth=24", "softness=5", "refraction=80", "profileShape=1", nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

// A picture that cannot be saved or a filter that fails does not end the demo: status keeps the
// failure and the remaining filters still run. Only a wrong argument count, the directory or the
// module's loading ends it early.
int DemoCommand(int argc, char** argv) {
  InstallStopOnCtrlC();
  if (argc != 1) return UsageError("demo expects OUTDIR");
  std::string dir = Utf8FromAnsi(argv[0]);
  if (!MakeDirectories(dir)) return Complain(kExitFailed, "cannot create " + dir);
  if (dir.back() != '\\' && dir.back() != '/') dir += '\\';

  int status = 0;
  std::string error;
  auto save = [&](const char* name, const Image& image) {
    const std::string path = dir + name;
    if (WriteImage(path, image, error)) {
      std::printf("%s\n", path.c_str());
      // stdout may be buffered when redirected; flushing after each path keeps the list in step
      // with the messages on stderr.
      std::fflush(stdout);
    } else {
      status = Complain(kExitFailed, error);
    }
  };
  const Image picture = MakeDemoPicture();
  const Image selection = MakeDemoSelection();
  save("sample.png", picture);
  save("selection.png", selection);

  FilterModule module;
  if (!LoadModule(module, true)) return kExitFailed;
  for (FilterKind kind : {FilterKindRelief, FilterKindRefraction, FilterKindFlowSmear}) {
    // Fresh options on each pass keep one filter's settings from reaching the next.
    RunOptions options;
    options.kind = kind;
    options.dialog = DialogMode::Skip;
    options.imageMode = DefaultImageMode(picture);
    // The row is picked by the enum's value, so the table's order must follow FilterKind. Null
    // entries pad the shorter rows and are skipped below.
    for (const char* text : kDemoSettings[kind]) {
      SettingAssignment setting;
      std::string ignored;
      if (text && ParseSettingAssignment(text, setting, ignored, ignored)) options.settings.push_back(setting);
    }
    // The flow smear needs no selection and looks best over the whole picture.
    const Image* mask = kind == FilterKindFlowSmear ? nullptr : &selection;
    if (mask) {
      SelectionBounds(*mask, options.filterRect);
    } else {
      options.filterRect = WholeImage(picture);
    }
    Image result;
    if (RunAndTell(module, picture, mask, options, result)) {
      // The temporary string lives until the whole call expression ends, so the pointer from
      // c_str() stays valid inside save.
      save((std::string(KindName(kind)) + ".png").c_str(), result);
    } else {
      status = kExitFailed;
    }
  }
  std::fflush(stdout);
  if (status == 0) std::fprintf(stderr, "relievo-host: the pictures are in %s\n", dir.c_str());
  return status;
}

// Needs no module: the image goes straight from ReadImage to WriteImage, and a stop requested
// during reading is honoured before OUT is touched.
int ConvertCommand(int argc, char** argv) {
  InstallStopOnCtrlC();
  if (argc != 2) return UsageError("convert expects IN OUT");
  Image image;
  std::string error;
  if (!ReadImage(Utf8FromAnsi(argv[0]), image, error)) return Complain(kExitFailed, error);
  if (StopRequested()) return Stopped("while reading; " + Utf8FromAnsi(argv[1]) + " is left as it was");
  if (!WriteImage(Utf8FromAnsi(argv[1]), image, error))
    return Complain(StopRequested() ? kExitStopped : kExitFailed, error);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The program's messages are UTF-8 bytes written through stdio, which the console would
  // otherwise show in its own code page.
  SetConsoleOutputCP(CP_UTF8);
  if (argc < 2) {
    std::fputs(kUsage, stderr);
    return kExitUsage;
  }
  // As a string_view the verb is compared by its text; == between raw char pointers would compare
  // addresses.
  const std::string_view verb = argv[1];
  // Sub-commands see their verb as argv[0], like a program of their own.
  if (verb == "install") return RunInstallCommand(argc - 1, argv + 1);
  if (verb == "gallery") return RunGalleryCommand(argc - 1, argv + 1);
  // Unlike the two commands above, these three get the arguments after the verb, so argv[0] is
  // their first operand and argc counts operands and options alone.
  if (verb == "run") return RunCommand(argc - 2, argv + 2);
  if (verb == "demo") return DemoCommand(argc - 2, argv + 2);
  if (verb == "convert") return ConvertCommand(argc - 2, argv + 2);
  // Requested help goes to stdout with status 0, whereas a missing verb prints the same text to
  // stderr with kExitUsage.
  if (verb == "help" || verb == "--help" || verb == "-h") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  return UsageError("unknown command \"" + std::string(verb) + "\"");
}
