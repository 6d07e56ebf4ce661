/*
 * Passes a request block to a host that offers the extension callback and copies the reply into
 * the settings. The block is zeroed before each call, so a reply field the host leaves alone reads
 * as zero or null.
 */
#include "filter/protocol/host_extension.h"

#include <cstring>

bool HostOffersExtension(const HostFilterRecord* record) {
  return record->extensionSignature == kHostSignature && record->extensionCallback != nullptr;
}

void CallHostExtension(HostFilterRecord* record, int32_t selector, HostExtensionBlock* block) {
  if (!HostOffersExtension(record)) return;
  // The command is the caller's input but lies inside the block that is cleared next, so it is
  // saved here and put back afterwards.
  const int32_t command = block->command;
  std::memset(block, 0, sizeof *block);
  block->signature = record->extensionSignature;
  block->one = 1;
  block->record = record;
  block->command = command;
  record->extensionCallback(selector, block);  // its result, if any, means nothing to us
}

void QueryHostExtension(HostFilterRecord* record, FilterParams* params) {
  HostExtensionBlock block;
  std::memset(&block, 0, sizeof block);
  CallHostExtension(record, HostExtensionQuery, &block);  // without the extension, block stays zero
  params->previewPixmap = block.previewPixmap;
  params->renderParams = block.renderParams;
  params->hostMenu = block.hostMenu;
  params->hostCommandCount = block.hostCommandCount;
  params->hostFirstCommand = block.hostFirstCommand;
}
