// The drive table: defaults, the text form, installing it into the machine.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/machine_tables.h"
#include "platform/sjis/sjis.h"

namespace platform {
namespace {

using dosimpl::HostDriveRecord;
using dosimpl::HostDriveTable;

// Turns drive settings between three forms: the text that DosParseDrives reads, the DriveConfigs
// array, and the HostDriveTable and CDS entries in machine memory. Parsing judges each entry
// alone. Rules between drives, such as what a SUBST drive may stand on, wait for CheckConfigs,
// which DosInstallDrives runs before it writes anything. DosMapDrive and DosUnmapDrive read the
// whole table back, change one slot and install it all again. Installing rewrites every CDS entry,
// so both save the current directories first and put them back afterwards.
std::string HomeDir() {
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return home;
  if (struct passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') return pw->pw_dir;
  return "/";
}

// Stops at one character, so "/" stays "/" while "/home/u//" becomes "/home/u".
std::string TrimSlashes(std::string p) {
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// %XX escapes (two hex digits). False for a '%' without them and for a NUL,
// written or escaped: the host would end the path there.
bool PercentDecode(std::string_view s, std::string* out) {
  out->clear();
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '%') {
      // The second digit sits at i + 2, so that index must exist: "a%41" passes (1 + 2 < 4), "%4"
      // does not (0 + 2 = 2).
      if (i + 2 >= s.size()) return false;
      int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
      if (hi < 0 || lo < 0) return false;
      // %2C gives 2 * 16 + 12 = 44, a comma. Entries and fields are split before decoding, so an
      // escape is the way to write ',' or ';' inside a host path.
      c = char(hi * 16 + lo);
      i += 2;
    }
    // Tested after decoding, so that a raw NUL and %00 meet the same check.
    if (c == 0) return false;
    out->push_back(c);
  }
  return true;
}

std::vector<std::string_view> Split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  // Runs one step past the end to close the last part. "a,,b" gives "a", "" and "b", and an empty
  // text gives one empty part, so callers may use the first part without a size check.
  for (size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || s[i] == sep) {
      parts.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

// A label: Shift-JIS, upper case, at most 11 bytes of whole characters, no
// blanks at its end.
std::string LabelOf(std::string_view utf8) {
  std::string sjis;
  Utf8ToSjis(utf8, &sjis);
  sjis = dosimpl::UpperSjis(sjis);
  size_t i = 0;
  while (i < sjis.size()) {
    size_t len = SjisCharLen(sjis, i);
    // A double-byte character that would straddle the limit is dropped whole: after 10 bytes, 10 +
    // 2 = 12 ends the label at 10.
    if (i + len > 11) break;
    i += len;
  }
  // A cut that ends in blanks leaves them out, as the text form's trimming
  // would when the table is written out and read again.
  while (i > 0 && (sjis[i - 1] == ' ' || sjis[i - 1] == '\t')) --i;
  // The blanks were stepped over byte by byte, which cannot split a character: a Shift-JIS trail
  // byte is 40h or higher, so it is never a blank or a tab.
  return sjis.substr(0, i);
}

// "\SRC\SUB" in canonical form, or false.
bool CanonicalDrivePath(std::string_view path, std::string* out) {
  if (path.empty() || (path[0] != '\\' && path[0] != '/')) return false;
  std::string result;
  size_t start = 1;
  for (size_t i = 1; i <= path.size();) {
    bool end = i == path.size();
    // The trail byte of a Shift-JIS character can be 5Ch, the code of the backslash. Stepping over
    // both bytes keeps such a character from being cut in two as if it held a separator.
    if (!end && i + 1 < path.size() && IsSjisLead(uint8_t(path[i])) && IsSjisTrail(uint8_t(path[i + 1]))) {
      i += 2;
      continue;
    }
    if (end || path[i] == '\\' || path[i] == '/') {
      std::string_view c = path.substr(start, i - start);
      // Empty components vanish, so "\SRC\\SUB\" comes out as "\SRC\SUB". A path of separators
      // only leaves the result empty and becomes "\".
      if (!c.empty()) {
        std::string canon;
        if (c == "." || c == ".." || !dosimpl::CanonicalComponent(c, false, &canon)) return false;
        result += '\\';
        result += canon;
      }
      start = i + 1;
    }
    ++i;
  }
  *out = result.empty() ? "\\" : result;
  // With the "X:" that WriteCds puts in front, 63 bytes make 65, which with the closing NUL fits
  // the 67 bytes of a CDS path. The output is filled in even when the answer is false.
  return out->size() <= 63;
}

// Reads one "LETTER=TARGET,OPTION,..." entry. The settings gather in a local config and reach the
// table only once every option is accepted, so a bad entry leaves its slot as it was.
int ParseEntry(std::string_view entry, DriveConfigs* drives, std::string* error) {
  size_t eq = entry.find('=');
  if (eq == std::string_view::npos) {
    *error = "drive entry without '=': " + std::string(entry);
    return -1;
  }
  std::string_view letter = Trim(entry.substr(0, eq));
  if (letter.size() == 2 && letter[1] == ':') letter.remove_suffix(1);
  // Anything but a single character becomes 0, which the range check below turns down.
  char l = letter.size() == 1 ? letter[0] : 0;
  if (l >= 'a' && l <= 'z') l = char(l - 'a' + 'A');
  if (l < 'A' || l > 'Z') {
    *error = "not a drive letter: " + std::string(letter);
    return -1;
  }
  std::vector<std::string_view> fields = Split(entry.substr(eq + 1), ',');
  std::string_view target = Trim(fields[0]);
  DriveConfig cfg;
  // An empty target or "none" unmaps the drive, and whatever options follow are not looked at.
  if (target.empty() || target == "none") {
    (*drives)[l - 'A'] = DriveConfig{};
    return 0;
  }
  cfg.present = true;
  if (target.substr(0, 6) == "subst:") {
    std::string_view t = target.substr(6);
    char d = t.size() >= 2 && t[1] == ':' ? t[0] : 0;
    if (d >= 'a' && d <= 'z') d = char(d - 'a' + 'A');
    std::string sjis;
    // The order matters: substr(2) is reached only with a valid letter, which proves that at least
    // two bytes are there. For "c:\src" the letter is C and "\src" goes on to be made canonical.
    if (d < 'A' || d > 'Z' || !Utf8ToSjis(t.substr(2), &sjis) || !CanonicalDrivePath(sjis, &cfg.subst_path)) {
      *error = "bad SUBST target: " + std::string(t);
      return -1;
    }
    cfg.subst_drive = d - 'A';
  } else if (target[0] == '/' || target[0] == '~') {
    std::string p;
    if (!PercentDecode(target, &p)) {
      *error = "bad host path (a % needs two hex digits, and no NUL may be written): " +
               std::string(target.substr(0, target.find('\0')));
      return -1;
    }
    if (p[0] == '~') {
      if (p.size() > 1 && p[1] != '/') {
        *error = "only ~ and ~/ name the home directory: " + p;
        return -1;
      }
      // Only the tilde is replaced: "~" gives the home directory itself, and "~/games" puts
      // "/games" behind it.
      p = HomeDir() + p.substr(1);
    }
    cfg.host_root = TrimSlashes(p);
  } else {
    *error = "a drive needs an absolute host path, subst:X:\\PATH or none: " + std::string(target);
    return -1;
  }
  for (size_t i = 1; i < fields.size(); ++i) {
    std::string_view opt = Trim(fields[i]);
    // A doubled or trailing comma is harmless: "C=/data,,ro" reads like "C=/data,ro".
    if (opt.empty()) continue;
    if (opt == "removable") cfg.removable = true;
    else if (opt == "readonly" || opt == "ro") cfg.readonly = true;
    else if (opt == "remote") cfg.remote = true;
    else if (opt == "dosmedia") cfg.dos_media = true;
    else if (opt.substr(0, 6) == "label=" && opt.find('\0') == std::string_view::npos) cfg.label = LabelOf(opt.substr(6));
    else {
      *error = "unknown drive option: " + std::string(opt);
      return -1;
    }
  }
  (*drives)[l - 'A'] = cfg;
  return 0;
}

// Checks the rules that need the whole set of drives, as well as the sizes the copies in
// DosInstallDrives rely on.
int CheckConfigs(const DriveConfigs& drives, std::string* error) {
  for (int d = 0; d < kDriveCount; ++d) {
    const DriveConfig& c = drives[d];
    if (!c.present) continue;
    std::string name = std::string(1, char('A' + d)) + ":";
    if (c.subst_drive >= 0) {
      // The range test comes first because the later tests index with the value. A SUBST drive
      // must stand directly on a host drive: with D: on C:, an E: on D: is refused, so one step
      // always reaches a host path.
      if (c.subst_drive >= kDriveCount || c.subst_drive == d || !drives[c.subst_drive].present ||
          drives[c.subst_drive].subst_drive >= 0) {
        *error = name + " substitutes a drive that is not a mapped host drive";
        return -1;
      }
      std::string canon;
      if (!CanonicalDrivePath(c.subst_path, &canon)) {
        *error = name + " has a bad SUBST path";
        return -1;
      }
    } else if (c.host_root.empty() || c.host_root[0] != '/' || c.host_root.size() >= dosimpl::kHostPathMax) {
      *error = name + " needs an absolute host path";
      return -1;
    }
    if (c.label.size() > 11) {
      *error = name + " has a label longer than 11 bytes";
      return -1;
    }
  }
  return 0;
}

void WriteCds(int d, const DriveConfig& c) {
  DosCdsEntry* e = dosimpl::CdsEntry(d);
  // Clears the old entry first. An unmapped drive stays all zero, and for a mapped one the zeros
  // end the path, which is copied below without its NUL.
  std::memset(e, 0, sizeof *e);
  if (!c.present) return;
  std::string root;
  if (c.subst_drive >= 0) {
    std::string canon;
    CanonicalDrivePath(c.subst_path, &canon);
    root.assign(1, char('A' + c.subst_drive));
    root += ':';
    if (canon != "\\") root += canon;
    e->flags = kCdsPhysical | kCdsSubst;
  } else if (c.remote) {
    // For drive D this is \\ZOL\D, so the root length is 7 rather than the 2 of a local drive.
    root = std::string("\\\\ZOL\\") + char('A' + d);
    e->flags = kCdsNetwork;
  } else {
    root = std::string(1, char('A' + d)) + ":";
    e->flags = kCdsPhysical;
  }
  std::memcpy(e->path, root.data(), root.size());
  e->root_length = uint16_t(root.size());
  e->start_cluster = 0;
  e->ifs = 0;
  dosimpl::SetCurrentRel(d, "");
}

}  // namespace

// Index 0 is A:, 1 is B: and 25 is Z:. Z: is mapped only when the program directory is an absolute
// path.
void DosDefaultDrives(DriveConfigs* drives, const std::string& program_dir) {
  *drives = DriveConfigs{};
  (*drives)[0].present = true;
  (*drives)[0].host_root = TrimSlashes(HomeDir());
  (*drives)[1].present = true;
  (*drives)[1].host_root.assign(1, '/');  // (not = "/": GCC 12 -Wrestrict misfires on it at -O3)
  if (!program_dir.empty() && program_dir[0] == '/') {
    (*drives)[25].present = true;
    (*drives)[25].host_root = TrimSlashes(program_dir);
  }
}

int DosParseDrives(std::string_view text, DriveConfigs* drives, std::string* error) {
  std::string local_error;
  std::string* err = error ? error : &local_error;
  // Works on a copy of the caller's drives, so entries add to or replace what is there, the last
  // one for a letter wins, and an error in any of them leaves the caller's set unchanged.
  DriveConfigs result = *drives;
  for (std::string_view entry : Split(text, ';')) {
    if (Trim(entry).empty()) continue;
    if (ParseEntry(Trim(entry), &result, err) != 0) return -1;
  }
  *drives = result;
  return 0;
}

int DosInstallDrives(const DriveConfigs& drives, std::string* error) {
  std::string local_error;
  std::string* err = error ? error : &local_error;
  HostDriveTable* t = dosimpl::DriveTable();
  if (!t) {
    *err = "no machine state";
    return -1;
  }
  // Must pass before the table is touched: a refused set leaves the installed drives in force, and
  // the memcpy calls below depend on its length checks.
  if (CheckConfigs(drives, err) != 0) return -1;
  // Read before the memset wipes it. The eight bytes compared include the NUL after the seven
  // letters. A table without the mark starts at generation 1, and each later install adds one.
  uint32_t generation = std::memcmp(t->magic, "ZOLDRV1", 8) == 0 ? t->generation + 1 : 1;
  std::memset(t, 0, sizeof *t);
  for (int d = 0; d < kDriveCount; ++d) {
    const DriveConfig& c = drives[d];
    HostDriveRecord& r = t->drives[d];
    if (!c.present) continue;
    r.flags = dosimpl::kDrivePresent | (c.removable ? dosimpl::kDriveRemovable : 0) |
              (c.readonly ? dosimpl::kDriveReadOnly : 0) | (c.remote ? dosimpl::kDriveRemote : 0) |
              (c.dos_media ? dosimpl::kDriveDosMedia : 0);
    std::memcpy(r.label, c.label.data(), c.label.size());
    if (c.subst_drive >= 0) {
      std::string canon;
      // The result needs no check here, since CheckConfigs has already put the same path through
      // this function.
      CanonicalDrivePath(c.subst_path, &canon);
      r.flags |= dosimpl::kDriveSubst;
      r.subst_drive = c.subst_drive;
      std::memcpy(r.subst_path, canon.data(), canon.size());
    } else {
      r.subst_drive = -1;
      std::memcpy(r.host_root, c.host_root.data(), c.host_root.size());
    }
  }
  std::memcpy(t->magic, "ZOLDRV1", 8);
  t->generation = generation;
  for (int d = 0; d < kDriveCount; ++d) WriteCds(d, drives[d]);
  PokeW(SharedFar(kWordLastDrive), kDriveCount);
  int cur = dosimpl::CurrentDrive();
  // When the current drive is no longer mapped, the lowest mapped one takes over. With no drive
  // mapped at all the current drive word stays as it is.
  if (cur >= kDriveCount || !drives[cur].present) {
    for (int d = 0; d < kDriveCount; ++d) {
      if (drives[d].present) {
        dosimpl::SetCurrentDriveWord(d);
        break;
      }
    }
  }
  return 0;
}

int DosGetDrives(DriveConfigs* drives) {
  *drives = DriveConfigs{};
  for (int d = 0; d < kDriveCount; ++d) {
    const HostDriveRecord* r = dosimpl::MappedDrive(d);
    if (!r) continue;
    DriveConfig& c = (*drives)[d];
    c.present = true;
    c.removable = r->flags & dosimpl::kDriveRemovable;
    c.readonly = r->flags & dosimpl::kDriveReadOnly;
    c.remote = r->flags & dosimpl::kDriveRemote;
    c.dos_media = r->flags & dosimpl::kDriveDosMedia;
    c.label = r->label;
    if (r->flags & dosimpl::kDriveSubst) {
      c.subst_drive = r->subst_drive;
      c.subst_path = r->subst_path;
    } else {
      c.host_root = r->host_root;
    }
  }
  return dosimpl::DriveTable() ? 0 : -1;
}

int DosMapDrive(int drive, const DriveConfig& config) {
  if (drive < 0 || drive >= kDriveCount) return -1;
  DriveConfigs drives;
  if (DosGetDrives(&drives) != 0) return -1;
  // Current directories of the other drives survive; this one starts at its root.
  char saved[kDriveCount][67];
  // Taken before the install, because WriteCds resets every current directory to the root.
  for (int d = 0; d < kDriveCount; ++d) std::memcpy(saved[d], dosimpl::CdsEntry(d)->path, 67);
  drives[drive] = config;
  // Mapping always yields a present drive, whatever the caller left in that field.
  drives[drive].present = true;
  if (DosInstallDrives(drives) != 0) return -1;
  for (int d = 0; d < kDriveCount; ++d)
    if (d != drive && drives[d].present) std::memcpy(dosimpl::CdsEntry(d)->path, saved[d], 67);
  return 0;
}

int DosUnmapDrive(int drive) {
  if (drive < 0 || drive >= kDriveCount) return -1;
  DriveConfigs drives;
  if (DosGetDrives(&drives) != 0) return -1;
  char saved[kDriveCount][67];
  for (int d = 0; d < kDriveCount; ++d) std::memcpy(saved[d], dosimpl::CdsEntry(d)->path, 67);
  drives[drive] = DriveConfig{};
  // Fails when another drive is a SUBST of this one, since CheckConfigs then finds its base
  // missing. That happens before any write, so the drive stays mapped.
  if (DosInstallDrives(drives) != 0) return -1;
  for (int d = 0; d < kDriveCount; ++d)
    if (drives[d].present) std::memcpy(dosimpl::CdsEntry(d)->path, saved[d], 67);
  return 0;
}

}  // namespace platform
