// Resource numbers of the module services.
#pragma once

// Set-up error boxes: caption; format (INI path, key path, value name); format (key path, value name).
#define IDS_SETUP_CAPTION 20648
#define IDS_SETUP_INI_MISSING 20775
#define IDS_SETUP_REGISTRY_MISSING 20776

// Section and key of the colour profile directory in the module INI file.
#define IDS_COLOR_PROFILE_SECTION 14622
#define IDS_COLOR_PROFILE_KEY 14629

// Diagnostic box: caption format (text, code, file, line), fatal and non-fatal bodies, default text.
#define IDS_DIAGNOSTIC_CAPTION 20848
#define IDS_DIAGNOSTIC_FATAL 20849
#define IDS_DIAGNOSTIC_NONFATAL 20850
#define IDS_DIAGNOSTIC_DEFAULT_TEXT 20851

// Unit names: IDS_UNIT_NAMES + 3 x unit + form, units 0..15, forms 0..2.
#define IDS_UNIT_NAMES 20854

// Animated busy cursor frames 20512..20521 (used only with the animated-cursor switch on).
#define IDC_BUSY_FIRST 20512
#define IDC_BUSY_COUNT 10

// Check marks: unchecked and checked.
#define IDB_CHECK_OFF 20640
#define IDB_CHECK_ON 20641
