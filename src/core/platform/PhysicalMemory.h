#pragma once
// How much physical memory a new allocation can still get.

#include <cstdint>

// The kernel's estimate of available memory (MemAvailable), within the limit of the control
// group the process runs in, if it has one. 0 when neither can be read.
std::uint64_t AvailablePhysicalMemory();
