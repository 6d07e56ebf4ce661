// The three settings dialogs under Wine, opened by the parameters selector of the module
// code linked into this program: their controls, presets, OK, Cancel, the host's menu and
// help; afterwards FilterParams, the presets file and a filter run with the settings chosen.
#include <windows.h>

#include "display/image_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "controls/angle_dial.h"
#include "controls/dialog_utils.h"
#include "controls/drawing_kit.h"
#include "controls/module_controls.h"
#include "controls/slider.h"
#include "filter/dialog_bindings.h"
#include "filter/filter_main.h"
#include "filter/presets.h"
#include "filter/settings_dialogs_win.h"
#include "filter/settings_gallery_win.h"
#include "framework/offscreen_dib.h"
#include "resources/dialogs_ids.h"
#include "resources/display_ids.h"
#include "resources/filter_ids.h"
#include "services/install_paths.h"
#include "services/module_instance.h"
#include "services/module_services.h"
#include "tests/filter/dialog_driver.h"
#include "tests/filter/fake_host.h"
#include "tests/filter/preset_bed.h"
#include "display/render_params.h"
#include "raster/pixmap.h"

namespace {

using dialog_driver::ChooseEntry;
using dialog_driver::Click;
using dialog_driver::DialogDriver;
using dialog_driver::Entries;
using dialog_driver::IndexOf;
using dialog_driver::ItemText;
using dialog_driver::Key;
using dialog_driver::Pump;
using dialog_driver::Selected;
using dialog_driver::TypeIntoSlider;
using fake_host::FakeHost;
using fake_host::Rect;
using preset_bed::PresetFile;

// Every help call of this program, with the help-id table it was given.
struct HelpCall {
  HWND window;
  std::string file;
  UINT command;
  // A topic number for HELP_CONTEXT. For the two table commands it is the address of an id table,
  // which is good only during the call, so the pairs are copied into table.
  ULONG_PTR data;
  // Control id and topic number in turn, so ids stand at even positions. The closing pair of zeros
  // is left out, and for other commands the table stays empty.
  std::vector<uint32_t> table;
};
// One log for the whole program, built at first use. Tests that go through several kinds clear it
// in each round, because the fixture clears it just once per test.
std::vector<HelpCall>& HelpCalls() {
  static std::vector<HelpCall> calls;
  return calls;
}
// Takes the place of the WinHelp function and reports success, so the dialogs carry on as if help
// had opened.
BOOL WINAPI RecordHelp(HWND window, LPCSTR file, UINT command, ULONG_PTR data) {
  HelpCall call{window, file ? file : "", command, data, {}};
  // Only these two commands pass a table. With HELP_CONTEXT the data is a plain number, and
  // reading through it as a pointer would crash. The walk ends at a pair in which both numbers are
  // zero.
  if (command == HELP_WM_HELP || command == HELP_CONTEXTMENU)
    for (const uint32_t* p = reinterpret_cast<const uint32_t*>(data); p && (p[0] || p[1]); p += 2)
      call.table.insert(call.table.end(), {p[0], p[1]});
  HelpCalls().push_back(call);
  return TRUE;
}

// The module's start-up for the whole program: its resources are this program's, its
// control classes registered, and help never reaches WinHelp.
class DialogModule : public ::testing::Environment {
 public:
  // The instance handles are set first, because the preview class is registered with
  // g_ClassInstance. The results of the two start-up steps are kept so that TearDown undoes just
  // those that succeeded.
  void SetUp() override {
    SetEnvironmentVariableA("RELIEVO_UNATTENDED", "1");
    g_ModuleInstance = g_ClassInstance = GetModuleHandleA(nullptr);
    InitInstallPaths();
    started_ = InitModuleServices(kModuleControls) != 0;
    viewClass_ = RegisterPreviewClass(static_cast<HINSTANCE>(g_ClassInstance)) != 0;
    SetWinHelpFunction(RecordHelp);
  }
  // Undoes the start-up in reverse: the preview class goes before the module services.
  void TearDown() override {
    if (viewClass_) UnregisterPreviewClass(static_cast<HINSTANCE>(g_ClassInstance));
    if (started_) ExitModuleServices();
  }

 private:
  bool started_ = false;
  bool viewClass_ = false;
};
::testing::Environment* const kDialogModule = ::testing::AddGlobalTestEnvironment(new DialogModule);

// The host extension of the tests: a menu of two commands and a log of every call.
struct ExtensionCall {
  int32_t selector;
  // A copy taken before the answer is filled in, so it shows what the module sent and not what the
  // host replied.
  HostExtensionBlock block;
};
// Shared by both extension callbacks. The first entry of a dialog that got an answer is its query,
// and a menu command follows as the second.
std::vector<ExtensionCall>& ExtensionCalls() {
  static std::vector<ExtensionCall> calls;
  return calls;
}
// With a count of 2 the menu's own commands are 41000 and 41001.
constexpr uint16_t kFirstHostCommand = 41000;
constexpr int16_t kHostCommandCount = 2;
// Null except while a test lends its menu. The test that creates the menu also destroys it and
// sets this back to null, so that later tests do not offer a dead handle.
HMENU g_hostMenu = nullptr;

// The menu, and the preview image and display when the test offers them.
void AnswerWith(int32_t selector, void* data, Pixmap* preview, RenderParams* display) {
  auto* block = static_cast<HostExtensionBlock*>(data);
  // Logged before the answer below changes the block.
  ExtensionCalls().push_back({selector, *block});
  // A command is only logged; the offer belongs to the query.
  if (selector != HostExtensionQuery) return;
  PreviewOffer offer;
  offer.preview = preview;
  offer.display = display;
  offer.menu = g_hostMenu;
  offer.commandCount = kHostCommandCount;
  offer.firstCommand = kFirstHostCommand;
  AnswerPreviewQuery(block, offer);
}

// The host without a preview image. The callback's signature has no room for the extra pointers,
// so each kind of offer needs a function of its own.
void RELIEVO_HOSTCALL AnswerExtension(int32_t selector, void* data) { AnswerWith(selector, data, nullptr, nullptr); }

// GoogleTest builds a new fixture object for each test, so each test has its own PresetFile, while
// the two logs are program-wide and have to be cleared in SetUp.
class SettingsDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    HelpCalls().clear();
    ExtensionCalls().clear();
  }

  // A host of kind with a selection, ready for the parameters call.
  static void Prepare(FakeHost& host) {
    host.FillPattern(5);
    // Top, left, bottom, right: 14 rows by 16 columns inside the 24 by 20 image, which leaves
    // pixels outside the selection on each side.
    host.Select(Rect(3, 4, 17, 20));
  }

  // Call this after building the host and before the parameters call, as the dialog asks for the
  // offer when it opens.
  static void OfferExtension(FakeHost& host) {
    host.record.extensionSignature = kHostSignature;
    host.record.extensionCallback = AnswerExtension;
  }

  // The output of a whole run with these settings installed by the host itself.
  static std::vector<uint8_t> RunWith(const FilterParams& params, int32_t kind) {
    // Size, planes, pattern and selection have to match the host of the calling test. Only then
    // does an equal image mean that equal settings were used.
    FakeHost host(24, 20, 3, kind);
    Prepare(host);
    host.InstallParams(params);
    // The ASSERT macros return without a value and cannot be used in a function that returns one.
    EXPECT_EQ(host.Run(true), ResultOk);
    return host.image;
  }

  PresetFile presets;
};

// Values are in slider units, not stored units: a stored softness of 2 is expected here as 20. A
// mismatch does not stop the loop, so one run reports each wrong slider.
void ExpectSliders(HWND dialog, std::initializer_list<std::pair<int, int>> values) {
  for (const auto& [id, value] : values) EXPECT_EQ(GetDlgSliderValue(dialog, id), value) << "slider " << id;
}

using Field = int16_t FilterParams::*;
// Pointers to members have no printable name, so a failure names the position in the list, counted
// from 0.
void ExpectSettings(const FilterParams& p, std::initializer_list<std::pair<Field, int>> values) {
  int i = 0;
  for (const auto& [field, value] : values) EXPECT_EQ(p.*field, value) << "setting " << i++;
}

// The relief's built-in Default.
void ExpectReliefDefault(const FilterParams& p) {
  // Stored units: softness is 2 here, and its slider shows 20.
  ExpectSettings(p, {{&FilterParams::reliefWidth, 10},
                     {&FilterParams::reliefDepth, 10},
                     {&FilterParams::softness, 2},
                     {&FilterParams::profileShape, 0},
                     {&FilterParams::highlightStrength, 50},
                     {&FilterParams::highlightSharpness, 50},
                     {&FilterParams::lightAzimuth, 135},
                     {&FilterParams::lightElevation, 45}});
}

// The dial and its number box are separate controls that the dialog keeps in step, so both are
// checked. The box has to hold the plain decimal number.
void ExpectDial(HWND dialog, int dial, int box, int value) {
  EXPECT_EQ(GetDlgDialValue(dialog, dial), value) << "dial " << dial;
  EXPECT_EQ(ItemText(dialog, box), std::to_string(value)) << "number box " << box;
}

// ---------------------------------------------------------------------------------------
// Relief

TEST_F(SettingsDialogs, ReliefOpensOnTheDefaultPresetAndOkStoresItAsLastUsed) {
  // The count before the dialog opens; comparing with it afterwards does not depend on caches held
  // elsewhere in the program.
  const int caches = GetBitmapCacheUseCount();
  FakeHost host(24, 20, 3, FilterKindRelief);
  Prepare(host);
  DialogDriver driver;
  // Steps are queued before Send, because Send returns only after the dialog has ended. The step
  // runs while the dialog is open and has to close it itself, here with OK.
  driver.Then([](HWND d) {
    char title[64];
    GetWindowTextA(d, title, sizeof title);
    EXPECT_STREQ(title, "Relief");
    EXPECT_EQ(Entries(d, IDC_RELIEF_PRESETS),
              (std::vector<std::string>{"Default", "Soft Bevel", "Sharp Edge", "Pillow", "Chisel"}));
    EXPECT_EQ(Selected(d, IDC_RELIEF_PRESETS), "Default");
    EXPECT_EQ(Entries(d, IDC_RELIEF_PROFILE), (std::vector<std::string>{"Gaussian", "Linear", "Fourth power"}));
    EXPECT_EQ(Selected(d, IDC_RELIEF_PROFILE), "Gaussian");
    // The stored softness of 2 appears as 20; the other values are shown as they are stored.
    ExpectSliders(d, {{IDC_RELIEF_WIDTH, 10},
                      {IDC_RELIEF_DEPTH, 10},
                      {IDC_RELIEF_SOFTNESS, 20},
                      {IDC_RELIEF_HIGHLIGHT, 50},
                      {IDC_RELIEF_SHARPNESS, 50}});
    ExpectDial(d, IDC_RELIEF_AZIMUTH, IDC_RELIEF_AZIMUTH_BOX, 135);
    ExpectDial(d, IDC_RELIEF_ELEVATION, IDC_RELIEF_ELEVATION_BOX, 45);
    // The module's control classes, as the template names them.
    char name[64];
    GetClassNameA(GetDlgItem(d, IDC_RELIEF_WIDTH), name, sizeof name);
    EXPECT_STREQ(name, kSliderClassName);
    GetClassNameA(GetDlgItem(d, IDC_RELIEF_AZIMUTH), name, sizeof name);
    EXPECT_STREQ(name, kAngleDialClassName);
    Click(d, IDOK);
  });
  ASSERT_EQ(host.Send(SelectorParameters), ResultOk);
  const FilterParams* p = host.Params();
  ASSERT_NE(p, nullptr);
  ExpectReliefDefault(*p);
  EXPECT_EQ(p->presetIndex, 0);
  EXPECT_EQ(p->previewMode, 1);
  // The record stays with the host after the dialog, so it must not keep a handle to a cache that
  // is gone.
  EXPECT_EQ(p->bitmapCache, 0u);
  EXPECT_EQ(GetBitmapCacheUseCount(), caches);  // the dialog's cache went with it
  // The order is width, depth, softness, profile, highlight strength, sharpness, azimuth,
  // elevation, in stored units, hence 2 for the softness.
  EXPECT_EQ(presets.Value("Relief", "Last used"), "10,10,2,0,50,50,135,45");
}

