/*
 * Strings the key groups into one list, launcher keys first and tree settings last. Each candidate
 * is compared with the keys already listed, so one that two groups share keeps its first place.
 */
#include "cust/cfg_keys.h"

#include <cstring>

namespace zol {

std::vector<const char*> AllCfgKeys() {
  std::vector<const char*> keys;
  auto add = [&](const char* k) {
    for (const char* have : keys)
      if (std::strcmp(have, k) == 0) return;  // TextBackup, BeepFlg: read for both programs
    keys.push_back(k);
  };
  for (const char* k : kLauncherKeys) add(k);
  for (const char* k : kCommandKeys) add(k);
  for (const char* k : kColorKeys) add(k);
  add("Attribute");
  add("ViewMode");
  for (const char* k : kSortKeys) add(k);
  for (const NumberKey& k : kNumberKeys) add(k.key);
  add("TreeDrive");
  add("TreePath");
  return keys;
}

}  // namespace zol
