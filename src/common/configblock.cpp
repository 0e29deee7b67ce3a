#include "common/configblock.h"

namespace zol {

// Writable initialised data in a section of its own: the customizer finds it
// by its signature in the file and patches it there.
__attribute__((section(".zolcfg"), used)) constinit ConfigBlock g_ConfigBlock = ShippedConfig();

ConfigBlock& Cfg() {
  ConfigBlock* p = &g_ConfigBlock;
  // The compiler may not assume what p points at, so it cannot fold a field
  // into a constant from the initialiser.
  asm("" : "+r"(p));
  return *p;
}

}  // namespace zol
