// The extension callback of a host that identifies itself by kHostSignature.
#pragma once

#include "filter/exchange/host_record.h"

// True when the record's signature is the host signature and it has a callback.
bool HostOffersExtension(const HostFilterRecord* record);

// Asks the host (selector 1) for its preview pixmap, RenderParams and command menu and
// stores the reply in params. Without the extension the reply fields of params are
// cleared: pointers kept from an earlier session would point at nothing.
void QueryHostExtension(HostFilterRecord* record, FilterParams* params);

// Hands block to the host with selector. The caller's request (the command word at 108)
// stays; the header is filled in and every reply field cleared first. Does nothing
// without the extension.
void CallHostExtension(HostFilterRecord* record, int32_t selector, HostExtensionBlock* block);
