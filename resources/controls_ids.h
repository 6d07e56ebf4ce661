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
// Thumb sprite of the colour-ramp slider: highlight, shadow and mask columns.
#define IDB_RAMP_THUMB 20512
// The direction panel's two button faces (reset, angle panel), 12 x 12 each.
#define IDB_DIRECTION_BUTTONS 20624
// Cursors: the spin field's drag strip, the direction view while turning and over the view.
#define IDC_SPIN_DRAG 20496
#define IDC_DIRECTION_TURN 20529
#define IDC_DIRECTION_BALL 20530
// Labels of the direction panel's angle fields, and their unit.
#define IDS_DIRECTION_ROTATION 20975
#define IDS_DIRECTION_POLAR 20976
#define IDS_DIRECTION_AZIMUTH 20977
#define IDS_DIRECTION_UNIT 20978
