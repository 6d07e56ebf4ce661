#include "filter/filter_main.h"

// Placeholder until the selector protocol lands.
int16_t FilterMain(int16_t selector, HostFilterRecord* record, void* data, int32_t kind) {
  (void)record;
  (void)data;
  (void)kind;
  return selector == SelectorAbout ? ResultOk : ResultCancelled;
}
