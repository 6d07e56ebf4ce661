// The selector protocol driven through FilterMain by a fake host: selectors and pass
// handling, the parameters handle, the tiling of each kind, every result code, stops at
// each stage, the host extension, the defined results for odd records, and a seeded
// randomised session loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "filter/protocol/filter_error.h"
#include "filter/protocol/filter_main.h"
#include "filter/protocol/host_extension.h"
#include "filter/protocol/run_state.h"
#include "filter/settings/filter_params.h"
#include "platform/global_memory.h"
#include "platform/global_memory_testing.h"
#include "platform/string_table.h"
#include "platform/string_table_testing.h"
#include "resources/filter_ids.h"
#include "tests/filter/protocol/dialog_responder.h"
#include "tests/filter/protocol/fake_host.h"
#include "tests/filter/protocol/random_session.h"
#if defined(_WIN32)
#include "tests/filter/protocol/dialog_module.h"
#endif

namespace {

#if defined(_WIN32)
// The parameters selector opens the real settings dialogs here.
::testing::Environment* const kDialogModule = ::testing::AddGlobalTestEnvironment(new fake_host::DialogModule);
#endif

using fake_host::DefaultParams;
using fake_host::DialogResponder;
using fake_host::FakeHost;
using fake_host::Rect;

// Comparing rectangles as text lets one EXPECT_EQ cover all four edges and print both rectangles
// when they differ.
std::string Show(const HostRect& r) { return fake_host::Describe(r); }
// The edges come in the order top, left, bottom, right, so 7, 4, 32, 3004 is a rectangle 25 rows
// high and 3000 columns wide.
#define EXPECT_RECT(actual, top, left, bottom, right) EXPECT_EQ(Show(actual), Show(Rect(top, left, bottom, right)))

// The run state is global and outlives each call, so a test could inherit the pass, the last
// percentage or the buffers of the one before it. SetUp and TearDown put these back, which lets
// every test start from an idle pass with nothing reported yet.
class Protocol : public ::testing::Test {
 protected:
  void SetUp() override {
    g_RunState.pass = PassIdle;
    g_RunState.lastPercent = -1;
    SetMovableFailAfter(-1);
    // The baseline is taken before the test creates a host, so HeldBlocks counts what the test
    // itself adds.
    blocksBefore_ = LiveMovableCount();
  }
  void TearDown() override {
    // This comes before the clean-up because a test that stopped at a failed ASSERT may have left
    // the allocation failure armed.
    SetMovableFailAfter(-1);
    DoFinish(nullptr);  // nothing a failed test left behind spills into the next
  }
  // Blocks held now beyond those the test started with, less the host's parameters handle.
  int32_t HeldBlocks(const FakeHost& host) const {
    // A handle is two blocks, master and data, and both stay with the host between calls. If a run
    // holds three buffers and the host a handle, the live count is 5 above the baseline and the
    // result is 3. This works for one host at a time: the handle of a second live host would count
    // as two held blocks.
    return LiveMovableCount() - blocksBefore_ - (host.record.paramsHandle ? 2 : 0);
  }
  int32_t blocksBefore_ = 0;
};

// ---------------------------------------------------------------------------------------
// Selectors and pass handling

TEST_F(Protocol, SelectorsOutsideTheProtocolCancelAndOnlyResetThePass) {
  DialogResponder dialogs;
  for (int32_t kind = 0; kind < 3; ++kind) {
    // Besides values close to zero, the list has both ends of int16_t, so a selector used as an
    // index or compared as unsigned would show up here.
    for (int16_t selector : {int16_t{7}, int16_t{-1}, int16_t{6}, int16_t{-32768}, int16_t{32767}}) {
      FakeHost host(8, 8, 3, kind);
      host.record.hasSelection = 1;
      host.InstallParams(DefaultParams(kind));
      // The copies are taken after InstallParams, which sets the handle in the record. Comparing
      // all bytes also catches changes in fields that this test does not name.
      HostFilterRecord before = host.record;
      FilterParams paramsBefore = *host.Params();
      // The pass starts at a value other than the expected one, otherwise the reset could not be
      // seen.
      g_RunState.pass = PassImage;
      EXPECT_EQ(FilterMain(selector, &host.record, nullptr, kind), ResultCancelled);
      EXPECT_EQ(g_RunState.pass, PassIdle);
      EXPECT_EQ(std::memcmp(&before, &host.record, sizeof before), 0);
      EXPECT_EQ(std::memcmp(&paramsBefore, host.Params(), sizeof paramsBefore), 0);
    }
  }
  EXPECT_TRUE(dialogs.ErrorIds().empty());
  EXPECT_EQ(dialogs.SettingsDialogCount(), 0);
}

TEST_F(Protocol, AboutShowsNothingAndChangesNothing) {
  DialogResponder dialogs;
  for (int32_t kind = 0; kind < 3; ++kind) {
    FakeHost host(8, 8, 3, kind);
    HostFilterRecord before = host.record;
    // A completed run's pass has to survive this call, whereas an unknown selector sets it to
    // PassIdle.
    g_RunState.pass = PassImage;
    EXPECT_EQ(FilterMain(SelectorAbout, &host.record, nullptr, kind), ResultOk);
    EXPECT_EQ(g_RunState.pass, PassImage);
    EXPECT_EQ(std::memcmp(&before, &host.record, sizeof before), 0);
  }
  EXPECT_TRUE(dialogs.ErrorIds().empty());
  EXPECT_EQ(dialogs.SettingsDialogCount(), 0);
}

TEST_F(Protocol, ParametersCreatesAZeroFilledRecordWithStampsAndKind) {
  for (int32_t kind = 0; kind < 3; ++kind) {
    // The number given to the responder is its answer to the settings dialog: 1 is OK, 2 is
    // cancel, and -1 plays a dialog that does not open.
    DialogResponder dialogs(1);
    FakeHost host(8, 8, 3, kind);
    host.record.hasSelection = 1;
    ASSERT_EQ(host.record.paramsHandle, nullptr);
    EXPECT_EQ(host.Send(SelectorParameters), ResultOk);
    ASSERT_NE(host.Params(), nullptr);
    uint8_t expected[sizeof(FilterParams)] = {};
#if defined(_WIN32)
    // Under Wine the real settings dialog stores its settings on OK: only the handle's own
    // words are compared there; the native run checks that the rest starts zero-filled.
    std::memcpy(expected, host.Params(), sizeof expected);
#endif
    const int32_t stampA = kFilterParamsStampA, stampB = kFilterParamsStampB, calls = 1;
    // The offsets are plain numbers: the stamps at 8 and 16, the call count at 64 and the kind at
    // 72. A field that moves inside FilterParams therefore fails here, although code that uses the
    // field names would still compile.
    std::memcpy(expected + 8, &stampA, 4);
    std::memcpy(expected + 16, &stampB, 4);
    std::memcpy(expected + 64, &calls, 4);
    std::memcpy(expected + 72, &kind, 4);
    EXPECT_EQ(std::memcmp(expected, host.Params(), sizeof expected), 0) << "kind " << kind;
    // OK in the dialog sets PassMask for all three kinds. For kinds 0 and 1 this is what lets the
    // following prepare call go without its selection check.
    EXPECT_EQ(g_RunState.pass, PassMask);
    EXPECT_EQ(dialogs.SettingsDialogCount(), 1);
    EXPECT_TRUE(dialogs.ErrorIds().empty());
  }
}

TEST_F(Protocol, ParametersAgainKeepsTheSettingsCountsTheCallAndTakesTheCallingKind) {
  DialogResponder dialogs(1);
  FakeHost host(8, 8, 3, FilterKindRelief);
  host.record.hasSelection = 1;
  ASSERT_EQ(host.Send(SelectorParameters), ResultOk);
  // One setting of each kind is changed. Both live in the same record, so a switch from relief to
  // flow smear should lose neither.
  host.Params()->reliefWidth = 77;
  host.Params()->smearLength = 12;
  FilterParams* params = host.Params();
  // FilterMain is called directly here because host.Send goes with the kind the host was made for,
  // which is relief.
  EXPECT_EQ(FilterMain(SelectorParameters, &host.record, nullptr, FilterKindFlowSmear), ResultOk);
  // The same address shows that the existing handle is used again. The call count then goes from 1
  // to 2 instead of starting over.
  EXPECT_EQ(host.Params(), params);
  EXPECT_EQ(params->callCount, 2);
  EXPECT_EQ(params->filterKind, FilterKindFlowSmear);
  EXPECT_EQ(params->reliefWidth, 77);
  EXPECT_EQ(params->smearLength, 12);
}

TEST_F(Protocol, ParametersCancelledGivesOneAndIdlesThePass) {
  DialogResponder dialogs(2);
  FakeHost host(8, 8, 3, FilterKindRefraction);
  host.record.hasSelection = 1;
  // Starting from PassImage shows that a cancelled dialog also forgets an earlier completed run,
  // so a later prepare for this kind looks at the selection again.
  g_RunState.pass = PassImage;
  EXPECT_EQ(host.Send(SelectorParameters), ResultCancelled);
  EXPECT_EQ(g_RunState.pass, PassIdle);
  ASSERT_NE(host.Params(), nullptr);  // the record stays with the host
  EXPECT_EQ(host.Params()->callCount, 1);
  EXPECT_TRUE(dialogs.ErrorIds().empty());
}

#if !defined(_WIN32)
// A dialog that cannot open (no template, no memory) says so: the host would see a bare 1.
// Natively the seam plays the failed dialog; under Wine a real one always opens.
TEST_F(Protocol, ParametersWhoseDialogCannotOpenSaysWhy) {
  DialogResponder dialogs(-1);
  // Kind 2 needs no selection, so the selection check cannot be what cancels this call.
  FakeHost host(8, 8, 3, FilterKindFlowSmear);
  EXPECT_EQ(host.Send(SelectorParameters), ResultCancelled);
  EXPECT_EQ(dialogs.ErrorIds(), std::vector<int32_t>{IDS_NO_SETTINGS_DIALOG});
}
#endif

TEST_F(Protocol, ParametersWithoutSelectionShows5003ForKindsZeroAndOneOnly) {
  for (int32_t kind = 0; kind < 3; ++kind) {
    DialogResponder dialogs(1);
    FakeHost host(8, 8, 3, kind);
    // PassImage tells the two ways of cancelling apart: a refusal for want of a selection leaves
    // the pass alone, while a cancelled dialog sets it to PassIdle.
    g_RunState.pass = PassImage;
    const int16_t r = host.Send(SelectorParameters);
    if (kind == FilterKindFlowSmear) {
      EXPECT_EQ(r, ResultOk);
      EXPECT_TRUE(dialogs.ErrorIds().empty());
      EXPECT_EQ(dialogs.SettingsDialogCount(), 1);
    } else {
      EXPECT_EQ(r, ResultCancelled);
      EXPECT_EQ(dialogs.ErrorIds(), std::vector<int32_t>{IDS_NO_SELECTION});
      EXPECT_EQ(dialogs.SettingsDialogCount(), 0);
      EXPECT_EQ(g_RunState.pass, PassImage) << "the pass stays";
      // The selection is checked before a handle is created, so a refused first call leaves none
      // with the host.
      EXPECT_EQ(host.record.paramsHandle, nullptr);
    }
  }
}

TEST_F(Protocol, ParametersWithoutMemoryForTheHandleCancelsSilentlyAndLeaksNothing) {
  for (int32_t failAfter : {0, 1}) {  // the master block, then the data block
    DialogResponder dialogs(1);
    FakeHost host(8, 8, 3, FilterKindFlowSmear);
    // With 0 the first allocation fails and nothing has been taken yet. With 1 the master block is
    // already there when the data block fails, and it has to be given back, which the live count
    // at the end proves.
    SetMovableFailAfter(failAfter);
    EXPECT_EQ(host.Send(SelectorParameters), ResultCancelled);
    SetMovableFailAfter(-1);
    EXPECT_EQ(host.record.paramsHandle, nullptr);
    EXPECT_TRUE(dialogs.ErrorIds().empty());
    EXPECT_EQ(dialogs.SettingsDialogCount(), 0);
    EXPECT_EQ(LiveMovableCount(), blocksBefore_);
  }
}

TEST_F(Protocol, SettingsDialogIsParentedByThePlatformWindow) {
  DialogResponder dialogs(1);
  FakeHost host(8, 8, 3, FilterKindFlowSmear);
  void* parent = DialogResponder::ParentWindow();
  // The record holds the address of a variable that contains the window, not the window itself, so
  // parent has to stay alive during the call.
  host.record.platform = &parent;
  EXPECT_EQ(host.Send(SelectorParameters), ResultOk);
  EXPECT_EQ(dialogs.LastSettingsParent(), parent);
  host.record.platform = nullptr;
  EXPECT_EQ(host.Send(SelectorParameters), ResultOk);
  EXPECT_EQ(dialogs.LastSettingsParent(), nullptr);
#if !defined(_WIN32)
  EXPECT_EQ(LastSettingsDialogCall().record, &host.record);
  EXPECT_EQ(LastSettingsDialogCall().kind, FilterKindFlowSmear);
  // Both OK answers count, the second one even though it had no parent window. The cancelled call
  // below leaves the count at 2.
  EXPECT_EQ(ParentUpdateCount(), 2);  // after each OK
  dialogs.SetSettingsAnswer(2);
  EXPECT_EQ(host.Send(SelectorParameters), ResultCancelled);
  EXPECT_EQ(ParentUpdateCount(), 2);
#endif
}

TEST_F(Protocol, PrepareChecksTheSelectionOnlyBeforeAnySuccessfulCall) {
  // The pass stands for the history of the session: PassIdle before any success, PassMask after
  // parameters or prepare, PassImage after a completed run.
  struct Case {
    int32_t kind;
    int32_t passBefore;
    bool selection;
    int16_t result;
    int32_t passAfter;
    bool message;
  } cases[] = {
      {0, PassIdle, false, ResultCancelled, PassIdle, true}, {1, PassIdle, false, ResultCancelled, PassIdle, true},
      {0, PassIdle, true, ResultOk, PassMask, false},        {1, PassIdle, true, ResultOk, PassMask, false},
      {0, PassMask, false, ResultOk, PassMask, false},   // after a successful parameters call
      {1, PassImage, false, ResultOk, PassMask, false},  // after a completed run
      {2, PassIdle, false, ResultOk, PassIdle, false},   // kind 2 changes nothing
      {2, PassImage, true, ResultOk, PassImage, false},
  };
  for (const Case& c : cases) {
    DialogResponder dialogs;
    FakeHost host(8, 8, 3, c.kind);
    host.record.hasSelection = c.selection;
    g_RunState.pass = c.passBefore;
    // Take kind 1 with PassImage and no selection: the pass is not idle, so the selection is not
    // looked at, the call succeeds and the pass goes back to PassMask. With PassIdle the same
    // record is refused with a message, and the pass stays idle.
    EXPECT_EQ(host.Send(SelectorPrepare), c.result) << "kind " << c.kind << " pass " << c.passBefore;
    EXPECT_EQ(g_RunState.pass, c.passAfter) << "kind " << c.kind << " pass " << c.passBefore;
    EXPECT_EQ(dialogs.ErrorIds(), c.message ? std::vector<int32_t>{IDS_NO_SELECTION} : std::vector<int32_t>{});
  }
}

TEST_F(Protocol, PrepareAfterParametersPassesWithoutSelection) {
  DialogResponder dialogs(1);
  FakeHost host(8, 8, 3, FilterKindRelief);
  host.record.hasSelection = 1;
  ASSERT_EQ(host.Send(SelectorParameters), ResultOk);
  // The selection disappears between the two calls. Prepare lets this through because the pass is
  // PassMask, but for this kind start checks again and has its own message.
  host.record.hasSelection = 0;
  EXPECT_EQ(host.Send(SelectorPrepare), ResultOk);
  EXPECT_TRUE(dialogs.ErrorIds().empty());
}

TEST_F(Protocol, FinishAnswersZeroAndKeepsTheExtensionsObjects) {
  DialogResponder dialogs;
  FakeHost host(8, 8, 3, FilterKindFlowSmear);
  FilterParams* p = host.InstallParams(DefaultParams(FilterKindFlowSmear));
  // The address is made up and only compared, never followed. Finish may neither clear nor release
  // the object behind it, because it belongs to the host.
  p->previewPixmap = reinterpret_cast<Pixmap*>(0x1234);
  EXPECT_EQ(host.Send(SelectorFinish), ResultOk);
  EXPECT_EQ(p->previewPixmap, reinterpret_cast<Pixmap*>(0x1234));
}

// ---------------------------------------------------------------------------------------
// Tiling of each kind

TEST_F(Protocol, ReliefReadsTheMaskIn32000ByteChunksThenTheImageByWidthTimesPlanes) {
  DialogResponder dialogs;
  FakeHost host(3010, 40, 3, FilterKindRelief);
  host.FillPattern(1);
  const HostRect filter = Rect(7, 4, 32, 3004);  // 3000 wide: 10 mask rows per chunk
  // The filter rectangle has 25 rows. At 10 rows per chunk, the mask takes three requests: 7 to
  // 17, 17 to 27 and 27 to 32.
  host.SetFilterRect(filter);
  host.Select(filter);
  // Set to 1 beforehand so that the reset by start can be seen.
  host.record.autoSelection = 1;
  host.InstallParams(DefaultParams(FilterKindRelief));  // relief width 5

  ASSERT_EQ(host.Send(SelectorPrepare), ResultOk);
  ASSERT_EQ(host.Send(SelectorStart), ResultOk);
  EXPECT_EQ(host.record.autoSelection, 0);
  EXPECT_EQ(host.record.inputFirstPlane, 0);
  EXPECT_EQ(host.record.inputLastPlane, 2);
  EXPECT_EQ(host.record.outputFirstPlane, 0);
  EXPECT_EQ(host.record.outputLastPlane, 2);
  EXPECT_RECT(g_RunState.workArea, 2, 0, 37, 3009);  // grown by 5, clipped at the left
  EXPECT_RECT(host.record.maskRect, 7, 4, 17, 3004);
  // While the mask is being read, input and output stay at a single pixel at the filter
  // rectangle's top left corner, so this pass needs no image rows.
  EXPECT_RECT(host.record.inputRect, 7, 4, 8, 5);
  EXPECT_RECT(host.record.outputRect, 7, 4, 8, 5);

  // Start has already asked for rows 7 to 17, so two continue calls cover the rest. The last chunk
  // is cut to 5 rows by the bottom of the filter rectangle.
  for (int top : {17, 27}) {
    ASSERT_EQ(host.Send(SelectorContinue), ResultOk);
    EXPECT_RECT(host.record.maskRect, top, 4, std::min(top + 10, 32), 3004);
    EXPECT_RECT(host.record.inputRect, 7, 4, 8, 5);
  }
  // 32000 / (3000 x 3) = 3 rows per image chunk over the work area's full width.
  for (int top = 2; top < 37; top += 3) {
    // The first call of this loop takes in the last mask chunk and asks for the first image chunk.
    // The 35 rows of the work area give 12 chunks, the last one, 35 to 37, with 2 rows.
    ASSERT_EQ(host.Send(SelectorContinue), ResultOk);
    EXPECT_RECT(host.record.maskRect, 0, 0, 0, 0);
    EXPECT_RECT(host.record.inputRect, top, 0, std::min(top + 3, 37), 3009);
    EXPECT_RECT(host.record.outputRect, top, 0, std::min(top + 3, 37), 3009);
    // chunkInWork counts rows from the top of the work area, which is image row 2. The last chunk,
    // 35 to 37, thus becomes 33 to 35.
    EXPECT_EQ(g_RunState.chunkInWork.top, top - 2);
    EXPECT_EQ(g_RunState.chunkInWork.bottom, std::min(top + 3, 37) - 2);
  }
  // One more call is needed to process the last image chunk; it then empties the rectangles, which
  // tells the host that the run is over.
  ASSERT_EQ(host.Send(SelectorContinue), ResultOk);
  EXPECT_FALSE(host.HasRequests());
  EXPECT_RECT(host.record.inputRect, 0, 0, 0, 0);
  EXPECT_RECT(host.record.outputRect, 0, 0, 0, 0);
  EXPECT_EQ(host.ContinueCount(), 2 + 1 + 12);
  EXPECT_EQ(host.Send(SelectorFinish), ResultOk);

  // One progress step per distance row and per image row: 2 x 35, ending at the total.
  ASSERT_FALSE(host.progress.empty());
  EXPECT_EQ(host.progress.back(), std::make_pair(70, 70));
  // The values rise strictly, so the image rows carry on from where the distance rows stopped and
  // do not start again at zero.
  for (size_t i = 1; i < host.progress.size(); ++i) EXPECT_LT(host.progress[i - 1].first, host.progress[i].first);
  EXPECT_EQ(host.problem, "");
  EXPECT_EQ(HeldBlocks(host), 0);
  EXPECT_TRUE(dialogs.ErrorIds().empty());

  // Deep inside the plateau the relief is flat, and outside the work area nothing is written.
  EXPECT_EQ(std::memcmp(host.ImagePixel(1500, 20), host.SourcePixel(1500, 20), 3), 0);
  // Row 0 lies above the work area's first row, 2. Column 3009 is the first one past its right
  // edge, since the right edge itself is not part of the rectangle.
  EXPECT_EQ(std::memcmp(host.ImagePixel(1500, 0), host.SourcePixel(1500, 0), 3), 0);
  EXPECT_EQ(std::memcmp(host.ImagePixel(3009, 20), host.SourcePixel(3009, 20), 3), 0);
}

TEST_F(Protocol, RefractionReadsTenMaskRowsAtATimeThenTheWholeWorkAreaAtOnce) {
  DialogResponder dialogs;
  FakeHost host(40, 50, 3, FilterKindRefraction);
  host.FillPattern(2);
  const HostRect filter = Rect(12, 6, 45, 30);
  host.SetFilterRect(filter);
  // The selection is smaller than the filter rectangle, yet the mask requests below cover the
  // filter rectangle's rows and columns.
  host.Select(Rect(15, 9, 40, 25));
  host.InstallParams(DefaultParams(FilterKindRefraction));

  ASSERT_EQ(host.Send(SelectorPrepare), ResultOk);
  ASSERT_EQ(host.Send(SelectorStart), ResultOk);
  // The chunk height does not come from the 32000 byte limit here: at 24 bytes a row, all 33 rows
  // would fit at once. They are still read as 10, 10, 10 and 3.
  EXPECT_RECT(host.record.maskRect, 12, 6, 22, 30);
  EXPECT_RECT(host.record.inputRect, 12, 6, 13, 7);
  for (int top : {22, 32, 42}) {
    ASSERT_EQ(host.Send(SelectorContinue), ResultOk);
    EXPECT_RECT(host.record.maskRect, top, 6, std::min(top + 10, 45), 30);
  }
  ASSERT_EQ(host.Send(SelectorContinue), ResultOk);
  EXPECT_RECT(host.record.maskRect, 0, 0, 0, 0);
  // This is the filter rectangle grown by the relief width of 5 on each side: 12 - 5, 6 - 5, 45 +
  // 5 and 30 + 5. The bottom just reaches the image height of 50. All 43 rows come in one request,
  // where relief would split its image pass into chunks.
  EXPECT_RECT(host.record.inputRect, 7, 1, 50, 35);
  EXPECT_RECT(host.record.outputRect, 7, 1, 50, 35);
  ASSERT_EQ(host.Send(SelectorContinue), ResultOk);
  EXPECT_FALSE(host.HasRequests());
  EXPECT_RECT(host.record.inputRect, 0, 0, 0, 0);
  EXPECT_RECT(host.record.outputRect, 0, 0, 0, 0);
  EXPECT_RECT(host.record.maskRect, 0, 0, 0, 0);
  EXPECT_EQ(host.Send(SelectorFinish), ResultOk);
  EXPECT_EQ(host.progress.back(), std::make_pair(86, 86));  // 2 x 43 rows
  EXPECT_EQ(host.problem, "");
  EXPECT_EQ(HeldBlocks(host), 0);
}

TEST_F(Protocol, RefractionTintComesFromTheChosenHostColourOrGrey) {
  // A colour byte is multiplied by 256, so 0xA0 gives 0xA000. The sources 2 and -3, which name
  // neither host colour, give the same grey in all three components.
  struct Case {
    int16_t source;
    Fixed tint[3];
  } cases[] = {
      {0, {0x10 * 256, 0x20 * 256, 0x30 * 256}},
      {1, {0xA0 * 256, 0xB0 * 256, 0xC0 * 256}},
      {2, {0x6666, 0x6666, 0x6666}},
      {-3, {0x6666, 0x6666, 0x6666}},
  };
  for (const Case& c : cases) {
    DialogResponder dialogs;
    FakeHost host(12, 12, 3, FilterKindRefraction);
    host.Select(Rect(0, 0, 12, 12));
    // Source 0 takes hostColorB and source 1 takes hostColorA. The arrays share no value, so a
    // mix-up shows. The fourth byte of each does not reach the tint, which has three components.
    const uint8_t a[4] = {0xA0, 0xB0, 0xC0, 0xD0}, b[4] = {0x10, 0x20, 0x30, 0x40};
    std::memcpy(host.record.hostColorA, a, 4);
    std::memcpy(host.record.hostColorB, b, 4);
    FilterParams* p = host.InstallParams(DefaultParams(FilterKindRefraction));
    p->tintSource = c.source;
    ASSERT_EQ(host.Send(SelectorPrepare), ResultOk);
    ASSERT_EQ(host.Send(SelectorStart), ResultOk);
    while (fake_host::IsRequest(host.record.maskRect)) ASSERT_EQ(host.Send(SelectorContinue), ResultOk);
    EXPECT_EQ(p->tintSource, c.source) << "the tint source is not clamped";
    // The tint is read after the mask pass has ended and before finish, while the run is still
    // open.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(g_RunState.tint[i], c.tint[i]) << "source " << c.source;
    EXPECT_EQ(host.Send(SelectorFinish), ResultOk);
    EXPECT_EQ(HeldBlocks(host), 0);
  }
}

struct SmearBands {
  // Index i in outputs and inputs is the state after i continue calls, so both lists have the same
  // length. An input that is empty beside a real output means that the band needs no further rows
  // from the host.
  int filterTop, filterHeight, length;
  std::vector<HostRect> outputs;  // after start, then after each continue
  std::vector<HostRect> inputs;
  // The ring has room for one band and the overlap on both sides of it, at most the filter height.
  // With length 3 that is 10 + 2 x 4 = 18 rows. With length 30 it would be 10 + 2 x 31 = 72, so
  // the height of 30 applies.
  int ringRows;
  std::vector<std::pair<int32_t, int32_t>> progress;
};

TEST_F(Protocol, FlowSmearWorksInTenRowBandsWithAnOverlapOfLengthPlusOne) {
  // In the first case the overlap is 3 + 1 = 4 rows. The band 5 to 15 needs input down to 19, the
  // band 15 to 25 needs 29 and gets 28, and the last band has its rows already. The percentages
  // follow the rows read: 14 x 100 / 23 gives 60, then 23 of 23 gives 100. The third band would
  // report 100 again and is skipped.
  const SmearBands cases[] = {
      {5,
       23,
       3,
       {Rect(5, 2, 15, 27), Rect(15, 2, 25, 27), Rect(25, 2, 28, 27), Rect(0, 0, 0, 0)},
       {Rect(5, 2, 19, 27), Rect(19, 2, 28, 27), Rect(0, 0, 0, 0), Rect(0, 0, 0, 0)},
       18,
       {{60, 100}, {100, 100}}},
      // Height 7: one band covering all rows, a ring of all 7 rows.
      {0, 7, 10, {Rect(0, 2, 7, 27), Rect(0, 0, 0, 0)}, {Rect(0, 2, 7, 27), Rect(0, 0, 0, 0)}, 7, {{100, 100}}},
      // Length 30: the first band's input reaches the bottom at once.
      {1,
       30,
       30,
       {Rect(1, 2, 11, 27), Rect(11, 2, 21, 27), Rect(21, 2, 31, 27), Rect(0, 0, 0, 0)},
       {Rect(1, 2, 31, 27), Rect(0, 0, 0, 0), Rect(0, 0, 0, 0), Rect(0, 0, 0, 0)},
       30,
       {{100, 100}}},
  };
  for (const SmearBands& c : cases) {
    DialogResponder dialogs;
    FakeHost host(30, 40, 3, FilterKindFlowSmear);
    host.FillPattern(3);
    host.SetFilterRect(Rect(c.filterTop, 2, c.filterTop + c.filterHeight, 27));
    host.record.maskRect = Rect(1, 1, 5, 5);  // left from some earlier use of the record
    host.record.autoSelection = 1;
    FilterParams* p = host.InstallParams(DefaultParams(FilterKindFlowSmear));
    p->smearLength = static_cast<int16_t>(c.length);
    ASSERT_EQ(host.Send(SelectorStart), ResultOk);
    EXPECT_EQ(host.record.autoSelection, 1) << "kind 2 leaves the automatic mask alone";
    EXPECT_RECT(host.record.maskRect, 0, 0, 0, 0);
    ASSERT_NE(g_RunState.smear.image, nullptr);
    EXPECT_EQ(g_RunState.smear.image->ringRows, c.ringRows);
    // Step 0 looks at what start asked for. Each later step first sends one continue call, so
    // there is one call fewer than there are entries.
    for (size_t i = 0; i < c.outputs.size(); ++i) {
      if (i > 0) {
        ASSERT_EQ(host.Send(SelectorContinue), ResultOk);
      }
      EXPECT_EQ(Show(host.record.outputRect), Show(c.outputs[i])) << "height " << c.filterHeight << " step " << i;
      EXPECT_EQ(Show(host.record.inputRect), Show(c.inputs[i])) << "height " << c.filterHeight << " step " << i;
    }
    EXPECT_FALSE(host.HasRequests());
    EXPECT_EQ(host.Send(SelectorFinish), ResultOk);
    EXPECT_EQ(host.progress, c.progress) << "height " << c.filterHeight;
    EXPECT_EQ(host.problem, "");
    EXPECT_EQ(HeldBlocks(host), 0);
    // Finish does not forget the last percentage. Without this reset the next case's first 100
    // would equal the 100 before it, would be skipped, and the progress list would come out short.
    g_RunState.lastPercent = -1;
  }
}

TEST_F(Protocol, FlowSmearProgressSkipsAPercentageEqualToTheLastOneOfTheModule) {
  DialogResponder dialogs;
  for (int run = 0; run < 2; ++run) {
    // Seven rows fit into one band of ten, so a run has a single report to make.
    FakeHost host(12, 7, 1, FilterKindFlowSmear);
    host.InstallParams(DefaultParams(FilterKindFlowSmear));
    ASSERT_EQ(host.Run(false), ResultOk);
    // The single band reports 100; the second run's 100 equals the module's last one.
    EXPECT_EQ(host.progress.size(), run == 0 ? 1u : 0u);
  }
}

TEST_F(Protocol, StartAfterACompletedRunWithoutPrepareRunsTheMaskPassAgain) {
  DialogResponder dialogs;
  for (int32_t kind : {0, 1}) {
    FakeHost host(16, 16, 3, kind);
    host.FillPattern(4);
    host.Select(Rect(4, 4, 12, 12));
    host.InstallParams(DefaultParams(kind));
    ASSERT_EQ(host.Run(true), ResultOk);
    // The first result is kept and the image restored below, so the second run starts from the
    // same pixels.
    const std::vector<uint8_t> first = host.image;
    ASSERT_EQ(g_RunState.pass, PassImage);
    host.image = host.source;
    // The false leaves the prepare call out, so start meets the PassImage of the first run. That
    // run has already released its fields, so the second one can give the same image only by
    // reading the mask again.
    ASSERT_EQ(host.Run(false), ResultOk);
    EXPECT_EQ(host.image, first) << "kind " << kind;
    // Without this check, two runs that change nothing would also pass the comparison above.
    EXPECT_NE(host.image, host.source) << "kind " << kind;
    EXPECT_EQ(HeldBlocks(host), 0);
  }
}

TEST_F(Protocol, ReliefOutputDoesNotDependOnRowStrides) {
  DialogResponder dialogs;
  std::vector<uint8_t> results[2];
  for (int negative = 0; negative < 2; ++negative) {
    FakeHost host(40, 30, 3, FilterKindRelief);
    host.FillPattern(5);
    host.Select(Rect(8, 8, 22, 30));
    // The first round uses plain rows; the second has negative strides and 7 bytes of padding per
    // row. Code that takes the stride for width times planes, or for a positive number, gives a
    // different image.
    host.negativeStrides = negative;
    host.rowPadding = negative ? 7 : 0;
    FilterParams* p = host.InstallParams(DefaultParams(FilterKindRelief));
    // A softness above zero brings the blur into the run as well.
    p->softness = 3;
    ASSERT_EQ(host.Run(), ResultOk);
    EXPECT_EQ(host.problem, "");
    results[negative] = host.image;
  }
  EXPECT_EQ(results[0], results[1]);
}

// ---------------------------------------------------------------------------------------
// Result codes

TEST_F(Protocol, ReliefTooWideForTheMaskChunkFailsAtStartWith5000) {
  DialogResponder dialogs;
  FakeHost host(32600, 2, 1, FilterKindRelief);
  // One mask row takes 32500 bytes, more than the 32000 of a chunk. The division gives 0 rows, and
  // a run with such chunks would never move forward.
  host.SetFilterRect(Rect(0, 0, 2, 32500));
  host.record.hasSelection = 1;
  host.InstallParams(DefaultParams(FilterKindRelief));
  ASSERT_EQ(host.Send(SelectorPrepare), ResultOk);
  EXPECT_EQ(host.Send(SelectorStart), ResultCancelled);
  EXPECT_EQ(dialogs.ErrorIds(), std::vector<int32_t>{IDS_IMAGE_TOO_WIDE});
  EXPECT_EQ(g_RunState.pass, PassIdle);
  EXPECT_EQ(HeldBlocks(host), 0);
}

// The mask chunk would hold 32000 / 10000 = 3 rows, the image chunk 32000 / (10000 x 4) = 0:
// refused at start, before the user waits through the whole mask pass.
TEST_F(Protocol, ReliefTooWideForTheImageChunkFailsAtStart) {
  DialogResponder dialogs;
  FakeHost host(10000, 3, 4, FilterKindRelief);
  host.Select(Rect(0, 0, 3, 10000));
  host.InstallParams(DefaultParams(FilterKindRelief));
  ASSERT_EQ(host.Send(SelectorPrepare), ResultOk);
  EXPECT_EQ(host.Send(SelectorStart), ResultCancelled);
  EXPECT_EQ(dialogs.ErrorIds(), std::vector<int32_t>{IDS_IMAGE_TOO_WIDE});
  // The refusal comes in the start call itself, so neither field may be left for a later finish to
  // release.
  EXPECT_EQ(g_RunState.heightField, nullptr);
  EXPECT_EQ(g_RunState.maskField, nullptr);
  EXPECT_EQ(g_RunState.pass, PassIdle);
  EXPECT_EQ(HeldBlocks(host), 0);
  // Three planes fit (32000 / 30000 = 1 row).
  FakeHost narrow(10000, 3, 3, FilterKindRelief);
  narrow.Select(Rect(0, 0, 3, 10000));
  narrow.InstallParams(DefaultParams(FilterKindRelief));
  EXPECT_EQ(narrow.Run(true), ResultOk);
}

TEST_F(Protocol, HeightFieldKindsNeedASelectionAtStart) {
  for (int32_t kind = 0; kind < 3; ++kind) {
    DialogResponder dialogs;
    FakeHost host(16, 16, 3, kind);
    host.InstallParams(DefaultParams(kind));
    // The pass is set by hand to what parameters and prepare would leave, so what refuses the call
    // is start's own check.
    g_RunState.pass = PassMask;
    const int16_t r = host.Send(SelectorStart);
    if (kind == FilterKindFlowSmear) {
      EXPECT_EQ(r, ResultOk);
      EXPECT_TRUE(dialogs.ErrorIds().empty());
      // A started smear holds its buffers until the run ends, so finish has to come before the
      // count below. The refused kinds have to reach zero without it.
      host.Send(SelectorFinish);
    } else {
      EXPECT_EQ(r, ResultCancelled);
      EXPECT_EQ(dialogs.ErrorIds(), std::vector<int32_t>{IDS_NO_SELECTION_AT_START});
      EXPECT_EQ(g_RunState.pass, PassIdle);
    }
    EXPECT_EQ(HeldBlocks(host), 0);
  }
}

TEST_F(Protocol, PlaneCountsOutsideOneToFourAreRefusedAtStart) {
  for (int32_t kind = 0; kind < 3; ++kind) {
    // 0 and 5 lie just outside the accepted range. Flow smear is held to the same limits as the
    // other two kinds.
    for (int planes : {0, 5, 6, -1}) {
      DialogResponder dialogs;
      FakeHost host(16, 16, planes, kind);
      host.Select(Rect(2, 2, 10, 10));
      host.InstallParams(DefaultParams(kind));
      EXPECT_EQ(host.Run(), ResultCancelled) << "kind " << kind << " planes " << planes;
      EXPECT_EQ(dialogs.ErrorIds(), std::vector<int32_t>{IDS_UNSUPPORTED_PLANES});
      EXPECT_EQ(HeldBlocks(host), 0);
    }
  }
}

// Every allocation of a run fails in turn: start reports text 5002 with -108, the stages
// after it give -108 without a message, and nothing stays allocated.
TEST_F(Protocol, EveryAllocationFailureGivesNoMemoryAndLeaksNothing) {
  for (int32_t kind = 0; kind < 3; ++kind) {
    int startFailures = 0, laterFailures = 0;
    // n is the number of allocations that succeed before the failing one. The loop ends as soon as
    // n is so large that a run gets through; 400 is only an upper bound.
    for (int32_t n = 0; n < 400; ++n) {
      DialogResponder dialogs;
      FakeHost host(24, 20, 3, kind);
      host.FillPattern(6);
      host.Select(Rect(4, 5, 16, 19));
      FilterParams* p = host.InstallParams(DefaultParams(kind));
      // Softness is not zero, so the buffers of the blur take part too.
      p->softness = 2;
      // The failure is armed after InstallParams, so n does not count the host's own two blocks,
      // and it is switched off before anything is checked.
      SetMovableFailAfter(n);
      const int16_t r = host.Run();
      SetMovableFailAfter(-1);
      EXPECT_EQ(HeldBlocks(host), 0) << "kind " << kind << " failing allocation " << n;
      if (r == ResultOk) break;
      ASSERT_EQ(r, ResultNoMemory) << "kind " << kind << " failing allocation " << n;
      // The run ends at the call that failed, so the last selector in the trace tells which stage
      // ran out of memory.
      const bool atStart = host.trace.back().selector == SelectorStart;
      (atStart ? startFailures : laterFailures) += 1;
      EXPECT_EQ(dialogs.ErrorIds(), atStart ? std::vector<int32_t>{IDS_NO_WORK_MEMORY} : std::vector<int32_t>{})
          << "kind " << kind << " failing allocation " << n;
      EXPECT_EQ(g_RunState.pass, PassIdle);
    }
    // Both counts have to be above zero. Otherwise one of the two error paths would never have
    // been tried and the loop would still pass.
    EXPECT_GT(startFailures, 0) << "kind " << kind;
    EXPECT_GT(laterFailures, 0) << "kind " << kind;
  }
}

// Stops: at the start of a continue call (1), in the distance rows and both blur passes (5),
// in the refraction render (5) and in the smear (1).
TEST_F(Protocol, StopsGiveTheResultOfTheirStage) {
  enum Stage { kContinueStart, kDistance, kBlurRows, kBlurColumns, kRender, kSmear };
  for (int32_t kind = 0; kind < 3; ++kind) {
    // Filter 12 x 8 at (4, 4); relief width 3 gives a work area of 18 x 14.
    const int workWidth = 18, workRows = 14;
    // The list names the stage of each stop check in the order in which a run makes them. Relief
    // has 1 + 14 + 7 + 9 + 1 = 32 checks, refraction 1 + 14 + 1 + 14 = 30 and flow smear 8.
    std::vector<Stage> stages;
    if (kind == FilterKindFlowSmear) {
      stages.assign(8, kSmear);  // one check per smeared row: a single band of 8 rows
    } else {
      stages.push_back(kContinueStart);
      stages.insert(stages.end(), workRows, kDistance);
      if (kind == FilterKindRelief) {
        stages.insert(stages.end(), workRows / 2, kBlurRows);      // odd rows
        stages.insert(stages.end(), workWidth / 2, kBlurColumns);  // odd columns
        stages.push_back(kContinueStart);                          // one image chunk
      } else {
        stages.push_back(kContinueStart);
        stages.insert(stages.end(), workRows, kRender);
      }
    }
    // The counting run and the stopping runs share this set-up. With different rectangles or
    // settings, the numbers of the checks would no longer match the list.
    auto makeHost = [kind](FakeHost& host) {
      host.FillPattern(7);
      host.SetFilterRect(Rect(4, 4, 12, 16));
      host.Select(Rect(5, 6, 11, 14));
      FilterParams* p = host.InstallParams(DefaultParams(kind));
      p->reliefWidth = 3;
      // Refraction gets softness 0, which keeps blur checks out of its run; its list above has
      // none.
      p->softness = kind == FilterKindRelief ? 2 : 0;
    };
    {
      DialogResponder dialogs;
      FakeHost host(20, 16, 1, kind);
      makeHost(host);
      ASSERT_EQ(host.Run(), ResultOk);
      // A full run without a stop counts the checks first. If the list had another length, the
      // indexes below would name the wrong stages.
      ASSERT_EQ(host.stopChecks, static_cast<int64_t>(stages.size())) << "kind " << kind;
    }
    for (size_t i = 0; i < stages.size(); ++i) {
      DialogResponder dialogs;
      FakeHost host(20, 16, 1, kind);
      makeHost(host);
      // The checks count from 1. For relief, check 1 is the start of the first continue call, 2 to
      // 15 are distance rows, 16 to 22 blur rows, 23 to 31 blur columns, and 32 is the start of
      // the call for the image chunk.
      host.stopFrom = static_cast<int64_t>(i + 1);
      // A stop noticed at the start of a continue call or in the smear gives the ordinary cancel
      // result. Inside the distance, blur and render stages it gives ResultStopped.
      const int16_t expected = stages[i] == kContinueStart || stages[i] == kSmear ? ResultCancelled : ResultStopped;
      EXPECT_EQ(host.Run(), expected) << "kind " << kind << " stop at check " << i + 1;
      // The count also shows that the host is not asked again once it has said stop.
      EXPECT_EQ(host.stopChecks, static_cast<int64_t>(i + 1));
      EXPECT_EQ(HeldBlocks(host), 0) << "kind " << kind << " stop at check " << i + 1;
      EXPECT_EQ(g_RunState.pass, PassIdle);
      EXPECT_TRUE(dialogs.ErrorIds().empty());
    }
  }
}

// ---------------------------------------------------------------------------------------
// Defined results for records the protocol leaves open

TEST_F(Protocol, NothingToFilterLeavesTheImageAsItIs) {
  // Each of these rectangles gives a successful run with nothing to do instead of an error. There
  // is no clipping to the usable part: columns 10 to 17 pass the 16 column image by just one, and
  // still no pixel changes.
  struct Case {
    const char* what;
    int32_t kind;
    int width, height;
    HostRect filter;
  } cases[] = {
      {"zero width", 0, 16, 16, Rect(2, 5, 10, 5)},
      {"zero height", 1, 16, 16, Rect(4, 2, 4, 10)},
      {"zero width", 2, 16, 16, Rect(2, 5, 10, 5)},
      {"inverted", 2, 16, 16, Rect(10, 10, 2, 2)},
      {"outside the image", 0, 16, 16, Rect(20, 20, 30, 30)},
      {"partly outside the image", 1, 16, 16, Rect(-2, 3, 8, 9)},
      {"beyond the right edge", 2, 16, 16, Rect(0, 10, 8, 17)},
      {"image one column wide", 0, 1, 16, Rect(2, 0, 10, 1)},
      {"image one row high", 1, 16, 1, Rect(0, 2, 1, 12)},
  };
  for (const Case& c : cases) {
    DialogResponder dialogs;
    FakeHost host(c.width, c.height, 3, c.kind);
    host.FillPattern(8);
    host.SetFilterRect(c.filter);
    host.record.hasSelection = 1;
    // With the whole mask set and a selection present, the rectangle or the image size is the only
    // reason left for doing nothing.
    std::fill(host.mask.begin(), host.mask.end(), 255);
    host.InstallParams(DefaultParams(c.kind));
    // A mask rectangle from earlier use of the record. Start has to leave no request standing, not
    // even this one.
    host.record.maskRect = Rect(0, 0, 1, 1);
    EXPECT_EQ(host.Send(SelectorStart), ResultOk) << c.what;
    EXPECT_FALSE(host.HasRequests()) << c.what;
    EXPECT_EQ(HeldBlocks(host), 0) << c.what;
    EXPECT_EQ(host.Send(SelectorContinue), ResultOk) << c.what;  // a host that calls anyway
    EXPECT_FALSE(host.HasRequests()) << c.what;
    EXPECT_EQ(host.Send(SelectorFinish), ResultOk) << c.what;
    EXPECT_EQ(host.image, host.source) << c.what;
    EXPECT_TRUE(dialogs.ErrorIds().empty()) << c.what;
  }
}

TEST_F(Protocol, FlowSmearWorksOnAFilterRectangleOnePixelWideOrHigh) {
  // The first rectangle has 12 rows and so crosses from one band into a second. The next is a
  // single row, and the last a single pixel.
  for (const HostRect& filter : {Rect(2, 4, 14, 5), Rect(3, 2, 4, 14), Rect(5, 5, 6, 6)}) {
    DialogResponder dialogs;
    FakeHost host(16, 16, 3, FilterKindFlowSmear);
    host.FillPattern(10);
    host.SetFilterRect(filter);
    host.InstallParams(DefaultParams(FilterKindFlowSmear));
    EXPECT_EQ(host.Run(false), ResultOk) << Show(filter);
    EXPECT_EQ(host.problem, "") << Show(filter);
    EXPECT_EQ(HeldBlocks(host), 0);
  }
}

TEST_F(Protocol, ReliefWorksOnAFilterRectangleOnePixelWide) {
  DialogResponder dialogs;
  FakeHost host(16, 16, 3, FilterKindRelief);
  host.FillPattern(9);
  // The work area is what counts for relief. With relief width 5, the column 7 to 8 grows to 2 to
  // 13, which gives the height field 11 columns to work with.
  host.SetFilterRect(Rect(3, 7, 13, 8));
  host.Select(Rect(3, 7, 13, 8));
  host.InstallParams(DefaultParams(FilterKindRelief));
  EXPECT_EQ(host.Run(), ResultOk);
  EXPECT_EQ(host.problem, "");
  EXPECT_NE(host.image, host.source);
}

TEST_F(Protocol, StartWithoutAParametersHandleCancelsSilently) {
  for (int32_t kind = 0; kind < 3; ++kind) {
    DialogResponder dialogs;
    FakeHost host(16, 16, 3, kind);
    // Selection and plane count are in order, so the missing handle is what cancels.
    host.Select(Rect(2, 2, 10, 10));
    EXPECT_EQ(host.Run(), ResultCancelled);
    EXPECT_TRUE(dialogs.ErrorIds().empty());
    EXPECT_EQ(host.record.paramsHandle, nullptr);
    EXPECT_EQ(g_RunState.pass, PassIdle);
  }
}

TEST_F(Protocol, ContinueAfterTheHostDroppedTheHandleReleasesTheRun) {
  for (int32_t kind = 0; kind < 3; ++kind) {
    DialogResponder dialogs;
    FakeHost host(16, 16, 3, kind);
    host.Select(Rect(2, 2, 10, 10));
    host.InstallParams(DefaultParams(kind));
    ASSERT_EQ(host.Send(SelectorStart), ResultOk);
    // The handle is kept aside and put back before the count. HeldBlocks takes off the host's two
    // blocks only while the record holds the handle, so without it the result would be 2.
    ParamsMaster* handle = host.record.paramsHandle;
    host.record.paramsHandle = nullptr;
    EXPECT_EQ(host.Send(SelectorContinue), ResultCancelled);
    host.record.paramsHandle = handle;
    EXPECT_EQ(HeldBlocks(host), 0);
  }
}

TEST_F(Protocol, FinishOrANewStartReleasesARunTheHostBrokeOff) {
  for (int32_t kind = 0; kind < 3; ++kind) {
    // Breaking off after 0, 1 and 2 continue calls leaves the run at different points, each of
    // which has to be released in full.
    for (int continues = 0; continues < 3; ++continues) {
      DialogResponder dialogs;
      FakeHost host(16, 26, 3, kind);
      host.Select(Rect(2, 2, 24, 10));
      host.InstallParams(DefaultParams(kind));
      ASSERT_EQ(host.Send(SelectorPrepare), ResultOk);
      ASSERT_EQ(host.Send(SelectorStart), ResultOk);
      for (int i = 0; i < continues; ++i) host.Send(SelectorContinue);
      // This start finds the buffers of the broken-off run. If it just overwrote their pointers,
      // finish would release only the new set and the count below would stay above zero.
      ASSERT_EQ(host.Send(SelectorStart), ResultOk);  // start again without finishing
      for (int i = 0; i < continues; ++i) host.Send(SelectorContinue);
      EXPECT_EQ(host.Send(SelectorFinish), ResultOk);
      EXPECT_EQ(HeldBlocks(host), 0) << "kind " << kind << " after " << continues << " continue calls";
    }
  }
}

TEST_F(Protocol, StoredSettingsAreClampedToTheirDialogRangesAtStart) {
  DialogResponder dialogs;
  FakeHost host(16, 16, 3, FilterKindFlowSmear);
  FilterParams stored;
  std::memset(&stored, 0, sizeof stored);  // every field 0: below most ranges
  // The shape of 9 falls back to 0 and not to the nearest limit. The tint source of 9 is left as
  // it is.
  stored.profileShape = 9;
  stored.tintSource = 9;
  FilterParams* p = host.InstallParams(stored);
  // Start writes the clamped values back into the host's own record, so they can be read through
  // p.
  ASSERT_EQ(host.Send(SelectorStart), ResultOk);
  EXPECT_EQ(p->reliefWidth, 3);
  EXPECT_EQ(p->smearScale, 5);
  EXPECT_EQ(p->smearLength, 3);
  EXPECT_EQ(p->profileShape, 0);
  EXPECT_EQ(p->tintSource, 9);
  EXPECT_EQ(host.Send(SelectorFinish), ResultOk);
}

TEST(FilterParamsClamp, EverySettingIsPulledIntoItsRangeAndInRangeValuesStay) {
  ASSERT_EQ(kSettingRangeCount, 13);
  for (int i = 0; i < kSettingRangeCount; ++i) {
    const SettingRange& r = kSettingRanges[i];
    // The values sit at and next to limits such as 30, 90, 100, 200 and 360, with both ends of
    // int16_t added.
    for (int v :
         {-32768, -1, 0, 1, 2, 3, 4, 5, 29, 30, 31, 89, 90, 91, 99, 100, 101, 199, 200, 201, 359, 360, 361, 32767}) {
      FilterParams p;
      std::memset(&p, 0x5A, sizeof p);
      // field is a pointer to a member, so this sets the setting of table entry i and no other.
      p.*r.field = static_cast<int16_t>(v);
      FilterParams expected = p;
      // For a range of 3 to 30, the value 31 becomes 30, -1 becomes 3 and 29 stays.
      expected.*r.field = static_cast<int16_t>(std::clamp(v, static_cast<int>(r.low), static_cast<int>(r.high)));
      ClampFilterParams(&p);
      // The other settings were 0x5A5A, above every range; compare only this one and the
      // bytes that are no setting.
      EXPECT_EQ(p.*r.field, expected.*r.field) << "setting " << i << " value " << v;
      EXPECT_EQ(p.callCount, expected.callCount);
      EXPECT_EQ(p.oneSided, expected.oneSided);
      EXPECT_EQ(p.tintSource, expected.tintSource);
    }
  }
  // The limits are written out once more, in table order. The loop above takes its limits from the
  // table itself and could not notice a changed range or two entries that swapped places.
  const struct {
    int16_t low, high;
  } expectedRanges[] = {{5, 200}, {3, 30}, {0, 90},  {0, 100}, {0, 100}, {0, 100}, {0, 360},
                        {0, 90},  {0, 10}, {3, 100}, {3, 200}, {0, 100}, {0, 100}};
  for (int i = 0; i < kSettingRangeCount; ++i) {
    EXPECT_EQ(kSettingRanges[i].low, expectedRanges[i].low) << i;
    EXPECT_EQ(kSettingRanges[i].high, expectedRanges[i].high) << i;
  }
  // The shape is a choice and not a quantity, so both -1 and 3 become 0, where a clamp would turn
  // 3 into 2.
  for (int16_t shape = -3; shape < 6; ++shape) {
    FilterParams p = DefaultParams(0);
    p.profileShape = shape;
    ClampFilterParams(&p);
    EXPECT_EQ(p.profileShape, shape >= 0 && shape <= 2 ? shape : 0);
  }
  // The default settings already lie in their ranges, so not a single byte of the record may
  // change.
  FilterParams inRange = DefaultParams(1);
  FilterParams copy = inRange;
  ClampFilterParams(&copy);
  EXPECT_EQ(std::memcmp(&inRange, &copy, sizeof copy), 0);
}

// ---------------------------------------------------------------------------------------
// Error texts

TEST(FilterErrorText, FallbackNamesTheNumberOfAMissingText) {
  char text[kFilterErrorTextSize];
  FilterErrorText(4999, text);
#if defined(_WIN32)
  char format[kFilterErrorTextSize];
  ASSERT_GT(LoadResourceString(FilterResourceModule(), IDS_ERROR_FALLBACK, format, sizeof format), 0);
  std::string expected = format;
  // The expected text is built by hand from the loaded fallback, with the number in place of its
  // %d.
  expected.replace(expected.find("%d"), 2, "4999");
  EXPECT_EQ(std::string(text), expected);
  // The loop takes every id between the first and the last, so each number in between needs a text
  // in the resources.
  for (int32_t id = IDS_IMAGE_TOO_WIDE; id <= IDS_NO_SETTINGS_DIALOG; ++id) {
    char loaded[kFilterErrorTextSize];
    ASSERT_GT(LoadResourceString(FilterResourceModule(), static_cast<uint32_t>(id), loaded, sizeof loaded), 0) << id;
    FilterErrorText(id, text);
    EXPECT_EQ(std::string(text), loaded);
    // 119 characters and the terminating zero are what the native run below finds to fit into the
    // buffer.
    EXPECT_LE(std::strlen(loaded), 119u);
  }
#else
  EXPECT_EQ(std::string(text), "Error 4999");
  // Only the %d is replaced. The %s and %n have to come out as plain text, since a printf call
  // with this string as its format would look for arguments that do not exist.
  SetNativeResourceString(IDS_ERROR_FALLBACK, "Failed (%d) here, %s %n");
  FilterErrorText(-7, text);
  EXPECT_EQ(std::string(text), "Failed (-7) here, %s %n");
  // A fallback without a %d gets the number added at its end after a space, so the number is not
  // lost.
  SetNativeResourceString(IDS_ERROR_FALLBACK, "No number");
  FilterErrorText(12, text);
  EXPECT_EQ(std::string(text), "No number 12");
  // After 117 characters there is room for two more, so just the first two digits of 123456
  // remain.
  SetNativeResourceString(IDS_ERROR_FALLBACK, (std::string(117, 'x') + "%d").c_str());
  FilterErrorText(123456, text);
  EXPECT_EQ(std::string(text), std::string(117, 'x') + "12");
  SetNativeResourceString(IDS_ERROR_FALLBACK, "");
  // A text longer than the buffer is cut as well: 119 of the 200 characters are kept.
  SetNativeResourceString(IDS_IMAGE_TOO_WIDE, std::string(200, 'w').c_str());
  FilterErrorText(IDS_IMAGE_TOO_WIDE, text);
  EXPECT_EQ(std::string(text), std::string(119, 'w'));
  SetNativeResourceString(IDS_IMAGE_TOO_WIDE, "");
#endif
}

TEST(FilterErrorText, ShowFilterErrorShowsTheTextOnce) {
  DialogResponder dialogs;
  ShowFilterError(IDS_NO_WORK_MEMORY);
  ShowFilterError(4321);
  // Two calls give two entries in the order of the calls, so neither message is shown twice.
  EXPECT_EQ(dialogs.ErrorIds(), (std::vector<int32_t>{IDS_NO_WORK_MEMORY, 4321}));
}

// ---------------------------------------------------------------------------------------
// Host extension

struct ExtensionLog {
  std::vector<int32_t> selectors;
  std::vector<HostExtensionBlock> blocks;
};
// The callback gets no pointer to the test, so its log has to be global. Each test that uses it
// empties it first.
ExtensionLog g_extension;

// The block is copied before the reply is written, so the log shows what the filter sent and not
// what it got back. Only the query is answered; the addresses are made up and serve for comparison
// alone.
void RELIEVO_HOSTCALL RecordingExtension(int32_t selector, void* block) {
  auto* b = static_cast<HostExtensionBlock*>(block);
  g_extension.selectors.push_back(selector);
  g_extension.blocks.push_back(*b);
  if (selector == HostExtensionQuery) {
    b->previewPixmap = reinterpret_cast<Pixmap*>(0x5000);
    b->renderParams = reinterpret_cast<RenderParams*>(0x6000);
    b->hostMenu = reinterpret_cast<void*>(0x7000);
    b->hostCommandCount = 4;
    // The value 65280 is above the range of int16_t, so it would come back negative if it were
    // stored in a signed 16 bit field.
    b->hostFirstCommand = 0xFF00;
  }
}

bool OnlyHeaderAndCommand(const HostExtensionBlock& b, const HostFilterRecord* record, int32_t command) {
  HostExtensionBlock expected;
  // memset also clears any padding, which the memcmp at the end compares along with the fields.
  std::memset(&expected, 0, sizeof expected);
  expected.signature = kHostSignature;
  expected.one = 1;
  expected.record = const_cast<HostFilterRecord*>(record);
  expected.command = command;
  return std::memcmp(&expected, &b, sizeof b) == 0;
}

TEST_F(Protocol, StartQueriesTheExtensionAndStoresItsReply) {
  DialogResponder dialogs;
  g_extension = {};
  FakeHost host(16, 16, 3, FilterKindFlowSmear);
  host.record.extensionSignature = kHostSignature;
  host.record.extensionCallback = &RecordingExtension;
  FilterParams* p = host.InstallParams(DefaultParams(FilterKindFlowSmear));
  ASSERT_EQ(host.Send(SelectorStart), ResultOk);
  ASSERT_EQ(g_extension.selectors, std::vector<int32_t>{HostExtensionQuery});
  // In a query the command is 0 and the fields for the reply arrive empty.
  EXPECT_TRUE(OnlyHeaderAndCommand(g_extension.blocks[0], &host.record, 0));
  EXPECT_EQ(p->previewPixmap, reinterpret_cast<Pixmap*>(0x5000));
  EXPECT_EQ(p->renderParams, reinterpret_cast<RenderParams*>(0x6000));
  EXPECT_EQ(p->hostMenu, reinterpret_cast<void*>(0x7000));
  EXPECT_EQ(p->hostCommandCount, 4);
  EXPECT_EQ(p->hostFirstCommand, 0xFF00);
  EXPECT_EQ(p->reserved80, 0);
  EXPECT_EQ(host.Send(SelectorFinish), ResultOk);
  EXPECT_EQ(p->previewPixmap, reinterpret_cast<Pixmap*>(0x5000)) << "finish leaves the host's objects alone";
}

TEST_F(Protocol, ASignatureOneBitOffIsNeverCalledAndStalePointersAreCleared) {
  DialogResponder dialogs;
  // One round has the right signature without a callback, and 32 rounds have a callback but one
  // wrong signature bit each. Both conditions are needed before the host is called.
  for (int bit = -1; bit < 32; ++bit) {
    g_extension = {};
    FakeHost host(16, 16, 3, FilterKindFlowSmear);
    // bit -1: the right signature but no callback.
    host.record.extensionSignature = bit < 0 ? kHostSignature : kHostSignature ^ (1u << bit);
    host.record.extensionCallback = bit < 0 ? nullptr : &RecordingExtension;
    FilterParams* p = host.InstallParams(DefaultParams(FilterKindFlowSmear));
    // These stand for addresses kept in the parameters from an earlier session. Without the
    // extension nobody can renew them, so start has to clear them before anything uses them.
    p->previewPixmap = reinterpret_cast<Pixmap*>(0xDEAD0);
    p->renderParams = reinterpret_cast<RenderParams*>(0xDEAD4);
    p->hostMenu = reinterpret_cast<void*>(0xDEAD8);
    p->hostCommandCount = 3;
    p->hostFirstCommand = 500;
    ASSERT_EQ(host.Send(SelectorStart), ResultOk);
    EXPECT_TRUE(g_extension.selectors.empty()) << "bit " << bit;
    EXPECT_EQ(p->previewPixmap, nullptr);
    EXPECT_EQ(p->renderParams, nullptr);
    EXPECT_EQ(p->hostMenu, nullptr);
    EXPECT_EQ(p->hostCommandCount, 0);
    EXPECT_EQ(p->hostFirstCommand, 0);

    HostExtensionBlock block;
    std::memset(&block, 0xCC, sizeof block);
    // The command goes through its own call, so it has to make the same test of signature and
    // callback as the query.
    CallHostExtension(&host.record, HostExtensionCommand, &block);
    EXPECT_TRUE(g_extension.selectors.empty()) << "bit " << bit;
    EXPECT_EQ(host.Send(SelectorFinish), ResultOk);
  }
}

TEST(HostExtension, CommandKeepsTheRequestAndClearsEveryOtherField) {
  g_extension = {};
  HostFilterRecord record;
  std::memset(&record, 0, sizeof record);
  record.extensionSignature = kHostSignature;
  record.extensionCallback = &RecordingExtension;
  EXPECT_TRUE(HostOffersExtension(&record));
  HostExtensionBlock block;
  std::memset(&block, 0xCC, sizeof block);
  // The command is set after the fill because it is the one field the call keeps. Any other field
  // still holding 0xCC afterwards would be one the call did not clear.
  block.command = 40123;
  CallHostExtension(&record, HostExtensionCommand, &block);
  ASSERT_EQ(g_extension.selectors, std::vector<int32_t>{HostExtensionCommand});
  EXPECT_TRUE(OnlyHeaderAndCommand(g_extension.blocks[0], &record, 40123));

  // Without the extension nothing is called and the block is left alone.
  record.extensionCallback = nullptr;
  EXPECT_FALSE(HostOffersExtension(&record));
  std::memset(&block, 0xCC, sizeof block);
  CallHostExtension(&record, HostExtensionCommand, &block);
  // The log is not emptied in between, so a size of 1 is still the entry from the first call.
  EXPECT_EQ(g_extension.selectors.size(), 1u);
  EXPECT_EQ(block.signature, 0xCCCCCCCCu);
}

// ---------------------------------------------------------------------------------------
// Randomised sessions with fixed seeds

TEST_F(Protocol, RandomSessionsKeepTheProtocolsPromises) {
#if defined(_WIN32)
  const uint32_t kSessions = 200;  // every error is a real dialog here
#else
  const uint32_t kSessions = 600;
#endif
  for (uint32_t seed = 1; seed <= kSessions; ++seed) {
    // The length varies with the seed from 256 to at most 767 bytes, so sessions have different
    // amounts of input to draw on.
    std::vector<uint8_t> bytes(256 + seed % 512);
    // The multiplier is odd, so the product is not zero for any seed used here. A zero state would
    // stay zero through all the shifts below and give nothing but zero bytes.
    uint32_t s = seed * 2654435761u;
    for (auto& b : bytes) {
      s ^= s << 13;
      s ^= s >> 17;
      s ^= s << 5;
      b = static_cast<uint8_t>(s);
    }
    // The bytes decide how the session goes, and they depend on the seed alone, so a failing seed
    // from the message can be run again with the same result. An empty string means that the
    // session found no problem.
    const std::string problem = fake_host::RunRandomSession(bytes.data(), bytes.size());
    ASSERT_EQ(problem, "") << "seed " << seed;
  }
  // Counted once after all sessions, this catches a block left behind by any of them.
  EXPECT_EQ(LiveMovableCount(), blocksBefore_);
}

}  // namespace
