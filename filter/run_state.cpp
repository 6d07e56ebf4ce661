/*
 * Defines the one zero-initialised run state that the module shares.
 */
#include "filter/run_state.h"

FilterRunState g_RunState = {};
