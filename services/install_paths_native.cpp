#include "services/install_paths.h"

// No display here: the INI file alone decides.
int UseThreeDLook() { return UseThreeDLookWith(nullptr); }
