// The presets file's path and notice, shared by the presets' file and their test hooks.
#pragma once

constexpr int kPresetsPathCapacity = 260;

extern char g_presetsPath[kPresetsPathCapacity];
extern bool g_presetsPathMade;  // made once, for the module's life
extern bool g_presetsNotKeptTold;