TEST_F(SettingsDialogs, ReliefControlsSetEverySettingAndTheFilterRunsWithThem) {
  FakeHost host(24, 20, 3, FilterKindRelief);
  Prepare(host);
  DialogDriver driver;
  driver.Then([](HWND d) {
    TypeIntoSlider(d, IDC_RELIEF_WIDTH, 33);
    // End goes to the top of the range, which is 200 for the depth.
    Key(GetDlgItem(d, IDC_RELIEF_DEPTH), VK_END);
    TypeIntoSlider(d, IDC_RELIEF_SOFTNESS, 75);
    ChooseEntry(d, IDC_RELIEF_PROFILE, 2);
    Key(GetDlgItem(d, IDC_RELIEF_HIGHLIGHT), VK_HOME);
    TypeIntoSlider(d, IDC_RELIEF_SHARPNESS, 64);
    // The azimuth by the dial's keys: its notice shows the angle in the number box.
    HWND azimuth = GetDlgItem(d, IDC_RELIEF_AZIMUTH);
    // Home sets the dial to 0 and each Up adds one degree, so three presses give 3.
    Key(azimuth, VK_HOME);
    for (int i = 0; i < 3; ++i) Key(azimuth, VK_UP);
    ExpectDial(d, IDC_RELIEF_AZIMUTH, IDC_RELIEF_AZIMUTH_BOX, 3);
    // The elevation typed into its number box moves the dial at once; out of range it
    // stops at the end, and leaving the box shows the dial's angle.
    SetDlgItemTextA(d, IDC_RELIEF_ELEVATION_BOX, "60");
    EXPECT_EQ(GetDlgDialValue(d, IDC_RELIEF_ELEVATION), 60);
    SetDlgItemTextA(d, IDC_RELIEF_ELEVATION_BOX, "400");
    EXPECT_EQ(GetDlgDialValue(d, IDC_RELIEF_ELEVATION), 90);
    // The notice is sent by hand because setting the text does not move the focus. Until it
    // arrives the box may show 400 while the dial stands at 90.
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_RELIEF_ELEVATION_BOX, EN_KILLFOCUS),
                 reinterpret_cast<LPARAM>(GetDlgItem(d, IDC_RELIEF_ELEVATION_BOX)));
    EXPECT_EQ(ItemText(d, IDC_RELIEF_ELEVATION_BOX), "90");
    // Left without a focus notice on purpose: the dial must already have taken 72 when OK reads
    // the controls.
    SetDlgItemTextA(d, IDC_RELIEF_ELEVATION_BOX, "72");
    ExpectSliders(d, {{IDC_RELIEF_WIDTH, 33},
                      {IDC_RELIEF_DEPTH, 200},
                      {IDC_RELIEF_SOFTNESS, 75},
                      {IDC_RELIEF_HIGHLIGHT, 0},
                      {IDC_RELIEF_SHARPNESS, 64}});
    Click(d, IDOK);
  });
  ASSERT_EQ(host.Send(SelectorParameters), ResultOk);
  // Copied so that the comparison runs below use the settings as the dialog left them, whatever
  // the host's run does to its own record.
  FilterParams chosen = *host.Params();
  ExpectSettings(chosen, {{&FilterParams::reliefWidth, 33},
                          {&FilterParams::reliefDepth, 200},
                          {&FilterParams::softness, 7},  // 75 on the slider
                          {&FilterParams::profileShape, 2},
                          {&FilterParams::highlightStrength, 0},
                          {&FilterParams::highlightSharpness, 64},
                          {&FilterParams::lightAzimuth, 3},
                          {&FilterParams::lightElevation, 72}});
  EXPECT_EQ(presets.Value("Relief", "Last used"), "33,200,7,2,0,64,3,72");

  // The filter runs with exactly these settings.
  ASSERT_EQ(host.Run(true), ResultOk);
  EXPECT_EQ(host.image, RunWith(chosen, FilterKindRelief));
  // The counter-check: a width of 10 instead of 33 has to change the image. Without it the
  // equality above would also hold for a filter that ignores its settings.
  FilterParams other = chosen;
  other.reliefWidth = 10;
  EXPECT_NE(host.image, RunWith(other, FilterKindRelief));
}

TEST_F(SettingsDialogs, ReliefCancelLeavesTheSettingsAsTheyWere) {
  FakeHost host(24, 20, 3, FilterKindRelief);
  Prepare(host);
  FilterParams stored = fake_host::DefaultParams(FilterKindRelief);
  // Both values differ from the default preset, so the dialog shows whether it opened on the
  // record or on a preset.
  stored.reliefWidth = 44;
  stored.softness = 7;
  host.InstallParams(stored);
  DialogDriver driver;
  driver.Then([](HWND d) {
    // callCount 2: the stored settings are shown, not the last-used preset.
    ExpectSliders(d, {{IDC_RELIEF_WIDTH, 44}, {IDC_RELIEF_SOFTNESS, 70}});
    TypeIntoSlider(d, IDC_RELIEF_WIDTH, 90);
    // Choosing a preset replaces the typed 90 with Pillow's 40, so Cancel has two kinds of change
    // to throw away.
    ChooseEntry(d, IDC_RELIEF_PRESETS, IndexOf(d, IDC_RELIEF_PRESETS, "Pillow"));
    ExpectSliders(d, {{IDC_RELIEF_WIDTH, 40}, {IDC_RELIEF_DEPTH, 60}, {IDC_RELIEF_SOFTNESS, 80}});
    Click(d, IDCANCEL);
  });
  EXPECT_EQ(host.Send(SelectorParameters), ResultCancelled);
  // The call is counted even when it is cancelled. Comparing the whole structure shows that no
  // other byte changed.
  FilterParams expected = stored;
  expected.callCount = 2;
  EXPECT_EQ(std::memcmp(host.Params(), &expected, sizeof expected), 0);
  // An empty value means the key is absent: Cancel must not write a last-used preset.
  EXPECT_EQ(presets.Value("Relief", "Last used"), "");
}

TEST_F(SettingsDialogs, ReliefOpenedAgainShowsTheSettingsOfTheLastOk) {
  FakeHost host(24, 20, 3, FilterKindRelief);
  Prepare(host);
  {
    // The block ends the first driver before the second one is created for the next dialog.
    DialogDriver driver;
    driver.Then([](HWND d) {
      ChooseEntry(d, IDC_RELIEF_PRESETS, IndexOf(d, IDC_RELIEF_PRESETS, "Chisel"));
      // Only the width leaves the preset. Chisel stays the selected entry, position 4, and the
      // other seven values of the last-used text are its own.
      TypeIntoSlider(d, IDC_RELIEF_WIDTH, 21);
      Click(d, IDOK);
    });
    ASSERT_EQ(host.Send(SelectorParameters), ResultOk);
  }
  EXPECT_EQ(host.Params()->presetIndex, 4);
  EXPECT_EQ(presets.Value("Relief", "Last used"), "21,80,0,2,80,70,45,50");
  host.Params()->softness = 7;  // the host's own change
  {
    DialogDriver driver;
    driver.Then([](HWND d) {
      // The selection comes from the stored preset index and the values from the record, so Chisel
      // is selected although width and softness are no longer the preset's.
      EXPECT_EQ(Selected(d, IDC_RELIEF_PRESETS), "Chisel");
      ExpectSliders(d, {{IDC_RELIEF_WIDTH, 21}, {IDC_RELIEF_SOFTNESS, 70}, {IDC_RELIEF_DEPTH, 80}});
      EXPECT_EQ(Selected(d, IDC_RELIEF_PROFILE), "Fourth power");
      Click(d, IDOK);
    });
    ASSERT_EQ(host.Send(SelectorParameters), ResultOk);
  }
  // The record counts its openings: this was the second one on the same host.
  EXPECT_EQ(host.Params()->callCount, 2);
  EXPECT_EQ(host.Params()->softness, 7);
  // A new record opens on the last-used preset, now listed like any other.
  FakeHost fresh(24, 20, 3, FilterKindRelief);
  Prepare(fresh);
  DialogDriver again;
  again.Then([](HWND d) {
    // The second OK rewrote the last-used preset with the softness of 7 that the host had set, so
    // the slider shows 70 and not the 0 saved by the first OK.
    EXPECT_EQ(Selected(d, IDC_RELIEF_PRESETS), "Last used");
    ExpectSliders(d, {{IDC_RELIEF_WIDTH, 21}, {IDC_RELIEF_SOFTNESS, 70}});
    Click(d, IDOK);
  });
  ASSERT_EQ(fresh.Send(SelectorParameters), ResultOk);
}

