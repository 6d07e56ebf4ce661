// The error dialog and the settings dialog call on Windows, answered by the responder.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "filter/dialogs/dialog_procs_win.h"
#include "filter/protocol/filter_error.h"
#include "filter/protocol/settings_seam.h"
#include "resources/filter_ids.h"
#include "tests/filter/protocol/dialog_responder.h"

namespace {

using fake_host::DialogResponder;

// Opens dialogs that a DialogResponder on the stack answers, then compares what the call returned
// with what the responder recorded. RunErrorDialog starts the error template directly and hands
// its text over as the init parameter, while other tests go through ShowFilterError and
// RunSettingsDialog. The responder has to exist before the dialog opens, because these calls are
// modal and return only once something ends the dialog.
INT_PTR RunErrorDialog(const char* text) {
  return DialogBoxParamA(FilterResourceModule(), MAKEINTRESOURCEA(IDD_FILTER_ERROR), nullptr, FilterErrorDlgProc,
                         reinterpret_cast<LPARAM>(text));
}

TEST(FilterErrorDialog, PutsTheTextIntoItem132AndEndsWithTheButtonsId) {
  const struct {
    DialogResponder::ErrorAnswer answer;
    INT_PTR end;
  } cases[] = {
      {DialogResponder::kPressOk, IDOK},
      {DialogResponder::kPressCancel, IDCANCEL},
      {DialogResponder::kClose, IDOK},  // closing the box counts as OK
  };
  // Each case gets its own responder, so exactly one recorded text is expected every time.
  for (const auto& c : cases) {
    DialogResponder dialogs;
    dialogs.SetErrorAnswer(c.answer);
    EXPECT_EQ(RunErrorDialog("Something went wrong."), c.end);
    ASSERT_EQ(dialogs.ErrorTexts().size(), 1u);
    EXPECT_EQ(dialogs.ErrorTexts()[0], "Something went wrong.");
  }
}

TEST(FilterErrorDialog, IsOwnedByTheWindowWithTheFocus) {
  HWND window = CreateWindowExA(0, "STATIC", "focus", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(window, nullptr);
  SetForegroundWindow(window);
  SetFocus(window);
  // The owner is compared with what GetFocus reports, not with window itself, so the test does not
  // depend on the focus request being granted.
  HWND focus = GetFocus();
  {
    DialogResponder dialogs;
    ShowFilterError(IDS_NO_SELECTION);
    ASSERT_EQ(dialogs.ErrorIds(), std::vector<int32_t>{IDS_NO_SELECTION});
    EXPECT_EQ(dialogs.LastErrorOwner(), focus);
  }
  DestroyWindow(window);
}

TEST(FilterResources, TemplatesAndTextsArePresent) {
  for (int id : {IDD_REFRACTION, IDD_RELIEF, IDD_FLOW_SMEAR, IDD_FILTER_ERROR})
    EXPECT_NE(FindResourceA(FilterResourceModule(), MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(5)), nullptr) << id;
  // The ids are walked as numbers, so they must stay consecutive: a gap makes LoadStringA return 0
  // and fails here.
  for (int id = IDS_IMAGE_TOO_WIDE; id <= IDS_NO_SETTINGS_DIALOG; ++id) {
    char text[256];
    const int n = LoadStringA(FilterResourceModule(), static_cast<UINT>(id), text, sizeof text);
    EXPECT_GT(n, 0) << id;
    EXPECT_LE(n, 119) << id;
  }
  char fallback[256];
  LoadStringA(FilterResourceModule(), IDS_ERROR_FALLBACK, fallback, sizeof fallback);
  EXPECT_NE(std::strstr(fallback, "%d"), nullptr);
}

TEST(SettingsDialogCall, EndsWithTheAnswerAndIsOwnedByThePlatformWindow) {
  HostFilterRecord record;
  std::memset(&record, 0, sizeof record);
  void* parent = DialogResponder::ParentWindow();
  for (int32_t kind = 0; kind < 3; ++kind) {
    for (int32_t answer : {IDOK, IDCANCEL}) {
      const int32_t end = answer == IDOK ? 1 : 0;  // the settings dialogs end with 1 or 0
      DialogResponder dialogs(answer);
      // platform points at the variable that holds the window, not at the window; a null platform
      // must give a dialog without an owner.
      record.platform = &parent;
      EXPECT_EQ(RunSettingsDialog(&record, kind), end);
      EXPECT_EQ(dialogs.SettingsDialogCount(), 1);
      EXPECT_EQ(dialogs.LastSettingsParent(), parent);
      record.platform = nullptr;
      EXPECT_EQ(RunSettingsDialog(&record, kind), end);
      EXPECT_EQ(dialogs.LastSettingsParent(), nullptr);
    }
  }
  DialogResponder dialogs;
  // Kinds run from 0 to 2, so 3 is refused with -1 before any dialog opens.
  EXPECT_EQ(RunSettingsDialog(&record, 3), -1);
  EXPECT_EQ(dialogs.SettingsDialogCount(), 0);
}

}  // namespace
