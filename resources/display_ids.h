// Resources of the display code: the image view's cursors and zoom label.
#pragma once

#define IDC_VIEW_PAN 27000
#define IDC_VIEW_ZOOM 27001
#define IDC_VIEW_PICK 27002

#define IDS_VIEW_ZOOM_LABEL 27010
