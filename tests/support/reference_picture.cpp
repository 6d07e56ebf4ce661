/*
 * Compares a drawn picture with its stored PNG, or rewrites the PNG when the environment asks for
 * it. A mismatch is summed up in one message and the drawn picture is saved for viewing. Failures
 * are recorded with GoogleTest, and the calling test goes on afterwards.
 */
#include "tests/support/reference_picture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {
// An unset or empty variable means the current directory.
std::string BuildFolder() {
  const char* value = std::getenv("RELIEVO_BUILD_DIR");
  return value != nullptr && value[0] != 0 ? value : ".";
}
}  // namespace

void ExpectMatchesReference(const RgbPicture& picture, const std::string& folder, const std::string& name) {
  const std::string path = folder + "/" + name + ".png";
  const char* update = std::getenv("RELIEVO_UPDATE_REFERENCES");
  if (update != nullptr && update[0] == '1') {
    ASSERT_TRUE(WritePng(path, picture)) << path;
    return;
  }
  RgbPicture reference;
  std::string error;
  ASSERT_TRUE(ReadPng(path, reference, error)) << error << " (RELIEVO_UPDATE_REFERENCES=1 writes it)";
  std::string difference;
  // Equal buffer sizes are also what lets the loop below index both pictures with one i.
  if (picture.width != reference.width || picture.height != reference.height ||
      picture.rgb.size() != reference.rgb.size()) {
    difference = "drawn " + std::to_string(picture.width) + " x " + std::to_string(picture.height) +
                 ", the reference " + std::to_string(reference.width) + " x " + std::to_string(reference.height);
  } else {
    size_t differing = 0, first = 0;
    for (size_t i = 0; i < picture.rgb.size(); i += 3) {
      // The counter only moves on a mismatch, so first keeps the earliest one: pixel 11 at width 4
      // is reported as (3, 2).
      if (std::memcmp(&picture.rgb[i], &reference.rgb[i], 3) != 0 && differing++ == 0) first = i / 3;
    }
    if (differing == 0) return;
    const size_t width = static_cast<size_t>(picture.width);
    difference = std::to_string(differing) + " pixels differ, the first at (" + std::to_string(first % width) + ", " +
                 std::to_string(first / width) + ")";
  }
  const std::string actual = BuildFolder() + "/" + name + ".actual.png";
  WritePng(actual, picture);
  ADD_FAILURE() << name << ": " << difference << "; the picture drawn is in " << actual;
}
