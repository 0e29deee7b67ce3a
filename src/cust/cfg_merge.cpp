/*
 * Compares the two files key by key in decoded form, but appends to the user's raw bytes, so what
 * is already there stays byte for byte.
 */
#include "cust/cfg_merge.h"

#include "cust/cfg_keys.h"
#include "cust/cfg_readers.h"
#include "cust/cfg_text.h"
#include "platform/sjis/sjis.h"

namespace zol {

std::string AddMissingKeys(const std::string& user, const std::string& shipped, std::vector<std::string>* added) {
  added->clear();
  const CfgText mine = DecodeCfgText(user), theirs = DecodeCfgText(shipped);
  const bool utf8 = IsValidUtf8(user);
  const std::string eol = user.find("\r\n") != std::string::npos ? "\r\n" : "\n";
  std::string out = user;
  for (const char* key : AllCfgKeys()) {
    if (FindKeyLine(mine, key)) continue;
    const CfgLine* line = FindKeyLine(theirs, key);
    if (!line) continue;
    // Without this, a last line lacking its line end would run together with the first added key.
    if (!out.empty() && out.back() != '\n') out += eol;
    out += (utf8 ? platform::SjisToUtf8(line->text) : line->text) + eol;
    added->push_back(key);
  }
  return out;
}

}  // namespace zol
