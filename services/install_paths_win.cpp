/*
 * Bases the 3D-look choice on the Windows display's colour count.
 */
#include "services/install_paths.h"

#include "controls/dialog_utils.h"

int UseThreeDLook() { return UseThreeDLookWith(GetDisplayColorCount); }
