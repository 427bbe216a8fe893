#pragma once
// What every fuzz target shares: a quiet message router, a memory cap that keeps a run within
// the fuzzer's limits, and a scratch file for the paths that read from disk.

#include <cstddef>
#include <cstdint>
#include <string>

// Installs the quiet sink and the memory cap; call once from LLVMFuzzerInitialize.
void FuzzSetUp();

// Writes the bytes to a scratch file of this process with the given extension; its path.
const std::string& FuzzFile(const std::uint8_t* data, std::size_t size, const std::string& ext);