// The first step drives the settings dialog, and the later ones answer the dialogs it opens. They
// have to be queued in the order of the clicks: names Softer and Soft, the question for Sharp
// Edge, the refusal for Default, then the questions for Soft and Softer.
TEST_F(SettingsDialogs, PresetsAreSavedSelectedAndDeleted) {
  FakeHost host(24, 20, 3, FilterKindRelief);
  Prepare(host);
  DialogDriver driver;
  // Save "Softer", then "Soft": a name that begins another is a preset of its own.
  auto saveAs = [](const char* name) {
    return [name](HWND d) {
      EXPECT_EQ(ItemText(d, IDC_PRESET_NAME_EDIT), "Default");  // the selected name is proposed
      SetDlgItemTextA(d, IDC_PRESET_NAME_EDIT, name);
      Click(d, IDOK);
    };
  };
  driver.Then([](HWND d) {
    TypeIntoSlider(d, IDC_RELIEF_WIDTH, 61);
    // Returns only after the name dialog has closed, so the list can be checked on the next line.
    Click(d, IDC_RELIEF_SAVE);
    EXPECT_EQ(Selected(d, IDC_RELIEF_PRESETS), "Softer");
    // Back to the first entry, because the second name dialog is expected to propose Default
    // again.
    ChooseEntry(d, IDC_RELIEF_PRESETS, 0);
    TypeIntoSlider(d, IDC_RELIEF_WIDTH, 62);
    Click(d, IDC_RELIEF_SAVE);
    EXPECT_EQ(Selected(d, IDC_RELIEF_PRESETS), "Soft");
    EXPECT_EQ(Entries(d, IDC_RELIEF_PRESETS),
              (std::vector<std::string>{"Default", "Soft Bevel", "Sharp Edge", "Pillow", "Chisel", "Softer", "Soft"}));
    // Selecting shows a preset; the default button goes back to the default.
    ChooseEntry(d, IDC_RELIEF_PRESETS, IndexOf(d, IDC_RELIEF_PRESETS, "Softer"));
    ExpectSliders(d, {{IDC_RELIEF_WIDTH, 61}});
    Click(d, IDC_RELIEF_DEFAULT);
    EXPECT_EQ(Selected(d, IDC_RELIEF_PRESETS), "Default");
    ExpectSliders(d, {{IDC_RELIEF_WIDTH, 10}});
    // Deleting: a built-in is hidden, the first built-in stays, a user's preset goes, and a
    // "No" keeps it.
    ChooseEntry(d, IDC_RELIEF_PRESETS, IndexOf(d, IDC_RELIEF_PRESETS, "Sharp Edge"));
    Click(d, IDC_RELIEF_DELETE);
    EXPECT_EQ(IndexOf(d, IDC_RELIEF_PRESETS, "Sharp Edge"), CB_ERR);
    // The selection moves to the entry before the deleted one.
    EXPECT_EQ(Selected(d, IDC_RELIEF_PRESETS), "Soft Bevel");
    ExpectSliders(d, {{IDC_RELIEF_WIDTH, 24}});  // the newly selected preset is loaded
    ChooseEntry(d, IDC_RELIEF_PRESETS, 0);
    Click(d, IDC_RELIEF_DELETE);
    // Five built-ins and two saved presets make seven; Sharp Edge is gone and Default was refused,
    // which leaves six.
    EXPECT_EQ(Entries(d, IDC_RELIEF_PRESETS).size(), 6u);
    ChooseEntry(d, IDC_RELIEF_PRESETS, IndexOf(d, IDC_RELIEF_PRESETS, "Soft"));
    Click(d, IDC_RELIEF_DELETE);
    EXPECT_EQ(IndexOf(d, IDC_RELIEF_PRESETS, "Soft"), CB_ERR);
    ChooseEntry(d, IDC_RELIEF_PRESETS, IndexOf(d, IDC_RELIEF_PRESETS, "Softer"));
    Click(d, IDC_RELIEF_DELETE);
    EXPECT_NE(IndexOf(d, IDC_RELIEF_PRESETS, "Softer"), CB_ERR);
    Click(d, IDCANCEL);
  });
  driver.Then([](HWND d) {
    EXPECT_EQ(ItemText(d, IDC_PRESET_NAME_EDIT), "Default");
    // Blanks around a name are dropped: the list and the file are both checked for plain Softer.
    SetDlgItemTextA(d, IDC_PRESET_NAME_EDIT, "  Softer ");
    Click(d, IDOK);
  });
  driver.Then(saveAs("Soft"));
  // Builds a step that checks the question names the right preset and then presses the given
  // button.
  auto confirm = [](const char* name, int answer) {
    return [name, answer](HWND d) {
      EXPECT_EQ(ItemText(d, IDC_CONFIRM_DELETE_TEXT), std::string("Delete the preset \"") + name + "\"?");
      Click(d, answer);
    };
  };
  driver.Then(confirm("Sharp Edge", IDYES));
  driver.Then([](HWND d) {  // the built-in "Default" is refused, and the user told
    EXPECT_EQ(ItemText(d, IDC_ERROR_TEXT), "The preset \"Default\" is built in and cannot be deleted.");
    Click(d, IDOK);
  });
  // OK counts as Yes in this dialog, so Soft is deleted without the Yes button.
  driver.Then(confirm("Soft", IDOK));
  driver.Then(confirm("Softer", IDNO));
  EXPECT_EQ(host.Send(SelectorParameters), ResultCancelled);
  // The typed width of 61 with Default's other values. Answering No left the line in the file.
  EXPECT_EQ(presets.Value("Relief", "Softer"), "61,10,2,0,50,50,135,45");
  EXPECT_EQ(presets.Value("Relief", "Soft"), "");
  // A deleted built-in keeps its key with a marker value, which hides it from the list. A user's
  // preset loses its key, as Soft does above.
  EXPECT_EQ(presets.Value("Relief", "Sharp Edge"), "<hidden-value>");
  EXPECT_EQ(presets.Value("Relief", "Default"), "10,10,2,0,50,50,135,45");
  // The file keeps what was saved and deleted; the host's settings are not touched by Cancel.
  EXPECT_EQ(host.Params()->reliefWidth, 0);
}

TEST_F(SettingsDialogs, ANameThePresetsFileCannotHoldKeepsTheNameDialogOpen) {
  FakeHost host(24, 20, 3, FilterKindRelief);
  Prepare(host);
  // Shared between the two steps: the name dialog watches this window to learn whether it is still
  // open itself.
  HWND settings = nullptr;
  DialogDriver driver;
  driver.Then([&](HWND d) {
    settings = d;
    Click(d, IDC_RELIEF_SAVE);
    // The second save is answered with Cancel, which shows that a name typed there is not kept.
    Click(d, IDC_RELIEF_SAVE);
    Click(d, IDOK);
  });
  driver.Then([&](HWND d) {
    // The blank names at the end are refused as well, but with an empty message.
    const std::pair<const char*, const char*> refused[] = {
        {"a=b", "A preset name cannot hold =, [ or ]."},
        {"[Flow Smear]", "A preset name cannot hold =, [ or ]."},
        {"x]y", "A preset name cannot hold =, [ or ]."},
        {";note", "A preset name cannot begin with a semicolon."},
        {"", ""},
        {"   ", ""},
    };
    for (const auto& [bad, why] : refused) {
      SetDlgItemTextA(d, IDC_PRESET_NAME_EDIT, bad);
      Click(d, IDOK);
      // Still open: its owner is disabled until it ends. It says why.
      EXPECT_FALSE(IsWindowEnabled(settings)) << bad;
      EXPECT_EQ(ItemText(d, IDC_PRESET_NAME_PROBLEM), why) << bad;
    }
    SetDlgItemTextA(d, IDC_PRESET_NAME_EDIT, "Good one");
    Click(d, IDOK);
    // The owner is usable again once the name dialog has accepted the name.
    EXPECT_TRUE(IsWindowEnabled(settings));
  });
  driver.Then([](HWND d) {
    // The preset just saved is now the selected one, so its name is proposed.
    EXPECT_EQ(ItemText(d, IDC_PRESET_NAME_EDIT), "Good one");
    SetDlgItemTextA(d, IDC_PRESET_NAME_EDIT, "Not saved");
    Click(d, IDCANCEL);
  });
  ASSERT_EQ(host.Send(SelectorParameters), ResultOk);
  EXPECT_EQ(presets.Value("Relief", "Good one"), "10,10,2,0,50,50,135,45");
  EXPECT_EQ(presets.Value("Relief", "Not saved"), "");
  // Had a=b been written as it stood, it would read back as a key named a.
  EXPECT_EQ(presets.Value("Relief", "a"), "");
  // Likewise the bracketed name must not have opened a section of another dialog.
  EXPECT_EQ(presets.Value("Flow Smear", "Default"), "");
  // The built-ins take positions 0 to 4, so the first saved preset gets 5.
  EXPECT_EQ(host.Params()->presetIndex, 5);
}

