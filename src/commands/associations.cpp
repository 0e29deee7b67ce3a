#include "commands/associations.h"

#include <cstring>

#include "common/configblock.h"

namespace zol {

int16_t NextAssociation(const char* extension, int16_t from) {
  const size_t len = std::strlen(extension);
  // Only the extension's own bytes are compared: NAME.C matches an entry COM.
  if (len > size_t(kAssociationExtBytes)) return -1;
  const ConfigBlock& cfg = Cfg();
  for (int16_t i = from < 0 ? 0 : from; i < kExtEntries && cfg.ExtTable[i][0] != 0; ++i) {
    if (std::memcmp(cfg.ExtTable[i], extension, len) == 0) return i;
  }
  return -1;
}

}  // namespace zol
