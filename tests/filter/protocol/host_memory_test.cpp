/*
 * Checks that a parameters handle is a master block pointing to a zero-filled data block, that the
 * caller gives both back itself, and that a failed allocation of either one leaves no block
 * behind.
 */
#include "filter/protocol/host_memory.h"

#include <gtest/gtest.h>

#include "filter/effects/work_field.h"
#include "platform/global_memory.h"
#include "platform/global_memory_testing.h"

TEST(HostMemory, ParamsHandle) {
  SetMovableFailAfter(-1);
  int32_t live = LiveMovableCount();
  ParamsMaster* h = NewParamsHandle(sizeof(FilterParams));
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->convention, kParamsHandleConvention);
  const uint8_t* bytes = static_cast<const uint8_t*>(h->data);
  for (size_t i = 0; i < sizeof(FilterParams); ++i) ASSERT_EQ(bytes[i], 0) << i;
  HostFilterRecord record{};
  EXPECT_EQ(ParamsOf(&record), nullptr);
  record.paramsHandle = h;
  EXPECT_EQ(ParamsOf(&record), h->data);
  EXPECT_EQ(ParamsOf(nullptr), nullptr);
  // The data block goes first, since its address is read from the master block.
  DisposeBlockPtr(h->data);
  DisposeBlockPtr(h);
  EXPECT_EQ(LiveMovableCount(), live);

  EXPECT_EQ(NewParamsHandle(-1), nullptr);
  for (int32_t n = 0; n < 2; ++n) {
    SetMovableFailAfter(n);
    EXPECT_EQ(NewParamsHandle(92), nullptr) << n;
    SetMovableFailAfter(-1);
    EXPECT_EQ(LiveMovableCount(), live) << n;
  }
}