// Enter answers what the user sees: the focused button is the default one, and it says Yes.
TEST_F(SettingsDialogs, TheDeleteQuestionFocusesItsDefaultButton) {
  FakeHost host(24, 20, 3, FilterKindRelief);
  Prepare(host);
  DialogDriver driver;
  driver.Then([](HWND d) {
    ChooseEntry(d, IDC_RELIEF_PRESETS, IndexOf(d, IDC_RELIEF_PRESETS, "Pillow"));
    Click(d, IDC_RELIEF_DELETE);
    EXPECT_EQ(IndexOf(d, IDC_RELIEF_PRESETS, "Pillow"), CB_ERR);
    Click(d, IDCANCEL);
  });
  driver.Then([](HWND d) {
    // The low word of the answer is the default button's id, and the high word says whether there
    // is one.
    const LRESULT defId = SendMessageA(d, DM_GETDEFID, 0, 0);
    ASSERT_EQ(HIWORD(defId), DC_HASDEFID);
    EXPECT_EQ(LOWORD(defId), IDYES);
    EXPECT_EQ(GetFocus(), GetDlgItem(d, IDYES));
    // Enter is IDOK to the dialog manager.
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(host.Send(SelectorParameters), ResultCancelled);
  EXPECT_EQ(presets.Value("Relief", "Pillow"), "<hidden-value>");
}

// The flow smear's sliders stand in a column: their number boxes line up, and the preset
// group's buttons stand on one line.
TEST_F(SettingsDialogs, FlowSmearNumberBoxesAndPresetButtonsLineUp) {
  // The host needs no pattern or selection here, as no filter runs and only window positions are
  // measured.
  FakeHost host(24, 20, 3, FilterKindFlowSmear);
  DialogDriver driver;
  driver.Then([](HWND d) {
    std::vector<RECT> boxes;
    for (int id : {IDC_SMEAR_SCALE, IDC_SMEAR_LENGTH, IDC_SMEAR_ANGLE, IDC_SMEAR_GRAIN}) {
      // The number box is reached through the slider's own state, so this needs a control of the
      // module's slider class.
      const SliderState* state = GetSliderState(GetDlgItem(d, id));
      ASSERT_NE(state, nullptr);
      RECT r;
      GetWindowRect(state->numberBox, &r);
      boxes.push_back(r);
    }
    // Only left and right edges are compared, since the boxes stand below each other. Screen
    // coordinates serve for this because the boxes share one dialog.
    for (const RECT& r : boxes) {
      EXPECT_EQ(r.left, boxes[0].left);
      EXPECT_EQ(r.right, boxes[0].right);
    }
    RECT save, remove, reset;
    GetWindowRect(GetDlgItem(d, IDC_SMEAR_SAVE), &save);
    GetWindowRect(GetDlgItem(d, IDC_SMEAR_DELETE), &remove);
    GetWindowRect(GetDlgItem(d, IDC_SMEAR_DEFAULT), &reset);
    EXPECT_EQ(save.top, remove.top);
    EXPECT_EQ(save.top, reset.top);
    Click(d, IDCANCEL);
  });
  EXPECT_EQ(host.Send(SelectorParameters), ResultCancelled);
}

TEST_F(SettingsDialogs, HelpGivesTheTemplatesTopicAndTheItemsTopics) {
  for (int32_t kind = 0; kind < 3; ++kind) {
    // The count and the positions checked below belong to one kind, so the log has to start empty
    // in each round.
    HelpCalls().clear();
    const SettingsDialogKind& k = *SettingsDialogKindOf(kind);
    FakeHost host(24, 20, 3, kind);
    Prepare(host);
    DialogDriver driver;
    driver.Then([&](HWND d) {
      // Call 0: the help button asks for the topic of the whole dialog, whose number is the
      // template id.
      Click(d, IDC_SETTINGS_HELP);
      HWND item = GetDlgItem(d, k.controls[0].id);
      HELPINFO info{};
      info.cbSize = sizeof info;
      info.iContextType = HELPINFO_WINDOW;
      info.iCtrlId = k.controls[0].id;
      info.hItemHandle = item;
      // Call 1: the F1 form, which names the control in the structure.
      SendMessageA(d, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
      RECT r;
      GetWindowRect(item, &r);
      // Call 2: the message names the dialog itself, so the item has to be found from the point.
      // The point is in screen coordinates, two pixels inside the control.
      SendMessageA(d, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(d), MAKELPARAM(r.left + 2, r.top + 2));
      // A right click outside the dialog's client area asks for nothing.
      GetWindowRect(d, &r);
      SendMessageA(d, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(d), MAKELPARAM(r.right + 50, r.bottom + 50));
      // Opens the name dialog, whose step makes call 3.
      Click(d, k.saveButton);
      Click(d, IDOK);
    });
    driver.Then([](HWND d) {
      HELPINFO info{};
      info.cbSize = sizeof info;
      info.iContextType = HELPINFO_WINDOW;
      info.hItemHandle = GetDlgItem(d, IDC_PRESET_NAME_EDIT);
      SendMessageA(d, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
      Click(d, IDCANCEL);
    });
    ASSERT_EQ(host.Send(SelectorParameters), ResultOk);
    // Button, help message, context menu and name dialog. A fifth call would mean that the click
    // outside the dialog was answered too.
    ASSERT_EQ(HelpCalls().size(), 4u) << "kind " << kind;
    const HelpCall& topic = HelpCalls()[0];
    EXPECT_EQ(topic.command, static_cast<UINT>(HELP_CONTEXT));
    EXPECT_EQ(topic.data, k.templateId);
    // The file name is compared at the end first, then the whole path against the module's help
    // directory.
    const std::string suffix = "relievo.hlp";
    ASSERT_GE(topic.file.size(), suffix.size());
    EXPECT_EQ(topic.file.substr(topic.file.size() - suffix.size()), suffix);
    char helpDirectory[260];
    GetHelpDirectory(helpDirectory, sizeof helpDirectory);
    EXPECT_EQ(topic.file, std::string(helpDirectory) + suffix);
    const HelpCall& item = HelpCalls()[1];
    EXPECT_EQ(item.command, static_cast<UINT>(HELP_WM_HELP));
    EXPECT_EQ(item.file, topic.file);
    const uint32_t id = static_cast<uint32_t>(k.controls[0].id);
    bool listed = false;
    // A topic is the template id times 1000 plus the control id: for the relief's first control,
    // 4001 and 228 give 4001228.
    for (size_t i = 0; i + 1 < item.table.size(); i += 2)
      listed = listed || (item.table[i] == id && item.table[i + 1] == k.templateId * 1000u + id);
    EXPECT_TRUE(listed) << "kind " << kind;
    EXPECT_EQ(HelpCalls()[2].command, static_cast<UINT>(HELP_CONTEXTMENU));
    EXPECT_EQ(HelpCalls()[2].table, item.table);
    const HelpCall& name = HelpCalls()[3];
    EXPECT_EQ(name.command, static_cast<UINT>(HELP_WM_HELP));
    ASSERT_GE(name.table.size(), 2u);
    EXPECT_EQ(name.table[0], static_cast<uint32_t>(IDC_PRESET_NAME_EDIT));
    // The same rule with template 4003 and control 131.
    EXPECT_EQ(name.table[1], 4003131u);
  }
}

// The host's menu pops up at the button and a chosen command goes back to the host, which
// cancels the dialog.
UINT_PTR g_menuTimer = 0;
// -1 means the menu has not been seen yet. The first tick that finds it stores the count, which
// also keeps the keys from being posted twice.
int g_menuItems = -1;
// Counts the ticks whether or not a menu is found; the test resets both counters for each kind.
int g_menuTicks = 0;
void CALLBACK ChooseFromMenu(HWND, UINT, UINT_PTR, DWORD) {
  // The system's window class for popup menus.
  HWND menu = FindWindowA("#32768", nullptr);
  if (menu && IsWindowVisible(menu) && g_menuItems < 0) {
    g_menuItems = GetMenuItemCount(reinterpret_cast<HMENU>(SendMessageA(menu, MN_GETHMENU, 0, 0)));
    // Two Downs reach the second entry, since nothing is selected at first, and Return chooses it.
    // They are posted so that the menu's own message loop takes them.
    PostMessageA(menu, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageA(menu, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageA(menu, WM_KEYDOWN, VK_RETURN, 0);
  }
  // At 30 ms a tick this gives up after about three seconds.
  if (++g_menuTicks > 100) EndMenu();  // never wait for a menu for long
}

TEST_F(SettingsDialogs, TheHostMenuCommandGoesToTheHostAndCancelsTheDialog) {
  // One menu serves all three kinds and is destroyed after the loop.
  g_hostMenu = CreatePopupMenu();
  AppendMenuA(g_hostMenu, MF_STRING, kFirstHostCommand, "First command");
  AppendMenuA(g_hostMenu, MF_STRING, kFirstHostCommand + 1, "Second command");
  for (int32_t kind = 0; kind < 3; ++kind) {
    ExtensionCalls().clear();
    FakeHost host(24, 20, 3, kind);
    Prepare(host);
    OfferExtension(host);
    const SettingsDialogKind& k = *SettingsDialogKindOf(kind);
    g_menuItems = -1;
    g_menuTicks = 0;
    DialogDriver driver;
    driver.Then([&](HWND d) {
      // 77 lies inside the range of the first slider of each kind, so it would be stored unchanged
      // if the dialog kept it.
      TypeIntoSlider(d, k.controls[0].id, 77);  // a change that Cancel throws away
      HWND button = GetDlgItem(d, k.hostMenuButton);
      // Has to run before the press: the menu blocks the next line, and only the timer can act on
      // it. The timer has no window, so whichever loop dispatches the message calls the function.
      g_menuTimer = SetTimer(nullptr, 0, 30, ChooseFromMenu);
      SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));  // it fires on the press
      SendMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
      KillTimer(nullptr, g_menuTimer);
      // The command may still be in the queue when the menu closes. The wait ends as soon as both
      // calls are logged, after two seconds at the latest.
      Pump(2000, [] { return ExtensionCalls().size() >= 2; });
    });
    EXPECT_EQ(host.Send(SelectorParameters), ResultCancelled) << "kind " << kind;
    EXPECT_EQ(g_menuItems, 2) << "kind " << kind;
    ASSERT_EQ(ExtensionCalls().size(), 2u) << "kind " << kind;
    EXPECT_EQ(ExtensionCalls()[0].selector, HostExtensionQuery);
    const ExtensionCall& call = ExtensionCalls()[1];
    EXPECT_EQ(call.selector, HostExtensionCommand);
    EXPECT_EQ(call.block.signature, kHostSignature);
    EXPECT_EQ(call.block.one, 1);
    EXPECT_EQ(call.block.record, &host.record);
    // 41001, the second entry, as the keys chose.
    EXPECT_EQ(call.block.command, kFirstHostCommand + 1);
    // The command block must not carry over what the host filled into the query.
    EXPECT_EQ(call.block.previewPixmap, nullptr);
    EXPECT_EQ(call.block.hostMenu, nullptr);
    for (uint8_t b : call.block.zero20) EXPECT_EQ(b, 0);
    // The first slider is the relief width for kinds 0 and 1 and the smear scale for kind 2. The
    // other field is zero in the new record, so a kept change would make the sum 77.
    EXPECT_NE(host.Params()->reliefWidth + host.Params()->smearScale, 77);
  }
  DestroyMenu(g_hostMenu);
  g_hostMenu = nullptr;
}

TEST_F(SettingsDialogs, HostCommandsRunToFirstPlusCountAndNeedAHostMenu) {
  g_hostMenu = CreatePopupMenu();
  // 41002 is one past the last menu entry and still goes to the host, because the range includes
  // first plus count. The 0 round offers no extension at all.
  for (const int32_t id : {kFirstHostCommand + kHostCommandCount, 0}) {
    ExtensionCalls().clear();
    FakeHost host(24, 20, 3, FilterKindRefraction);
    Prepare(host);
    if (id) OfferExtension(host);
    DialogDriver driver;
    driver.Then([id](HWND d) {
      // The host menu button opens something only when the host gave a menu.
      EXPECT_EQ(IsWindowEnabled(GetDlgItem(d, IDC_REFRACTION_HOST_MENU)) != 0, id != 0);
      SendMessageA(d, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
      // Gives a command that ends the dialog the time to take effect. In the 0 round the dialog
      // has to be still open afterwards for the click on OK.
      Pump(300);
      if (id == 0) Click(d, IDOK);
    });
    const int16_t result = host.Send(SelectorParameters);
    if (id) {
      EXPECT_EQ(result, ResultCancelled);
      ASSERT_EQ(ExtensionCalls().size(), 2u);
      // The host receives the id as it was sent, although no menu entry has it.
      EXPECT_EQ(ExtensionCalls()[1].block.command, id);
    } else {
      // Without a host menu, id 0 is nobody's command: the dialog goes on to its OK.
      EXPECT_EQ(result, ResultOk);
      EXPECT_TRUE(ExtensionCalls().empty());
    }
  }
  DestroyMenu(g_hostMenu);
  g_hostMenu = nullptr;
}

TEST_F(SettingsDialogs, APresetsFileThatCannotBeWrittenOrListedStillOpensOnTheBuiltins) {
  // Empty and closed to writing, so there are no presets to read and no way to add the built-ins.
  presets.Write("", true);
  // The notice is shown once per program, so an earlier test may have used it up.
  ResetPresetsNotKeptNoticeForTest();
  const int caches = GetBitmapCacheUseCount();
  for (int round = 0; round < 2; ++round) {
    FakeHost host(24, 20, 3, FilterKindRelief);
    Prepare(host);
    DialogDriver driver;
    // Said once, before the dialog shows; the next dialog says nothing.
    if (round == 0) {
      // This step has to be queued before the dialog's own, as the notice comes first.
      driver.Then([](HWND d) {
        EXPECT_EQ(ItemText(d, IDC_ERROR_TEXT),
                  "Presets cannot be kept: the presets file cannot be read or written. "
                  "The built-in presets are shown.");
        Click(d, IDOK);
      });
    }
    driver.Then([](HWND d) {
      EXPECT_EQ(Entries(d, IDC_RELIEF_PRESETS),
                (std::vector<std::string>{"Default", "Soft Bevel", "Sharp Edge", "Pillow", "Chisel"}));
      EXPECT_EQ(Selected(d, IDC_RELIEF_PRESETS), "Default");
      ChooseEntry(d, IDC_RELIEF_PRESETS, IndexOf(d, IDC_RELIEF_PRESETS, "Pillow"));
      ExpectSliders(d, {{IDC_RELIEF_WIDTH, 40}, {IDC_RELIEF_DEPTH, 60}});
      Click(d, IDOK);
    });
    // Settings still reach the host even though no preset can be saved.
    EXPECT_EQ(host.Send(SelectorParameters), ResultOk);
    EXPECT_EQ(host.Params()->reliefWidth, 40);
  }
  EXPECT_EQ(presets.Text(), "");
  EXPECT_EQ(GetBitmapCacheUseCount(), caches);
  // A file that cannot be written but holds presets works, and nothing is lost.
  const std::string text = "[Relief]\r\nMine=20,30,4,1,60,70,80,20\r\n";
  // The file now holds one preset and still cannot be written. No notice step is queued below,
  // because round 0 already used the notice up.
  presets.Write(text, true);
  FakeHost host(24, 20, 3, FilterKindRelief);
  Prepare(host);
  DialogDriver driver;
  driver.Then([](HWND d) {
    // What the file holds comes first and the built-ins follow.
    const std::vector<std::string> shown = {"Mine", "Default", "Soft Bevel", "Sharp Edge", "Pillow", "Chisel"};
    EXPECT_EQ(Entries(d, IDC_RELIEF_PRESETS), shown);
    ChooseEntry(d, IDC_RELIEF_PRESETS, IndexOf(d, IDC_RELIEF_PRESETS, "Mine"));
    ExpectSliders(d, {{IDC_RELIEF_WIDTH, 20}, {IDC_RELIEF_DEPTH, 30}});
    // Delete is confirmed and Save gets a name in the steps below. Neither can reach the file, so
    // the list has to look the same afterwards.
    Click(d, IDC_RELIEF_DELETE);
    Click(d, IDC_RELIEF_SAVE);
    EXPECT_EQ(Entries(d, IDC_RELIEF_PRESETS), shown);
    Click(d, IDOK);
  });
  driver.Then([](HWND d) { Click(d, IDYES); });
  driver.Then([](HWND d) {
    SetDlgItemTextA(d, IDC_PRESET_NAME_EDIT, "Other");
    Click(d, IDOK);
  });
  EXPECT_EQ(host.Send(SelectorParameters), ResultOk);
  EXPECT_EQ(host.Params()->reliefWidth, 20);
  // Byte for byte as before: the refused delete, the refused save and the last-used preset left
  // nothing behind.
  EXPECT_EQ(presets.Text(), text);
}

// A file that cannot be written and holds only a preset of the user's: the built-ins are
// shown beside it, as the notice says, and the run takes what the list selects.
TEST_F(SettingsDialogs, AFileThatCannotBeWrittenShowsTheBuiltinsBesideWhatItHolds) {
  presets.Write("[Relief]\r\nMine=20,30,4,1,60,70,80,20\r\n", true);
  // Makes the notice appear here whatever ran before, as the first step waits for it.
  ResetPresetsNotKeptNoticeForTest();
  FakeHost host(24, 20, 3, FilterKindRelief);
  Prepare(host);
  DialogDriver driver;
  driver.Then([](HWND d) {
    EXPECT_EQ(ItemText(d, IDC_ERROR_TEXT),
              "Presets cannot be kept: the presets file cannot be read or written. "
              "The built-in presets are shown.");
    Click(d, IDOK);
  });
  driver.Then([](HWND d) {
    EXPECT_EQ(Entries(d, IDC_RELIEF_PRESETS),
              (std::vector<std::string>{"Mine", "Default", "Soft Bevel", "Sharp Edge", "Pillow", "Chisel"}));
    // Default is selected by name and not by position: Mine stands first in the list.
    EXPECT_EQ(Selected(d, IDC_RELIEF_PRESETS), "Default");
    ExpectSliders(d, {{IDC_RELIEF_WIDTH, 10}, {IDC_RELIEF_DEPTH, 10}});
    Click(d, IDOK);
  });
  ASSERT_EQ(host.Send(SelectorParameters), ResultOk);
  const FilterParams chosen = *host.Params();
  ExpectReliefDefault(chosen);
  // Mine takes position 0, which moves Default to 1.
  EXPECT_EQ(chosen.presetIndex, 1);
  ASSERT_EQ(host.Run(true), ResultOk);
  // The run has to use the preset the list selected. Taking the file's only preset instead would
  // give Mine's width of 20.
  EXPECT_EQ(host.image, RunWith(chosen, FilterKindRelief));
  EXPECT_EQ(presets.Text(), "[Relief]\r\nMine=20,30,4,1,60,70,80,20\r\n");
}

TEST_F(SettingsDialogs, TheDialogIsPlacedOverTheHostWindow) {
  // 800 by 600 at 100, 100, so its right edge is at 900, the number used below.
  HWND parent = CreateWindowExA(0, "STATIC", "host", WS_POPUP, 100, 100, 800, 600, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(parent, nullptr);
  // The record's platform pointer leads to a block whose first entry is the host's window.
  void* platform[1] = {parent};
  FakeHost host(24, 20, 3, FilterKindFlowSmear);
  Prepare(host);
  host.record.platform = platform;
  DialogDriver driver;
  driver.Then([&](HWND d) {
    EXPECT_EQ(GetParent(d), parent);
    RECT window, eight = {0, 0, 16, 8};
    GetWindowRect(d, &window);
    // Turns eight vertical dialog units into pixels of this dialog's font, so the expected
    // position holds for different font sizes.
    MapDialogRect(d, &eight);
    const int w = window.right - window.left + 1;
    // Centred between the host's edges at 100 and 900. A window 400 pixels wide gives w = 401 and
    // a left edge of 299, as the division drops the half.
    EXPECT_EQ(window.left, (100 + 900 - w) / 2);
    // Two caption heights and eight dialog units below the host's top edge.
    EXPECT_EQ(window.top, 100 + 2 * GetSystemMetrics(SM_CYCAPTION) + eight.bottom);
    Click(d, IDOK);
  });
  EXPECT_EQ(host.Send(SelectorParameters), ResultOk);
  // Destroyed only after Send has returned, because the dialog is owned by this window.
  DestroyWindow(parent);
}

// ---------------------------------------------------------------------------------------
// Refraction

TEST_F(SettingsDialogs, RefractionControlsSetEverySettingAndTheFilterRunsWithThem) {
  FakeHost host(24, 20, 3, FilterKindRefraction);
  Prepare(host);
  DialogDriver driver;
  driver.Then([](HWND d) {
    EXPECT_EQ(Entries(d, IDC_REFRACTION_PRESETS),
              (std::vector<std::string>{"Default", "Clear Glass", "Tinted Lens", "Frosted"}));
    EXPECT_EQ(Entries(d, IDC_REFRACTION_TINT),
              (std::vector<std::string>{"Background colour", "Foreground colour", "Grey"}));
    EXPECT_EQ(Entries(d, IDC_REFRACTION_PROFILE), (std::vector<std::string>{"Gaussian", "Linear", "Fourth power"}));
    ExpectSliders(d, {{IDC_REFRACTION_WIDTH, 10},
                      {IDC_REFRACTION_SOFTNESS, 20},
                      {IDC_REFRACTION_BENDING, 50},
                      {IDC_REFRACTION_ABSORPTION, 20},
                      {IDC_REFRACTION_HIGHLIGHT, 50},
                      {IDC_REFRACTION_SHARPNESS, 50}});
    ExpectDial(d, IDC_REFRACTION_AZIMUTH, IDC_REFRACTION_AZIMUTH_BOX, 135);
    ExpectDial(d, IDC_REFRACTION_ELEVATION, IDC_REFRACTION_ELEVATION_BOX, 45);
    TypeIntoSlider(d, IDC_REFRACTION_WIDTH, 18);
    TypeIntoSlider(d, IDC_REFRACTION_SOFTNESS, 30);
    TypeIntoSlider(d, IDC_REFRACTION_BENDING, 80);
    // End goes to the top of the range, 100.
    Key(GetDlgItem(d, IDC_REFRACTION_ABSORPTION), VK_END);
    ChooseEntry(d, IDC_REFRACTION_PROFILE, 1);
    ChooseEntry(d, IDC_REFRACTION_TINT, 1);
    TypeIntoSlider(d, IDC_REFRACTION_HIGHLIGHT, 35);
    TypeIntoSlider(d, IDC_REFRACTION_SHARPNESS, 12);
    // Each dial has its own box: 132 for the azimuth, 131 for the elevation.
    Key(GetDlgItem(d, IDC_REFRACTION_AZIMUTH), VK_END);
    ExpectDial(d, IDC_REFRACTION_AZIMUTH, IDC_REFRACTION_AZIMUTH_BOX, 0);  // 360 is 0
    Key(GetDlgItem(d, IDC_REFRACTION_AZIMUTH), VK_UP);
    ExpectDial(d, IDC_REFRACTION_AZIMUTH, IDC_REFRACTION_AZIMUTH_BOX, 1);
    // Page Up moves this dial by two degrees, from 45 to 47.
    Key(GetDlgItem(d, IDC_REFRACTION_ELEVATION), VK_PRIOR);
    ExpectDial(d, IDC_REFRACTION_ELEVATION, IDC_REFRACTION_ELEVATION_BOX, 47);
    // Moving the elevation must leave the azimuth's box alone, which would fail if the two box ids
    // were swapped.
    EXPECT_EQ(ItemText(d, IDC_REFRACTION_AZIMUTH_BOX), "1");
    Click(d, IDOK);
  });
  ASSERT_EQ(host.Send(SelectorParameters), ResultOk);
  const FilterParams chosen = *host.Params();
  ExpectSettings(chosen, {{&FilterParams::reliefWidth, 18},
                          {&FilterParams::softness, 3},
                          {&FilterParams::refraction, 80},
                          {&FilterParams::absorption, 100},
                          {&FilterParams::profileShape, 1},
                          {&FilterParams::tintSource, 1},
                          {&FilterParams::highlightStrength, 35},
                          {&FilterParams::highlightSharpness, 12},
                          {&FilterParams::lightAzimuth, 1},
                          {&FilterParams::lightElevation, 47}});
  // Preset order, not the order on screen: width, refraction, tint, absorption, softness, profile,
  // highlight strength, sharpness, azimuth, elevation.
  EXPECT_EQ(presets.Value("Refraction", "Last used"), "18,80,1,100,3,1,35,12,1,47");
  ASSERT_EQ(host.Run(true), ResultOk);
  EXPECT_EQ(host.image, RunWith(chosen, FilterKindRefraction));
}

TEST_F(SettingsDialogs, RefractionShowsStoredListValuesAndCancelKeepsThem) {
  FakeHost host(24, 20, 3, FilterKindRefraction);
  Prepare(host);
  FilterParams stored = fake_host::DefaultParams(FilterKindRefraction);
  stored.tintSource = 7;  // outside the list: run and shown as grey
  stored.profileShape = 2;
  host.InstallParams(stored);
  DialogDriver driver;
  driver.Then([](HWND d) {
    EXPECT_EQ(Selected(d, IDC_REFRACTION_TINT), "Grey");
    EXPECT_EQ(Selected(d, IDC_REFRACTION_PROFILE), "Fourth power");
    // Changes both the list and the preset, so that Cancel has something to discard.
    ChooseEntry(d, IDC_REFRACTION_TINT, 0);
    ChooseEntry(d, IDC_REFRACTION_PRESETS, IndexOf(d, IDC_REFRACTION_PRESETS, "Frosted"));
    ExpectSliders(d, {{IDC_REFRACTION_WIDTH, 16}, {IDC_REFRACTION_SOFTNESS, 100}});
    Click(d, IDCANCEL);
  });
  EXPECT_EQ(host.Send(SelectorParameters), ResultCancelled);
  // The tint must still be 7. Storing the shown Grey would have turned it into 2.
  FilterParams expected = stored;
  expected.callCount = 2;
  EXPECT_EQ(std::memcmp(host.Params(), &expected, sizeof expected), 0);
}

// ---------------------------------------------------------------------------------------
// Flow smear

TEST_F(SettingsDialogs, FlowSmearControlsSetEverySettingAndTheFilterRunsWithThem) {
  FakeHost host(24, 20, 3, FilterKindFlowSmear);
  Prepare(host);
  DialogDriver driver;
  driver.Then([](HWND d) {
    EXPECT_EQ(Entries(d, IDC_SMEAR_PRESETS),
              (std::vector<std::string>{"Default", "Silk", "Swirl", "Brushed", "Fine Grain"}));
    ExpectSliders(d, {{IDC_SMEAR_SCALE, 50}, {IDC_SMEAR_LENGTH, 10}, {IDC_SMEAR_ANGLE, 0}, {IDC_SMEAR_GRAIN, 20}});
    EXPECT_EQ(IsDlgButtonChecked(d, IDC_SMEAR_ONE_SIDED), BST_UNCHECKED);
    TypeIntoSlider(d, IDC_SMEAR_SCALE, 120);
    // End gives 30, the top of the length's range, and Home below takes the grain to 0.
    Key(GetDlgItem(d, IDC_SMEAR_LENGTH), VK_END);
    TypeIntoSlider(d, IDC_SMEAR_ANGLE, 45);
    Key(GetDlgItem(d, IDC_SMEAR_GRAIN), VK_HOME);
    SendDlgItemMessageA(d, IDC_SMEAR_ONE_SIDED, BM_CLICK, 0, 0);
    EXPECT_EQ(IsDlgButtonChecked(d, IDC_SMEAR_ONE_SIDED), BST_CHECKED);
    // This button changes the preview mode, which is stored in the settings as 2 but is not part
    // of the preset's text.
    Click(d, IDC_SMEAR_MODE_ZOOM_ONLY);
    Click(d, IDOK);
  });
  ASSERT_EQ(host.Send(SelectorParameters), ResultOk);
  const FilterParams chosen = *host.Params();
  ExpectSettings(chosen, {{&FilterParams::smearScale, 120},
                          {&FilterParams::smearLength, 30},
                          {&FilterParams::smearAngle, 45},
                          {&FilterParams::grainAmount, 0}});
  EXPECT_EQ(chosen.oneSided, 1);
  EXPECT_EQ(chosen.previewMode, 2);
  EXPECT_EQ(chosen.autoPreview, 0);
  // Scale, length, angle, grain, and the one-sided flag last.
  EXPECT_EQ(presets.Value("Flow Smear", "Last used"), "120,30,45,0,1");
  ASSERT_EQ(host.Run(true), ResultOk);
  EXPECT_EQ(host.image, RunWith(chosen, FilterKindFlowSmear));
}

// The messages of the preview timer that a pump saw.
struct PreviewTrace {
  int changes = 0;    // 0x784
  int timers = 0;     // WM_TIMER 2900
  int refreshes = 0;  // command 312
  // Sees only messages that the pump takes from the queue. Those passed on with SendMessage go
  // straight to the window and are not counted.
  void Watch(const MSG& m) {
    changes += m.message == 0x784;
    timers += m.message == WM_TIMER && m.wParam == 2900;
    refreshes += m.message == WM_COMMAND && LOWORD(m.wParam) == IDC_SMEAR_REFRESH;
  }
};

TEST_F(SettingsDialogs, FlowSmearPreviewFollowsOneSecondAfterTheLastChangeOnlyWithAutoPreview) {
  FakeHost host(24, 20, 3, FilterKindFlowSmear);
  Prepare(host);
  DialogDriver driver;
  driver.Then([](HWND d) {
    // Automatic preview off: a change starts no timer.
    PreviewTrace off;
    TypeIntoSlider(d, IDC_SMEAR_SCALE, 80);
    ChooseEntry(d, IDC_SMEAR_PRESETS, 1);
    // Longer than the one-second delay, so a timer started by mistake would show up. The condition
    // is false throughout, which makes the pump run its full time.
    Pump(
        1500, [] { return false; }, [&](const MSG& m) { off.Watch(m); });
    EXPECT_EQ(off.changes + off.timers + off.refreshes, 0);
    // On: two changes a moment apart give one refresh, and then nothing more.
    Click(d, IDC_SMEAR_AUTO_PREVIEW);
    PreviewTrace on;
    auto watch = [&](const MSG& m) { on.Watch(m); };
    // The first change starts the delay. The check box click 300 ms later starts it anew, which is
    // why two changes lead to one timer message.
    TypeIntoSlider(d, IDC_SMEAR_GRAIN, 40);
    Pump(
        300, [] { return false; }, watch);
    SendDlgItemMessageA(d, IDC_SMEAR_ONE_SIDED, BM_CLICK, 0, 0);
    // Waits for the refresh itself and allows three seconds for a delay of one.
    EXPECT_TRUE(Pump(
        3000, [&] { return on.refreshes > 0; }, watch));
    // More than another full delay, so a timer that was not stopped would fire a second time and
    // spoil the counts.
    Pump(
        1300, [] { return false; }, watch);
    EXPECT_EQ(on.changes, 2);
    EXPECT_EQ(on.timers, 1);
    EXPECT_EQ(on.refreshes, 1);
    // The refresh button and the source view's change notice refresh at once.
    Click(d, IDC_SMEAR_REFRESH);
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_SMEAR_SOURCE_VIEW, 1), 0);
    Click(d, IDOK);
  });
  ASSERT_EQ(host.Send(SelectorParameters), ResultOk);
  EXPECT_EQ(host.Params()->autoPreview, 1);
  EXPECT_EQ(host.Params()->smearScale, 30);  // Silk, chosen after the scale was typed
  EXPECT_EQ(host.Params()->grainAmount, 40);
  EXPECT_EQ(host.Params()->oneSided, 1);
}

// The host's preview image and display settings, offered through the extension.
Pixmap* g_previewImage = nullptr;
// Kept outside the tests, like the image, because the callback has no argument through which to
// receive them.
RenderParams g_previewDisplay{};

void RELIEVO_HOSTCALL AnswerWithPreview(int32_t selector, void* data) {
  AnswerWith(selector, data, g_previewImage, &g_previewDisplay);
}

// A host that offers a 120 x 90 BGR preview image for a 32-bit display.
void OfferPreview(FakeHost& host) {
  // The caller has to dispose of g_previewImage after Send has returned and set it back to null.
  host.record.extensionSignature = kHostSignature;
  host.record.extensionCallback = AnswerWithPreview;
  g_previewImage = NewPixmap(PixelBgr24, 120, 90, 0, 0);
  // Gives neighbouring bytes different values, so that smearing changes the picture. For i = 1,
  // 7919 shifted right by 3 is 989, and the cast keeps 221.
  for (int i = 0; i < g_previewImage->imageBytes; ++i)
    g_previewImage->pixels[i] = static_cast<uint8_t>((i * 7919) >> 3);
  g_previewDisplay = RenderParams{};
  g_previewDisplay.displayBits = 32;
}

// A view as the window shows it, less inset pixels on every side (3: the inner area).
std::vector<uint32_t> ViewPixels(HWND dialog, int id, int inset = 3) {
  // Reads from the screen and not from the window, so it gets what is really visible. The dialog
  // has to be shown, painted and uncovered.
  HWND view = GetDlgItem(dialog, id);
  RECT r;
  GetClientRect(view, &r);
  POINT corner = {inset, inset};
  ClientToScreen(view, &corner);
  // The inset is taken off both sides, so a view 100 pixels wide gives 94 with the usual inset of
  // 3.
  OffscreenDib sheet(r.right - 2 * inset, r.bottom - 2 * inset);
  HDC screen = GetDC(nullptr);
  BitBlt(sheet.Dc(), 0, 0, r.right - 2 * inset, r.bottom - 2 * inset, screen, corner.x, corner.y, SRCCOPY);
  ReleaseDC(nullptr, screen);
  return sheet.PixelWords();
}

TEST_F(SettingsDialogs, FlowSmearPreviewShowsTheHostsImageSmearedAndLeavesItAsItWas) {
  FakeHost host(24, 20, 3, FilterKindFlowSmear);
  Prepare(host);
  OfferPreview(host);
  // A copy of the bytes, because the views work on the host's image itself, as the next checks
  // show.
  const std::vector<uint8_t> before(g_previewImage->pixels, g_previewImage->pixels + g_previewImage->imageBytes);
  DialogDriver driver;
  driver.Then([&](HWND d) {
    EXPECT_EQ(GetDlgPreviewImage(d, IDC_SMEAR_SOURCE_VIEW), g_previewImage);
    EXPECT_EQ(GetDlgPreviewImage(d, IDC_SMEAR_RESULT_VIEW), g_previewImage);
    // Brings the dialog to the corner of the screen and in front, as ViewPixels would otherwise
    // copy whatever covers it.
    SetWindowPos(d, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    UpdateWindow(d);
    TypeIntoSlider(d, IDC_SMEAR_GRAIN, 60);
    for (int round = 0; round < 3; ++round) {
      Click(d, IDC_SMEAR_REFRESH);
      // Lets the views paint before they are read from the screen.
      Pump(
          100, [] { return false; }, [](const MSG&) {});
      const std::vector<uint32_t> shown = ViewPixels(d, IDC_SMEAR_SOURCE_VIEW),
                                  result = ViewPixels(d, IDC_SMEAR_RESULT_VIEW);
      EXPECT_NE(shown, result) << round;
      // Not every pixel equals the first one, so the view is not a plain area. A blank view would
      // also have passed the comparison above.
      EXPECT_NE(std::count(result.begin(), result.end(), result[0]), static_cast<long>(result.size())) << round;
      EXPECT_NE(std::count(shown.begin(), shown.end(), shown[0]), static_cast<long>(shown.size())) << round;
      // A zoomed source view: the magnified preview smears the visible part at image size.
      HWND source = GetDlgItem(d, IDC_SMEAR_SOURCE_VIEW);
      // A click zooms in, so round 0 compares the views at 1:1 and the later rounds compare
      // magnified ones.
      SendMessageA(source, WM_LBUTTONDOWN, 0, MAKELPARAM(40, 40));
      SendMessageA(source, WM_LBUTTONUP, 0, MAKELPARAM(40, 40));
    }
    EXPECT_EQ(IsDlgPreviewMagnified(d, IDC_SMEAR_SOURCE_VIEW), 1);
    Click(d, IDOK);
  });
  ASSERT_EQ(host.Send(SelectorParameters), ResultOk);
  EXPECT_EQ(std::vector<uint8_t>(g_previewImage->pixels, g_previewImage->pixels + g_previewImage->imageBytes), before);
  // The preview runs on a 120 by 90 image, and none of its geometry may remain in the host's
  // record.
  EXPECT_TRUE(fake_host::SameRect(host.record.filterRect, Rect(0, 0, 20, 24)));
  // Disposed of only now, since the dialog's views pointed at it until Send returned.
  DisposePixmap(g_previewImage);
  g_previewImage = nullptr;
}

// Pixels of a view's 3-pixel frame, as the window shows it, that are not the frame's: the
// outer ring in the face colour, then shadow and text on the top and left over highlight and
// face on the bottom and right.
int FrameFaults(HWND dialog, int id) {
  RECT r;
  GetClientRect(GetDlgItem(dialog, id), &r);
  // An inset of 0 keeps the frame, which the default inset cuts off.
  const std::vector<uint32_t> shown = ViewPixels(dialog, id, 0);
  auto color = [](int index) {
    // A COLORREF has red in its lowest byte, while the bitmap words have it third from the bottom,
    // so the channels are put together again in that order.
    const COLORREF c = GetSysColor(index);
    return uint32_t{GetRValue(c)} << 16 | uint32_t{GetGValue(c)} << 8 | GetBValue(c);
  };
  // Indexed by the distance from the edge, with 0 as the outermost ring.
  const uint32_t topLeft[3] = {color(COLOR_BTNFACE), color(COLOR_BTNSHADOW), color(COLOR_BTNTEXT)};
  const uint32_t bottomRight[3] = {color(COLOR_BTNFACE), color(COLOR_BTNHIGHLIGHT), color(COLOR_BTNFACE)};
  const int w = r.right, h = r.bottom;
  int faults = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // The distance to the nearest edge: in a view 100 wide and 80 high, the pixel at 98, 40 lies
      // in ring 1.
      const int ring = std::min({x, y, w - 1 - x, h - 1 - y});
      if (ring >= 3) continue;
      // The top and left sides win at the corners they share with the others. In ring 1 the upper
      // right corner has y = 1 and takes the top colour, while x = 98, y = 40 takes the right one.
      const uint32_t want = x == ring || y == ring ? topLeft[ring] : bottomRight[ring];
      // The top byte of a word is no part of the colour and is masked off.
      faults += (shown[static_cast<size_t>(y) * w + x] & 0xFFFFFF) != want;
    }
  }
  return faults;
}

TEST_F(SettingsDialogs, FlowSmearRefreshesLeaveBothViewsFramedAtEveryZoom) {
  FakeHost host(24, 20, 3, FilterKindFlowSmear);
  Prepare(host);
  OfferPreview(host);
  DialogDriver driver;
  driver.Then([&](HWND d) {
    SetWindowPos(d, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    UpdateWindow(d);
    HWND source = GetDlgItem(d, IDC_SMEAR_SOURCE_VIEW);
    RECT client;
    GetClientRect(source, &client);
    // The middle of the view lies clear of the frame at each zoom step.
    const LPARAM middle = MAKELPARAM(client.right / 2, client.bottom / 2);
    // Left clicks climb the ladder 2, 3, 4, 6, 16; right clicks come back down to 1:1.
    const struct {
      int clicks;
      bool in;
      int zoom;
    } steps[] = {{0, true, 1}, {1, true, 2}, {1, true, 3}, {3, true, 16}, {5, false, 1}};
    // The steps build on each other: three clicks from 3 pass 4 and 6 and reach 16, and the five
    // right clicks go back through 6, 4, 3 and 2 to 1.
    for (const auto& step : steps) {
      for (int i = 0; i < step.clicks; ++i) {
        SendMessageA(source, step.in ? WM_LBUTTONDOWN : WM_RBUTTONDOWN, 0, middle);
        SendMessageA(source, step.in ? WM_LBUTTONUP : WM_RBUTTONUP, 0, middle);
      }
      // Magnified is reported for zoom steps above 1:1 only.
      EXPECT_EQ(IsDlgPreviewMagnified(d, IDC_SMEAR_SOURCE_VIEW), step.zoom > 1 ? 1 : 0) << step.zoom;
      Click(d, IDC_SMEAR_REFRESH);
      Pump(
          100, [] { return false; }, [](const MSG&) {});
      EXPECT_EQ(FrameFaults(d, IDC_SMEAR_SOURCE_VIEW), 0) << "source view at " << step.zoom << ":1";
      EXPECT_EQ(FrameFaults(d, IDC_SMEAR_RESULT_VIEW), 0) << "result view at " << step.zoom << ":1";
    }
    Click(d, IDCANCEL);
  });
  EXPECT_EQ(host.Send(SelectorParameters), ResultCancelled);
  DisposePixmap(g_previewImage);
  g_previewImage = nullptr;
}

// The owner-drawn buttons drawn into a bitmap as the dialog draws them.
std::vector<uint32_t> DrawButton(HWND dialog, int id, UINT state) {
  // Sends the dialog the message Windows would send for an owner-drawn button, but with a bitmap
  // to draw on. The result does not depend on the window being visible or on its real state.
  HWND button = GetDlgItem(dialog, id);
  RECT r;
  GetClientRect(button, &r);
  OffscreenDib sheet(r.right, r.bottom);
  DRAWITEMSTRUCT item{};
  item.CtlType = ODT_BUTTON;
  item.CtlID = static_cast<UINT>(id);
  item.itemAction = ODA_DRAWENTIRE;
  // Only what the caller passes here. A latched look that appears with 0 must come from the
  // dialog's own switches.
  item.itemState = state;
  item.hwndItem = button;
  item.hDC = sheet.Dc();
  item.rcItem = r;
  SendMessageA(dialog, WM_DRAWITEM, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&item));
  return sheet.PixelWords();
}

// Counts distinct colours without the top byte. The search through the list is slow for many
// colours but enough for the size of a button.
size_t Colours(const std::vector<uint32_t>& pixels) {
  std::vector<uint32_t> seen;
  for (uint32_t p : pixels)
    if (std::find(seen.begin(), seen.end(), p & 0xFFFFFF) == seen.end()) seen.push_back(p & 0xFFFFFF);
  return seen.size();
}

TEST_F(SettingsDialogs, BitmapButtonsShowTheirPictureAndLatchedState) {
  FakeHost host(24, 20, 3, FilterKindFlowSmear);
  Prepare(host);
  DialogDriver driver;
  driver.Then([](HWND d) {
    for (int id :
         {IDC_SMEAR_SAVE, IDC_SMEAR_DELETE, IDC_SMEAR_MODE_PAN, IDC_SMEAR_MODE_ZOOM_ONLY, IDC_SMEAR_AUTO_PREVIEW})
      EXPECT_GT(Colours(DrawButton(d, id, 0)), 3u) << "button " << id << " shows its picture";
    // Save and delete look pressed while pressed; the automatic preview button follows its
    // switch (the mode buttons their mode, below).
    EXPECT_NE(DrawButton(d, IDC_SMEAR_SAVE, ODS_SELECTED), DrawButton(d, IDC_SMEAR_SAVE, 0));
    const auto autoOff = DrawButton(d, IDC_SMEAR_AUTO_PREVIEW, 0);
    Click(d, IDC_SMEAR_AUTO_PREVIEW);
    EXPECT_NE(DrawButton(d, IDC_SMEAR_AUTO_PREVIEW, 0), autoOff);
    Click(d, IDC_SMEAR_AUTO_PREVIEW);
    // After a second click the picture must match the first one exactly, so no trace of the
    // latched look may stay.
    EXPECT_EQ(DrawButton(d, IDC_SMEAR_AUTO_PREVIEW, 0), autoOff);
    Click(d, IDCANCEL);
  });
  EXPECT_EQ(host.Send(SelectorParameters), ResultCancelled);
}

// The bits of a cursor's masks.
std::vector<uint8_t> CursorBits(HCURSOR cursor) {
  ICONINFO info{};
  // Gives an empty list for a null cursor, so a caller that compares two results should first
  // check that one of them is not empty.
  if (!cursor || !GetIconInfo(cursor, &info)) return {};
  std::vector<uint8_t> bits;
  // GetIconInfo hands out new bitmaps that belong to the caller, hence the deletion below. The
  // colour bitmap is null for a black and white cursor.
  for (HBITMAP b : {info.hbmMask, info.hbmColor}) {
    BITMAP m{};
    if (!b || !GetObjectA(b, sizeof m, &m)) continue;
    // Row bytes times rows. The row length comes from the bitmap, so padding is included.
    std::vector<uint8_t> part(static_cast<size_t>(m.bmWidthBytes) * m.bmHeight);
    GetBitmapBits(b, static_cast<LONG>(part.size()), part.data());
    bits.insert(bits.end(), part.begin(), part.end());
    DeleteObject(b);
  }
  return bits;
}

// True when the module's bitmap resource is the picture file (a BMP file is its resource
// after the 14-byte file header).
bool BitmapIsFile(int id, const char* file) {
  HMODULE module = static_cast<HMODULE>(g_ModuleInstance);
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(2));  // RT_BITMAP
  if (!found) return false;
  const auto* data = static_cast<const uint8_t*>(LockResource(LoadResource(module, found)));
  const DWORD size = SizeofResource(module, found);
  const std::string path = std::string(RELIEVO_SOURCE_DIR "/resources/dialogs/") + file;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f || !data) return false;
  // Room for the header, the data and one byte more. A file that is too long then reads more than
  // size + 14 bytes and fails the comparison instead of matching by its beginning.
  std::vector<uint8_t> bytes(size + 15);
  const size_t read = std::fread(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  return read == size + 14 && std::memcmp(bytes.data() + 14, data, size) == 0;
}

TEST_F(SettingsDialogs, EachModeButtonShowsThePictureAndGivesTheCursorOfTheModeItSets) {
  FakeHost host(24, 20, 3, FilterKindFlowSmear);
  Prepare(host);
  DialogDriver driver;
  driver.Then([](HWND d) {
    const struct {
      int button;
      uint32_t bitmap;
      const char* picture;
      int32_t mode;
      int cursor;
    } buttons[] = {{IDC_SMEAR_MODE_ZOOM_ONLY, IDB_MODE_ZOOM_ONLY, "mode_magnifier.bmp", PreviewZoomOnly, IDC_VIEW_ZOOM},
                   {IDC_SMEAR_MODE_PAN, IDB_MODE_PAN, "mode_hand.bmp", PreviewPanZoom, IDC_VIEW_PAN}};
    HWND view = GetDlgItem(d, IDC_SMEAR_SOURCE_VIEW);
    // The view keeps a pointer to its state in its window's extra bytes. The state is read in
    // place, so the mode checks below see each click at once.
    const auto* state = reinterpret_cast<const PreviewState*>(GetWindowLongPtrA(view, 0));
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->mode, PreviewPanZoom);
    // A cache of the test's own for drawing the expected buttons, disposed of after the loop.
    const BitmapCache cache = NewBitmapCache(static_cast<HINSTANCE>(g_ModuleInstance));
    for (const auto& b : buttons) {
      EXPECT_TRUE(BitmapIsFile(static_cast<int>(b.bitmap), b.picture)) << b.picture;
      Click(d, b.button);
      EXPECT_EQ(state->mode, b.mode) << b.picture;
      // The cursor over the view is the mode's.
      SendMessageA(view, WM_MOUSEMOVE, 0, MAKELPARAM(20, 20));
      // Loaded without sharing, so it is a separate copy that has to be destroyed. Its handle
      // differs from the view's cursor, which is why the bits are compared.
      HCURSOR own = static_cast<HCURSOR>(
          LoadImageA(static_cast<HINSTANCE>(g_ModuleInstance), MAKEINTRESOURCEA(b.cursor), IMAGE_CURSOR, 0, 0, 0));
      EXPECT_FALSE(CursorBits(own).empty());
      EXPECT_EQ(CursorBits(GetCursor()), CursorBits(own)) << b.picture;
      DestroyCursor(own);
      // Each button shows its picture, latched while its mode is on.
      for (const auto& other : buttons) {
        HWND item = GetDlgItem(d, other.button);
        RECT r;
        GetClientRect(item, &r);
        OffscreenDib expected(r.right, r.bottom);
        DrawBitmapButton(cache, expected.Dc(), &r, other.bitmap, 0, 0, 0, 0,
                         other.mode == b.mode ? ButtonDrawFlags{kDrawChecked} : ButtonDrawFlags{0});
        EXPECT_EQ(DrawButton(d, other.button, 0), expected.PixelWords()) << other.picture << " in " << b.picture;
      }
    }
    // If the two cursors looked alike, the comparisons above could not tell the modes apart. These
    // handles are shared ones and are not destroyed.
    EXPECT_NE(CursorBits(LoadCursorA(static_cast<HINSTANCE>(g_ModuleInstance), MAKEINTRESOURCEA(IDC_VIEW_PAN))),
              CursorBits(LoadCursorA(static_cast<HINSTANCE>(g_ModuleInstance), MAKEINTRESOURCEA(IDC_VIEW_ZOOM))));
    DisposeBitmapCache(cache);
    Click(d, IDCANCEL);
  });
  EXPECT_EQ(host.Send(SelectorParameters), ResultCancelled);
}

TEST_F(SettingsDialogs, FlowSmearDefaultButtonGoesBackToTheDefaultPreset) {
  FakeHost host(24, 20, 3, FilterKindFlowSmear);
  Prepare(host);
  DialogDriver driver;
  driver.Then([](HWND d) {
    // Brushed differs from Default in each of the values checked, so a control that is not reset
    // shows up below.
    ChooseEntry(d, IDC_SMEAR_PRESETS, IndexOf(d, IDC_SMEAR_PRESETS, "Brushed"));
    ExpectSliders(d, {{IDC_SMEAR_SCALE, 80}, {IDC_SMEAR_LENGTH, 30}, {IDC_SMEAR_ANGLE, 45}, {IDC_SMEAR_GRAIN, 40}});
    EXPECT_EQ(IsDlgButtonChecked(d, IDC_SMEAR_ONE_SIDED), BST_CHECKED);
    Click(d, IDC_SMEAR_DEFAULT);
    EXPECT_EQ(Selected(d, IDC_SMEAR_PRESETS), "Default");
    ExpectSliders(d, {{IDC_SMEAR_SCALE, 50}, {IDC_SMEAR_LENGTH, 10}, {IDC_SMEAR_ANGLE, 0}, {IDC_SMEAR_GRAIN, 20}});
    EXPECT_EQ(IsDlgButtonChecked(d, IDC_SMEAR_ONE_SIDED), BST_UNCHECKED);
    Click(d, IDOK);
  });
  ASSERT_EQ(host.Send(SelectorParameters), ResultOk);
  EXPECT_EQ(host.Params()->presetIndex, 0);
}

// ---------------------------------------------------------------------------------------
// Resources

INT_PTR CALLBACK Bare(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// The dialogs are created with a procedure that adds nothing, so a control found here comes from
// the template itself.
TEST(SettingsDialogResources, TemplatesHoldEveryControlTheirHelpTablesName) {
  for (uint32_t templateId : {IDD_REFRACTION, IDD_RELIEF, IDD_FLOW_SMEAR, IDD_PRESET_NAME, IDD_CONFIRM_DELETE}) {
    HWND d = CreateDialogParamA(g_ModuleInstance, MAKEINTRESOURCEA(templateId), nullptr, Bare, 0);
    ASSERT_NE(d, nullptr) << templateId;
    HGLOBAL resource = nullptr;
    const uint32_t* table = LoadHelpIdTable(g_ModuleInstance, templateId, &resource);
    ASSERT_NE(table, nullptr) << templateId;
    int pairs = 0;
    // The table ends with a pair of zeros.
    for (; table[0] || table[1]; table += 2, ++pairs) {
      EXPECT_NE(GetDlgItem(d, static_cast<int>(table[0])), nullptr) << templateId << " item " << table[0];
      // The topic rule the help test relies on: template id times 1000 plus control id.
      EXPECT_EQ(table[1], templateId * 1000 + table[0]);
    }
    EXPECT_GE(pairs, 3);
    // Only the three settings dialogs have a kind. The name and delete dialogs map to -1, which
    // gives null and skips the block.
    if (const SettingsDialogKind* kind = SettingsDialogKindOf(templateId == IDD_RELIEF       ? 0
                                                              : templateId == IDD_REFRACTION ? 1
                                                              : templateId == IDD_FLOW_SMEAR ? 2
                                                                                             : -1)) {
      for (int32_t i = 0; i < kind->controlCount; ++i) {
        EXPECT_NE(GetDlgItem(d, kind->controls[i].id), nullptr) << templateId << " control " << kind->controls[i].id;
        // 0 means that the control has no number box bound to it.
        if (kind->controls[i].numberBox) {
          EXPECT_NE(GetDlgItem(d, kind->controls[i].numberBox), nullptr);
        }
      }
      for (int id : {static_cast<int>(kind->presetList), static_cast<int>(kind->hostMenuButton),
                     static_cast<int>(kind->defaultButton), static_cast<int>(kind->saveButton),
                     static_cast<int>(kind->deleteButton), IDOK, IDCANCEL, IDC_SETTINGS_HELP})
        EXPECT_NE(GetDlgItem(d, id), nullptr) << templateId << " item " << id;
      // No control may use id 0, which a host without a menu would otherwise own.
      for (HWND c = GetWindow(d, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) EXPECT_NE(GetDlgCtrlID(c), 0);
    }
    DestroyWindow(d);
  }
}

TEST(SettingsDialogResources, TextsAndBuiltinsAreThere) {
  char text[256];
  for (uint32_t id : {140u, 141u, 142u, 150u, 151u, 152u, 160u, 161u, 162u, 163u, 164u, 165u, 4010u}) {
    // The result is the text's length, and 0 means there is no such string.
    const int n = LoadStringA(g_ModuleInstance, id, text, sizeof text);
    EXPECT_GT(n, 0) << id;
    EXPECT_LT(n, 80) << id;
  }
  // The length of the marker that the presets file holds for a hidden built-in.
  EXPECT_EQ(LoadStringA(g_ModuleInstance, IDS_PRESET_HIDDEN, text, sizeof text), 14);
  for (int32_t k = 0; k < 3; ++k) {
    const SettingsDialogKind& kind = *SettingsDialogKindOf(k);
    int count = 0;
    // The built-ins of a kind have consecutive ids, and the first missing string ends the list. A
    // gap would hide the ones behind it, which the count after the loop guards against in part.
    for (uint32_t id = kind.firstBuiltin; LoadStringA(g_ModuleInstance, id, text, sizeof text) > 0; ++id, ++count) {
      // The text is name=values. The last equals sign is taken, so the values can contain none.
      const char* values = std::strrchr(text, '=');
      ASSERT_NE(values, nullptr) << id;
      // Strictly less, which leaves room for the closing zero in a name buffer of that capacity.
      EXPECT_LT(values - text, kPresetNameCapacity) << id;
      int commas = 0;
      for (const char* c = values; *c; ++c) commas += *c == ',';
      // One comma fewer than values: the eight of the relief have seven.
      EXPECT_EQ(commas + 1, kind.presetCount) << id;
      FilterParams p;
      std::memset(&p, 0, sizeof p);
      // Parsed and written back, the text must come out the same. A value changed to fit its
      // range, or one written in another form such as 05, would differ.
      ParsePresetValues(kind, values + 1, &p);
      char back[kPresetTextCapacity];
      FormatPresetValues(kind, p, back, sizeof back);
      EXPECT_STREQ(back, values + 1) << "built-in " << id << " is in range";
    }
    EXPECT_GE(count, 4) << "kind " << k;
    char first[64];
    LoadStringA(g_ModuleInstance, kind.firstBuiltin, first, sizeof first);
    char defaultName[64];
    LoadStringA(g_ModuleInstance, IDS_PRESET_DEFAULT, defaultName, sizeof defaultName);
    // Compares one character beyond the name, so that the equals sign has to follow at once and a
    // longer name beginning with the same word does not pass.
    EXPECT_EQ(std::string(first).substr(0, std::strlen(defaultName) + 1), std::string(defaultName) + "=");
  }
}

}  // namespace
