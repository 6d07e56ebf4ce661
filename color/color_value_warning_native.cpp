#include "color/color_value.h"

// No window natively: the mode is refused all the same.
void ShowFloatTripleModeWarning(int32_t) {}
