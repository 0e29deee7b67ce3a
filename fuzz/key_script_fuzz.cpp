// Key scripts (ZOL_KEYS) as a user or a test writes them: each one compiles
// to well-formed steps, or fails with the line and the token it stopped at.
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "key_numbers.h"
#include "platform/kbdbios/key_script.h"
#include "platform/kbdbios/pc98_keys.h"

namespace {

using platform::KeyScriptOp;

constexpr uint8_t kAllShiftBits = platform::kShiftShift | platform::kShiftCaps | platform::kShiftKana |
                                  platform::kShiftGrph | platform::kShiftCtrl;

void CheckOp(const KeyScriptOp& op) {
  switch (op.kind) {
    case platform::kOpKey: {
      FUZZ_CHECK((op.mods & ~kAllShiftBits) == 0);
      FUZZ_CHECK(IsKeyCodeNumber(uint8_t(op.code >> 8)));
      break;
    }
    case platform::kOpHold:
    case platform::kOpRelease: FUZZ_CHECK(op.code < platform::kKeyText && op.mods == 0); break;
    case platform::kOpWait: FUZZ_CHECK(op.ms <= 999999999u); break;
    default: FUZZ_CHECK(!"a step of no known kind");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<KeyScriptOp> ops;
  std::string error;
  const int r = platform::ParseKeyScript(text, &ops, &error);
  if (r == 0) {
    FUZZ_CHECK(error.empty());
    for (const KeyScriptOp& op : ops) CheckOp(op);
  } else {
    FUZZ_CHECK(r == -1);
    // "line N: ..." with N a line of the script.
    FUZZ_CHECK(error.rfind("line ", 0) == 0);
    const size_t colon = error.find(':');
    FUZZ_CHECK(colon != std::string::npos && colon > 5);
    size_t lines = 1;
    for (char c : text) lines += c == '\n';
    FUZZ_CHECK(std::stoul(error.substr(5, colon - 5)) <= lines);
  }
  return 0;
}
