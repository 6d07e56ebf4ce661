// Pictures compared with the reference PNGs kept in the source tree, for pictures a person
// should look at: RELIEVO_UPDATE_REFERENCES=1 writes the references instead. A picture that
// differs is written to the build folder as NAME.actual.png, beside nothing in the sources.
#pragma once

#include <string>

#include "tests/support/png_file.h"

// folder: the reference folder in the source tree, e.g. RELIEVO_SOURCE_DIR "/tests/controls/reference".
void ExpectMatchesReference(const RgbPicture& picture, const std::string& folder, const std::string& name);
