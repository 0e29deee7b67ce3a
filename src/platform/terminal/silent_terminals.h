// Terminal types whose terminal did not answer the device-attributes query
// in time, remembered in the user's cache ($XDG_CACHE_HOME/zol/terminals/,
// one empty file per type): the start waits for that answer once per type,
// not at every start of the program.
#pragma once
#include <string>

namespace platform {

bool IsSilentTerminalType(const std::string& term);
// Notes that no answer came; a cache that cannot be written only costs the
// wait again next time.
void RememberSilentTerminalType(const std::string& term);

}  // namespace platform
