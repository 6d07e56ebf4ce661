// Resource numbers of the settings dialogs, their presets and their pictures. The templates
// 4000 to 4002 are IDD_REFRACTION, IDD_RELIEF and IDD_FLOW_SMEAR (filter_ids.h).
#pragma once

#define IDD_PRESET_NAME 4003
#define IDD_CONFIRM_DELETE 4004

// Common to the three settings dialogs.
#define IDC_SETTINGS_HELP 9

// Relief (4001).
#define IDC_RELIEF_HOST_MENU 204
#define IDC_RELIEF_DEFAULT 205
#define IDC_RELIEF_SAVE 214
#define IDC_RELIEF_DELETE 216
#define IDC_RELIEF_PRESETS 219
#define IDC_RELIEF_HIGHLIGHT 222
#define IDC_RELIEF_SHARPNESS 223
#define IDC_RELIEF_AZIMUTH 224
#define IDC_RELIEF_ELEVATION 225
#define IDC_RELIEF_SOFTNESS 226
#define IDC_RELIEF_DEPTH 227
#define IDC_RELIEF_WIDTH 228
#define IDC_RELIEF_PROFILE 230
#define IDC_RELIEF_AZIMUTH_BOX 231
#define IDC_RELIEF_ELEVATION_BOX 232

// Refraction (4000).
#define IDC_REFRACTION_HOST_MENU 104
#define IDC_REFRACTION_DEFAULT 105
#define IDC_REFRACTION_SAVE 114
#define IDC_REFRACTION_DELETE 116
#define IDC_REFRACTION_PRESETS 119
#define IDC_REFRACTION_HIGHLIGHT 120
#define IDC_REFRACTION_SHARPNESS 121
#define IDC_REFRACTION_AZIMUTH 122
#define IDC_REFRACTION_ELEVATION 123
#define IDC_REFRACTION_SOFTNESS 124
#define IDC_REFRACTION_WIDTH 126
#define IDC_REFRACTION_BENDING 127
#define IDC_REFRACTION_ABSORPTION 128
#define IDC_REFRACTION_ELEVATION_BOX 131
#define IDC_REFRACTION_AZIMUTH_BOX 132
#define IDC_REFRACTION_PROFILE 133
#define IDC_REFRACTION_TINT 134

// Flow smear (4002).
#define IDC_SMEAR_SOURCE_VIEW 301
#define IDC_SMEAR_RESULT_VIEW 302
#define IDC_SMEAR_MODE_PAN 303        // pan and zoom
#define IDC_SMEAR_MODE_ZOOM_ONLY 304  // zoom only
#define IDC_SMEAR_HOST_MENU 305
#define IDC_SMEAR_DEFAULT 306
#define IDC_SMEAR_AUTO_PREVIEW 311
#define IDC_SMEAR_REFRESH 312
#define IDC_SMEAR_SAVE 314
#define IDC_SMEAR_DELETE 315
#define IDC_SMEAR_PRESETS 318
#define IDC_SMEAR_ONE_SIDED 323
#define IDC_SMEAR_SCALE 325
#define IDC_SMEAR_LENGTH 326
#define IDC_SMEAR_ANGLE 327
#define IDC_SMEAR_GRAIN 328

// Preset name (4003) and delete confirmation (4004).
#define IDC_PRESET_NAME_EDIT 131
#define IDC_CONFIRM_DELETE_TEXT 130
#define IDC_PRESET_NAME_PROBLEM 139  // why a typed name is refused

// Tint sources (tintSource 0..2) and relief profiles (profileShape 0..2).
#define IDS_TINT_FIRST 140
#define IDS_TINT_LAST 142
#define IDS_PROFILE_FIRST 150
#define IDS_PROFILE_LAST 152

// The presets file: its name in the presets directory, one section per kind, the reserved
// names and the value that hides a built-in preset (at most 14 characters).
#define IDS_PRESETS_FILE 160
#define IDS_PRESETS_REFRACTION 161
#define IDS_PRESETS_RELIEF 162
#define IDS_PRESETS_SMEAR 163
#define IDS_PRESET_DEFAULT 164
#define IDS_PRESET_LAST_USED 165
#define IDS_PRESET_HIDDEN 166

// Why a preset name or a deletion is refused, and why presets cannot be kept.
#define IDS_PRESET_NAME_BRACKETS 167
#define IDS_PRESET_NAME_SEMICOLON 168
#define IDS_PRESET_NAME_UNUSABLE 169
#define IDS_PRESET_DEFAULT_KEPT 170
#define IDS_PRESETS_NOT_KEPT 171

// Built-in presets, "name=values", consecutive from these up to the first id without a text.
#define IDS_BUILTIN_RELIEF 1000
#define IDS_BUILTIN_REFRACTION 2000
#define IDS_BUILTIN_SMEAR 3000

// The help file's name in the help directory (the module adds its extension).
#define IDS_HELP_FILE 4010

// Owner-drawn button faces.
#define IDB_AUTO_PREVIEW 700
#define IDB_MODE_PAN 701        // a hand
#define IDB_MODE_ZOOM_ONLY 702  // a magnifier
#define IDB_PRESET_SAVE 703
#define IDB_PRESET_DELETE 704
