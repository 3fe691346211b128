// The entries of extapi16 that call a program, start a transaction and control the monitor. Any thread.
// C programs find them in <kova/call.h> and <kova/control.h>.
#pragma once

#include <cstdint>

#include "common/external_call.h"
#include "common/system_control.h"

namespace kova {
extern "C" {

// One entry under four names.
CallCode _QRNECI(EciParmBlock* block);
CallCode _QrnExternalCall(EciParmBlock* block);
CallCode _QRNEXTERNALCALL(EciParmBlock* block);
CallCode _KOVA_ExternalCall(EciParmBlock* block);

CallCode _KOVA_EciListSystems(void* ignored, std::uint16_t* count, EciSystemEntry* systems);

// One entry under three names; returns 0 or a code from 7800 to 7830.
std::uint16_t _QRNETI(EtiRequest* request);
std::uint16_t _QrnExternalTrans(EtiRequest* request);
std::uint16_t _QRNEXTERNALTRANS(EtiRequest* request);

// Returns the sum of the request's result words.
std::uint16_t _QRNPDPSI(QrnSysCtlRequest* request);
}
}  // namespace kova
