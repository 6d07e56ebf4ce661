// The built-in sample picture and selection of the demo command.
#pragma once

#include "host/image.h"

constexpr int32_t kDemoWidth = 512;
constexpr int32_t kDemoHeight = 384;

// A landscape of gradients and shapes, three planes (R, G, B).
Image MakeDemoPicture();
// A five-pointed star, one plane: 255 inside, 0 outside.
Image MakeDemoSelection();
