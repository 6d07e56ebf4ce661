// Resource numbers shared by the .rc files and the code, one header per owner.
#pragma once

#include "resources/filter_ids.h"
#if __has_include("resources/services_ids.h")
#include "resources/services_ids.h"
#endif
#if __has_include("resources/controls_ids.h")
#include "resources/controls_ids.h"
#endif
#if __has_include("resources/dialogs_ids.h")
#include "resources/dialogs_ids.h"
#endif
#if __has_include("resources/color_ids.h")
#include "resources/color_ids.h"
#endif
