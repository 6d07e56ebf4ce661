/*
 * Defines the one run state that the selector handlers share between host calls.
 */
#include "filter/protocol/run_state.h"

FilterRunState g_RunState = {};
