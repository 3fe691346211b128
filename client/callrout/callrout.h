// The router that every external call passes first: it picks the monitor, and the module that carries
// the call there. Any thread. C programs find these entries in <kova/call.h>.
#pragma once

#include <cstdint>

#include "common/external_call.h"

namespace kova {

extern "C" {

CallCode KOVA_ExternalCall32(EciParmBlock* block);
CallCode QrnExternalCall32(EciParmBlock* block);

// For callers whose semaphore notices go to 16-bit semaphores.
CallCode ECIST_ENTRY16(EciParmBlock* block);

// `count` gives the number of rows and gets the number of systems.
CallCode KOVA_EciListSystems32(void* ignored, std::uint16_t* count, EciSystemEntry* systems);
CallCode _KOVA_EciListSystems16(void* ignored, std::uint16_t* count, EciSystemEntry* systems);

// Loads a module for good, from the directories in the environment variable or else from where modules
// are usually found. Returns a system code; `handle` gets a number that is 0 only after a failure.
std::uint32_t Eci32_LoadModule(const char* fileName, const char* pathVariable, std::uint32_t* handle);

std::uint32_t QRNPOSTEVENTSEM(std::uint32_t event);
}

}  // namespace kova
