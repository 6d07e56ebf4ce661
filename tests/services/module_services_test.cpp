/*
 * Checks how a table of start and stop steps is run: in order at the first start, in reverse at
 * the last exit, and rolled back when a step fails. The fake steps write to g_log and fail when
 * their number equals g_failAt, so a test compares the log with the order it expects. The use
 * count belongs to the fixture and is passed by address, which gives each test a fresh one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/module_services.h"
#include "services/module_services_testing.h"

namespace {
std::vector<std::string> g_log;
// Steps are numbered from 1, so -1 lets them all succeed.
int g_failAt = -1;

// One function per number lets plain function pointers be told apart in the log. The entry is
// written before the result is decided, so a failing step still shows its start.
template <int N>
int Start() {
  g_log.push_back("start " + std::to_string(N));
  return N != g_failAt;
}
template <int N>
void Stop() {
  g_log.push_back("stop " + std::to_string(N));
}

// Step two has no stop function, which makes the tests cover a null entry on the way down.
const ServiceStep kSteps[] = {
    {"one", Start<1>, Stop<1>}, {"two", Start<2>, nullptr}, {"three", Start<3>, Stop<3>}, {"four", Start<4>, Stop<4>}};
constexpr int kCount = 4;

class ServiceStepsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log.clear();
    g_failAt = -1;
  }
  int useCount = 0;
};

TEST_F(ServiceStepsTest, StartsOnceAndStopsInReverseAtTheLastExit) {
  EXPECT_EQ(StartServiceSteps(kSteps, kCount, &useCount), 1);
  EXPECT_EQ(StartServiceSteps(kSteps, kCount, &useCount), 1);
  EXPECT_EQ(useCount, 2);
  EXPECT_EQ(g_log, (std::vector<std::string>{"start 1", "start 2", "start 3", "start 4"}));
  StopServiceSteps(kSteps, kCount, &useCount);
  EXPECT_EQ(useCount, 1);
  EXPECT_EQ(g_log.size(), 4u);  // still in use
  StopServiceSteps(kSteps, kCount, &useCount);
  EXPECT_EQ(useCount, 0);
  EXPECT_EQ(g_log,
            (std::vector<std::string>{"start 1", "start 2", "start 3", "start 4", "stop 4", "stop 3", "stop 1"}));
}

TEST_F(ServiceStepsTest, AFailedStepUndoesTheStepsBeforeIt) {
  for (int fail = 1; fail <= 4; ++fail) {
    SCOPED_TRACE(fail);
    g_log.clear();
    g_failAt = fail;
    EXPECT_EQ(StartServiceSteps(kSteps, kCount, &useCount), 0);
    EXPECT_EQ(useCount, 0);
    std::vector<std::string> expected;
    for (int i = 1; i <= fail; ++i) expected.push_back("start " + std::to_string(i));
    // The failed step itself is not stopped: with fail = 4 the log ends in stop 3, stop 1.
    for (int i = fail - 1; i >= 1; --i)
      if (i != 2) expected.push_back("stop " + std::to_string(i));
    EXPECT_EQ(g_log, expected);
  }
  // A later call starts again from the first step.
  g_failAt = -1;
  g_log.clear();
  EXPECT_EQ(StartServiceSteps(kSteps, kCount, &useCount), 1);
  EXPECT_EQ(g_log.front(), "start 1");
  StopServiceSteps(kSteps, kCount, &useCount);
}

TEST_F(ServiceStepsTest, InjectedFailureSkipsTheStep) {
  // This index counts from 0, unlike g_failAt, so 2 means step three, whose start function is
  // never called.
  SetServiceStepFailureForTest(2);
  EXPECT_EQ(StartServiceSteps(kSteps, kCount, &useCount), 0);
  SetServiceStepFailureForTest(-1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"start 1", "start 2", "stop 1"}));
}

TEST_F(ServiceStepsTest, TheUseCountNeverGoesBelowZero) {
  // An exit without a start (a framework that shuts down after a failed start-up) must not
  // leave a count that makes the next start skip its work.
  StopServiceSteps(kSteps, kCount, &useCount);
  StopServiceSteps(kSteps, kCount, &useCount);
  EXPECT_EQ(useCount, 0);
  EXPECT_TRUE(g_log.empty());
  EXPECT_EQ(StartServiceSteps(kSteps, kCount, &useCount), 1);
  EXPECT_EQ(g_log.size(), 4u);
  StopServiceSteps(kSteps, kCount, &useCount);
  useCount = -3;  // even a broken count starts afresh
  g_log.clear();
  EXPECT_EQ(StartServiceSteps(kSteps, kCount, &useCount), 1);
  EXPECT_EQ(useCount, 1);
  EXPECT_EQ(g_log.size(), 4u);
  StopServiceSteps(kSteps, kCount, &useCount);
}
}  // namespace
