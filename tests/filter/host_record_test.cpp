/*
 * Zeroes a HostFilterRecord's bytes and expects a null paramsHandle and a zero filterRect.top.
 */
#include "filter/host_record.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(HostRecord, EmptyRecordIsAllZero) {
  HostFilterRecord record;
  std::memset(&record, 0, sizeof record);
  EXPECT_EQ(record.paramsHandle, nullptr);
  EXPECT_EQ(record.filterRect.top, 0);
}
