/*
 * Builds the parameters handle from two blocks, a master pointing to the data, and finds the
 * settings again through a record.
 */
#include "filter/protocol/host_memory.h"

#include "filter/effects/work_field.h"

ParamsMaster* NewParamsHandle(int32_t size) {
  if (size < 0) return nullptr;
  auto* master = static_cast<ParamsMaster*>(NewBlockPtr(sizeof(ParamsMaster)));
  if (!master) return nullptr;
  void* data = NewBlockPtr(size);
  // Without its data block the master is useless; disposing of it here keeps a failed call from
  // leaking.
  if (!data) {
    DisposeBlockPtr(master);
    return nullptr;
  }
  master->data = data;
  master->convention = kParamsHandleConvention;
  return master;
}

FilterParams* ParamsOf(const HostFilterRecord* record) {
  if (!record || !record->paramsHandle) return nullptr;
  return static_cast<FilterParams*>(record->paramsHandle->data);
}
