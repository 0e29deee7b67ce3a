/*
 * Gives a user who cannot write the installed directory one of their own to customize.
 * PrepareUserCopy takes one of three ways: a copy that is recorded and current is used as it
 * stands, one without ZOL.CFG is filled with every installed file, and any other gets fresh
 * programs while its ZOL.CFG is kept and completed. RecordUserCopy is a separate step because it
 * may run only once both programs in the copy are patched.
 */
#include "cust/user_copy.h"

#include <vector>

#include "cust/cfg_merge.h"
#include "cust/cfg_messages.h"
#include "cust/patch_image.h"
#include "cust/zolcust.h"
#include "platform/hostfile/hostfile.h"
#include "platform/hostfile/program_copy.h"
#include "platform/sjis/sjis.h"

namespace zol {
namespace {

constexpr char kCfgName[] = "ZOL.CFG";

// A host path (UTF-8) for a Shift-JIS message.
std::string Shown(const std::string& path) {
  std::string sjis;
  platform::Utf8ToSjis(path, &sjis);
  return sjis;
}

// Every failure of PrepareUserCopy ends here, from a missing location to a ZOL.CFG that cannot be
// completed, so they share one message and exit code.
int CannotMake(const std::string& copy, std::string* out) {
  *out += Message("ユーザーのプログラムディレクトリ \"%s\" を作れません。\n", Shown(copy).c_str());
  return kCustNoExecutable;
}

// The user's ZOL.CFG stays; keys it lacks (it may be older than the
// programs) take the shipped lines.
bool KeepUserSettings(const std::string& installed, const std::string& copy, std::string* out) {
  std::string mine, shipped;
  if (platform::ReadHostFile(copy + "/" + kCfgName, kMaxImageBytes, &mine) != platform::HostRead::kOk ||
      platform::ReadHostFile(installed + "/" + kCfgName, kMaxImageBytes, &shipped) != platform::HostRead::kOk)
    return false;
  std::vector<std::string> added;
  std::string merged = AddMissingKeys(mine, shipped, &added);
  // With nothing to add, the user's file is not rewritten at all.
  if (added.empty()) return true;
  unsigned mode = platform::HostFileMode(copy + "/" + kCfgName);
  // The file keeps its permission bits; a mode of 0 is replaced by 0644.
  if (!platform::WriteHostFileAtomically(copy + "/" + kCfgName, merged, mode ? mode : 0644)) return false;
  std::string names;
  for (const std::string& k : added) names += " " + k;
  *out += Message("ZOL.CFG に無かったキーは出荷時の値にしました:%s\n", names.c_str());
  return true;
}

// Every file of the installed directory into the copy, the user's ZOL.CFG
// excepted.
bool CopyPrograms(const std::string& installed, const std::string& copy, bool keep_cfg) {
  std::vector<std::string> names;
  if (!platform::ListHostFiles(installed, &names)) return false;
  for (const std::string& name : names) {
    if (keep_cfg && name == kCfgName) continue;
    std::string bytes;
    if (platform::ReadHostFile(installed + "/" + name, kMaxImageBytes, &bytes) != platform::HostRead::kOk) return false;
    // The user owns the copy and may write it, whatever the installed mode.
    unsigned mode = platform::HostFileMode(installed + "/" + name) | 0200;
    // With the owner's write bit added, an installed 0555 becomes 0755; without it the patch step
    // would refuse the copied programs as not writable.
    if (!platform::WriteHostFileAtomically(copy + "/" + name, bytes, mode)) return false;
  }
  return true;
}

}  // namespace

int PrepareUserCopy(const std::string& installed, std::string* copy, std::string* out) {
  *copy = platform::UserProgramDir();
  // An empty path means there is no place for a copy, and a copy equal to the installed directory
  // would be written onto itself.
  if (copy->empty() || *copy == installed) return CannotMake(copy->empty() ? "$XDG_DATA_HOME/zol" : *copy, out);
  if (platform::ProgramCopyRecorded(*copy) && platform::ProgramCopyCurrent(installed, *copy)) {
    *out += Message("ユーザーのプログラムディレクトリ \"%s\" をカスタマイズします。\n", Shown(*copy).c_str());
    return kCustDone;
  }
  // Has to be asked before CopyPrograms runs, which puts the shipped ZOL.CFG there when the user
  // has none.
  const bool had_cfg = platform::HostIsRegularFile(*copy + "/" + kCfgName);
  if (!platform::MakeHostDirectories(*copy) || !CopyPrograms(installed, *copy, had_cfg)) return CannotMake(*copy, out);
  if (!had_cfg) {
    *out += Message("ユーザーのプログラムディレクトリ \"%s\" を作りました。ZOL.CFG はそこで編集してください。\n",
                    Shown(*copy).c_str());
    // The caller goes on to patch with the ZOL.CFG just copied, so this run applies the shipped
    // settings.
    return kCustDone;
  }
  *out += Message("ユーザーのプログラムディレクトリ \"%s\" をインストールされたプログラムから作り直しました。\n",
                  Shown(*copy).c_str());
  if (!KeepUserSettings(installed, *copy, out)) return CannotMake(*copy, out);
  return kCustDone;
}

// A failure here turns the run's result into kCustShortWrite, although the patched programs stay
// in place.
int RecordUserCopy(const std::string& installed, const std::string& copy, std::string* out) {
  if (platform::RecordProgramCopy(installed, copy)) return kCustDone;
  *out += Message("\"%s\" の書き込みに失敗しました。\n", platform::kProgramCopyRecord);
  return kCustShortWrite;
}

}  // namespace zol
