/*
 * Runs the GoogleTest tests, calling PinClassicColors first where RELIEVO_WINDOWS is defined.
 */
#include <gtest/gtest.h>

#if defined(RELIEVO_WINDOWS)
#include "tests/support/classic_colors.h"
#endif

int main(int argc, char** argv) {
#if defined(RELIEVO_WINDOWS)
  PinClassicColors();
#endif
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
