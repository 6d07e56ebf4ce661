// Where an installation of the module lives: the registry value that names the install
// directory, the module INI file there and its settings. The module reads them and the
// installer (relievo-host install) writes them, so this header is plain macros, usable from
// C++, from the resource compiler and from a program that includes nothing else of ours.
#pragma once

// HKEY_LOCAL_MACHINE\<part 1>\<part 2>\<part 3>, value RELIEVO_INSTALL_VALUE (REG_SZ), in
// the 32-bit view of the registry.
#define RELIEVO_INSTALL_KEY_PART1 "Software"
#define RELIEVO_INSTALL_KEY_PART2 "Relievo"
#define RELIEVO_INSTALL_KEY_PART3 "Filters"
#define RELIEVO_INSTALL_KEY RELIEVO_INSTALL_KEY_PART1 "\\" RELIEVO_INSTALL_KEY_PART2 "\\" RELIEVO_INSTALL_KEY_PART3
#define RELIEVO_INSTALL_VALUE "InstallDir"

// The module INI file in the install directory and the two further files kept beside it.
#define RELIEVO_INI_NAME "relievo.ini"
#define RELIEVO_PRESETS_NAME "presets.ini"
#define RELIEVO_COLORS_NAME "colors.txt"

// [Display] ThreeDLook=1|0, AnimatedBusyCursor=0|1 (off when missing)
#define RELIEVO_INI_DISPLAY_SECTION "Display"
#define RELIEVO_INI_THREED_KEY "ThreeDLook"
#define RELIEVO_INI_BUSY_CURSOR_KEY "AnimatedBusyCursor"

// [Directories]: each value absolute, or relative to the INI file's directory when it
// starts with .\ or ..\ (a plain name is taken as written).
#define RELIEVO_INI_DIRECTORY_SECTION "Directories"
#define RELIEVO_INI_NAMED_COLORS_KEY "NamedColors"
#define RELIEVO_INI_PRESETS_KEY "Presets"
#define RELIEVO_INI_HELP_KEY "Help"

// [ColorProfiles] Directory=...
#define RELIEVO_INI_PROFILE_SECTION "ColorProfiles"
#define RELIEVO_INI_PROFILE_KEY "Directory"
