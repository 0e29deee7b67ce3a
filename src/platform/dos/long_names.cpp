/*
 * Gives one long name for each component of a resolved DOS path. ResolveEntry supplies the
 * directory twice, as DOS names in dir.rel and as host names in dir.host_rel; both are split and
 * paired by position, so "A\B" with "a/b" yields two names. The entry itself, if the path names
 * one, comes last.
 */
#include "platform/dos/dos_long_names.h"

#include "platform/dos/dos_names.h"
#include "platform/dos/dos_types.h"
#include "platform/dos/path_resolve.h"
#include "platform/dos/walk_memo.h"
#include "platform/memory/machine_tick.h"
#include "platform/sjis/sjis.h"

namespace platform {

int DosLongNames(const char* dos_path, std::vector<std::string>* names) {
  MachineTick();
  names->clear();
  dosimpl::HostEntry e;
  const dosimpl::KeepWalkedOnReturn keep(&e.dir);
  if (int r = dosimpl::ResolveEntry(dos_path ? dos_path : "", false, &e); r != 0) return r;
  if (!e.name.empty() && !e.exists) return kDosErrFileNotFound;
  // The directories as the walk found them, then the entry.
  std::vector<std::string> canon;
  for (size_t start = 0; start < e.dir.rel.size();) {
    // Steps by whole characters, as a Shift-JIS trail byte can equal the backslash.
    size_t end = start;
    while (end < e.dir.rel.size() && e.dir.rel[end] != '\\') end += SjisCharLen(e.dir.rel, end);
    canon.push_back(e.dir.rel.substr(start, end - start));
    start = end + 1;
  }
  size_t i = 0;
  for (size_t start = 0; start < e.dir.host_rel.size() && i < canon.size(); ++i) {
    size_t end = e.dir.host_rel.find('/', start);
    if (end == std::string::npos) end = e.dir.host_rel.size();
    names->push_back(dosimpl::LongNameShown(e.dir.host_rel.substr(start, end - start), canon[i]));
    start = end + 1;
  }
  // Directories left without a host part get an empty name.
  names->resize(canon.size());
  if (!e.name.empty()) names->push_back(e.work_file ? std::string() : dosimpl::LongNameShown(e.host_name, e.name));
  return 0;
}

}  // namespace platform
