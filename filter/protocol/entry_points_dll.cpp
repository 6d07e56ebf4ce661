/*
 * Exports one C-linkage entry point for each filter kind; each forwards the host's arguments to
 * FilterMain with its own kind constant and stores the returned code through result, which must
 * not be null.
 */
#include "filter/protocol/filter_main.h"

extern "C" {

__declspec(dllexport) void RELIEVO_ENTRY
    ReliefEntry(int16_t selector, HostFilterRecord* record, void* data, int16_t* result) {
  *result = FilterMain(selector, record, data, FilterKindRelief);
}

__declspec(dllexport) void RELIEVO_ENTRY
    RefractionEntry(int16_t selector, HostFilterRecord* record, void* data, int16_t* result) {
  *result = FilterMain(selector, record, data, FilterKindRefraction);
}

__declspec(dllexport) void RELIEVO_ENTRY
    FlowSmearEntry(int16_t selector, HostFilterRecord* record, void* data, int16_t* result) {
  *result = FilterMain(selector, record, data, FilterKindFlowSmear);
}

}  // extern "C"
