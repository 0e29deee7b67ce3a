// ZOL.CFG as users write it (UTF-8 or Shift-JIS, LF or CR LF, any junk):
// applied to both executables' images in memory, it never writes outside
// a slot, never leaves a slot without its terminator and never writes an
// image after a reader failed.
#include <cstddef>
#include <cstdint>

#include "fuzz_zolcfg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzZolCfg(data, size); }
