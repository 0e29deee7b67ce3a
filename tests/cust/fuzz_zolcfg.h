// The fuzz entry for ZOL.CFG: one settings file applied to the images of
// both executables in memory. Returns 0; a broken rule ends the process
// (abort), as a fuzzer expects.
#pragma once
#include <cstddef>
#include <cstdint>

int FuzzZolCfg(const uint8_t* data, size_t size);
