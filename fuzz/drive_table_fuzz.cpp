// The drive table's text form (ZOL_DRIVES, --drives) as users write it.
// Properties: a refused text leaves the table as it was and says why; an
// accepted one gives drives the machine can hold (absolute host roots without
// a NUL, canonical SUBST paths, labels of whole upper-case Shift-JIS
// characters within 11 bytes); the table written back as text parses to
// itself; and a table that installs reads back from the machine unchanged,
// while one that does not install leaves the machine's table alone.
#include <stdlib.h>

#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/path_resolve.h"
#include "platform/memory/machine_state.h"
#include "platform/sjis/sjis.h"

namespace {

using platform::DriveConfig;
using platform::DriveConfigs;

constexpr size_t kLabelBytes = 11;
constexpr size_t kSubstPathBytes = 63;

bool Same(const DriveConfig& a, const DriveConfig& b) {
  return a.present == b.present && a.host_root == b.host_root && a.subst_drive == b.subst_drive &&
         a.subst_path == b.subst_path && a.removable == b.removable && a.readonly == b.readonly &&
         a.remote == b.remote && a.dos_media == b.dos_media && a.label == b.label;
}

bool Same(const DriveConfigs& a, const DriveConfigs& b) {
  for (size_t d = 0; d < a.size(); ++d)
    if (!Same(a[d], b[d])) return false;
  return true;
}

// Shift-JIS text made of whole characters.
bool WholeCharacters(const std::string& sjis) {
  size_t i = 0;
  while (i < sjis.size()) i += platform::SjisCharLen(sjis, i);
  return i == sjis.size();
}

void CheckDrive(const DriveConfig& c) {
  if (!c.present) {
    FUZZ_CHECK(Same(c, DriveConfig{}));
    return;
  }
  FUZZ_CHECK(c.label.size() <= kLabelBytes && WholeCharacters(c.label));
  FUZZ_CHECK(c.label.find('\0') == std::string::npos);
  FUZZ_CHECK(platform::dosimpl::UpperSjis(c.label) == c.label);
  if (c.subst_drive >= 0) {
    FUZZ_CHECK(c.subst_drive < 26 && c.host_root.empty());
    FUZZ_CHECK(!c.subst_path.empty() && c.subst_path[0] == '\\' && c.subst_path.size() <= kSubstPathBytes);
    // Every component a canonical 8.3 name.
    platform::dosimpl::DosPathParts parts;
    FUZZ_CHECK(platform::dosimpl::ParseDosPath("A:" + c.subst_path, false, &parts) == 0);
    std::string again;
    for (const std::string& comp : parts.comps) again += "\\" + comp;
    FUZZ_CHECK((again.empty() ? "\\" : again) == c.subst_path);
  } else {
    FUZZ_CHECK(c.subst_path.empty());
    FUZZ_CHECK(!c.host_root.empty() && c.host_root[0] == '/');
    FUZZ_CHECK(c.host_root.find('\0') == std::string::npos);
    FUZZ_CHECK(c.host_root == "/" || c.host_root.back() != '/');
  }
}

// The host path as the text form writes it: the separators and '%' escaped.
std::string EscapedPath(const std::string& path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : path) {
    if (c == ',' || c == ';' || c == '%' || c == ' ' || c == '\t') {
      out += '%';
      out += kHex[uint8_t(c) >> 4];
      out += kHex[uint8_t(c) & 15];
    } else {
      out += c;
    }
  }
  return out;
}

// The whole table as one text, every drive given (none for the empty ones).
std::string TextOf(const DriveConfigs& drives) {
  std::string text;
  for (size_t d = 0; d < drives.size(); ++d) {
    const DriveConfig& c = drives[d];
    text += char('A' + d);
    text += '=';
    if (!c.present) {
      text += "none;";
      continue;
    }
    if (c.subst_drive >= 0)
      text += std::string("subst:") + char('A' + c.subst_drive) + ":" + platform::SjisToUtf8(c.subst_path);
    else
      text += EscapedPath(c.host_root);
    if (c.removable) text += ",removable";
    if (c.readonly) text += ",readonly";
    if (c.remote) text += ",remote";
    if (c.dos_media) text += ",dosmedia";
    if (!c.label.empty()) text += ",label=" + platform::SjisToUtf8(c.label);
    text += ';';
  }
  return text;
}

void MakeMachine() {
  FUZZ_CHECK(platform::MachineCreate() == 0);
  setenv("HOME", "/home/fuzz", 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool made = (MakeMachine(), true);
  (void)made;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  DriveConfigs before;
  platform::DosDefaultDrives(&before, "/opt/zol");
  // The paths are checked against A: of these, and a refused install must leave them.
  FUZZ_CHECK(platform::DosInstallDrives(before) == 0);
  DriveConfigs drives = before;
  std::string error;
  if (platform::DosParseDrives(text, &drives, &error) != 0) {
    FUZZ_CHECK(!error.empty());
    FUZZ_CHECK(Same(drives, before));
    return 0;
  }
  for (const DriveConfig& c : drives) CheckDrive(c);

  // Written out and read again: the same table.
  DriveConfigs again;
  platform::DosDefaultDrives(&again, "/elsewhere");
  FUZZ_CHECK(platform::DosParseDrives(TextOf(drives), &again, &error) == 0);
  FUZZ_CHECK(Same(again, drives));

  DriveConfigs installed;
  if (platform::DosInstallDrives(drives, &error) == 0) {
    FUZZ_CHECK(platform::DosGetDrives(&installed) == 0);
    FUZZ_CHECK(Same(installed, drives));
  } else {
    FUZZ_CHECK(!error.empty());
    FUZZ_CHECK(platform::DosGetDrives(&installed) == 0);
    FUZZ_CHECK(Same(installed, before));
  }
  return 0;
}
