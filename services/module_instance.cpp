/*
 * Stores both instance handles, which are null until set.
 */
#include "services/module_instance.h"

ModuleHandle g_ModuleInstance = nullptr;
ModuleHandle g_ClassInstance = nullptr;
