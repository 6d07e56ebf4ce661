// Resource numbers of the dialog controls.
#pragma once

// Hidden dialog whose font gives the control font and the dialog base size.
#define IDD_CONTROL_METRICS 20528
// Bitmap of the kit's pattern brush.
#define IDB_CONTROL_PATTERN 20560
// Angle dial pictures: full circle, half (max 180) and quarter (max 90).
#define IDB_DIAL_FULL 20608
#define IDB_DIAL_HALF 20609
#define IDB_DIAL_QUARTER 20610
// Needle-end icons of the angle dial (the second with style 0x1000).
#define IDI_NEEDLE_END 20496
#define IDI_NEEDLE_END_SECOND 20497
// Help-id table of the control gallery's dialog (pairs of control id and help context).
#define IDH_CONTROL_GALLERY 20527
