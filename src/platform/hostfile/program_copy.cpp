/*
 * Builds a text from the installed directory's listing, stores it in the copy as the record, and
 * later rebuilds it to compare byte for byte.
 */
#include "platform/hostfile/program_copy.h"

#include <string_view>
#include <vector>

#include "platform/hostfile/hostfile.h"

namespace platform {
namespace {

constexpr size_t kRecordLimit = 64 * 1024;

// "source <dir>", then "<name> <identity>" for every file, one per line.
bool DescribeInstalled(const std::string& installed, std::string* text) {
  std::vector<std::string> names;
  if (!ListHostFiles(installed, &names) || names.empty()) return false;
  *text = "source\t" + installed + "\n";
  // The names come sorted, so unchanged files give the same text, and an added, removed or renamed
  // one shows as a difference.
  for (const std::string& name : names) {
    std::string id;
    if (!HostFileIdentity(installed + "/" + name, &id)) return false;
    *text += name + "\t" + id + "\n";
  }
  return true;
}

}  // namespace

std::string UserProgramDir() {
  std::string data = HostDataHome();
  return data.empty() ? "" : data + "/zol";
}

bool ProgramCopyRecorded(const std::string& copy) { return HostIsRegularFile(copy + "/" + kProgramCopyRecord); }

bool ProgramCopyCurrent(const std::string& installed, const std::string& copy) {
  std::string recorded, now;
  // A record that is missing or over the limit makes the copy not current.
  if (ReadHostFile(copy + "/" + kProgramCopyRecord, kRecordLimit, &recorded) != HostRead::kOk) return false;
  return DescribeInstalled(installed, &now) && now == recorded;
}

bool RecordProgramCopy(const std::string& installed, const std::string& copy) {
  std::string text;
  // The text is complete before writing starts, so a failed listing leaves any earlier record as
  // it was.
  return DescribeInstalled(installed, &text) && WriteHostFileAtomically(copy + "/" + kProgramCopyRecord, text, 0644);
}

}  // namespace platform
