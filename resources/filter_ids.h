// Resource numbers of the filter: dialogs and its string-table texts.
#pragma once

#define IDD_REFRACTION 4000
#define IDD_RELIEF 4001
#define IDD_FLOW_SMEAR 4002
#define IDD_FILTER_ERROR 4005
#define IDC_ERROR_TEXT 132

#define IDS_IMAGE_TOO_WIDE 5000
#define IDS_NO_SELECTION_AT_START 5001
#define IDS_NO_WORK_MEMORY 5002
#define IDS_NO_SELECTION 5003
#define IDS_ERROR_FALLBACK 5004  // "%d" stands for the number of the missing text
#define IDS_UNSUPPORTED_PLANES 5005
#define IDS_NO_SETTINGS_DIALOG 5006
