/*
 * Runs the customizer from the check of its own name to the exit code. It settles on the directory
 * to work in, decodes ZOL.CFG once and patches the launcher and then the main program from the
 * same settings. Both go through PatchFile, which differs only in the file name and the patch
 * function passed to it. The first step that does not return kCustDone ends the run with its code,
 * while messages gather in one string for the caller to print.
 */
#include "cust/zolcust.h"

#include "cust/cfg_messages.h"
#include "cust/patch_image.h"
#include "cust/user_copy.h"
#include "platform/hostfile/hostfile.h"

namespace zol {
namespace {

constexpr char kCustName[] = "ZOLCUST.EXE";
constexpr char kCfgName[] = "ZOL.CFG";
constexpr char kLauncherName[] = "ZOL.EXE";
constexpr char kMainName[] = "ZOLMAIN.EXE";

using PatchImage = int (*)(const CfgText&, const char*, std::string*, std::string*);

// The code comes from the caller because the same message serves ZOL.CFG (2) and the executables
// (3).
int NotInDirectory(const char* name, int code, std::string* out) {
  *out += Message("\"%s\" が同じディレクトリにありません。\n", name);
  return code;
}

// Read, patch in memory, and put the new image in the old one's place.
int PatchFile(const std::string& dir, const char* name, const CfgText& cfg, PatchImage patch, std::string* out) {
  const std::string path = dir + "/" + name;
  // Checked before anything is read: the replace would take the place of a
  // file whose owner has made it read-only.
  if (!platform::HostFileWritable(path)) return NotInDirectory(name, kCustNoExecutable, out);
  std::string image;
  switch (platform::ReadHostFile(path, kMaxImageBytes, &image)) {
    case platform::HostRead::kOk:
      break;
    case platform::HostRead::kCannotOpen:
      return NotInDirectory(name, kCustNoExecutable, out);
    case platform::HostRead::kTooLarge:
      *out += Message("\"%s\" が大きすぎます。 (MAX:%uMB)\n", name, unsigned(kMaxImageBytes >> 20));
      return kCustNoMemory;
    case platform::HostRead::kShortRead:
      *out += Message("\"%s\" の読み込みに失敗しました。\n", name);
      return kCustShortRead;
  }
  int code = patch(cfg, name, &image, out);
  // Returning before the replace leaves the file on disk as it was when a setting is refused.
  if (code != kCustDone) return code;
  switch (platform::ReplaceHostFile(path, image)) {
    case platform::HostReplace::kOk:
      return kCustDone;
    // Same message as a failed write; only the exit code, 2 instead of 99, tells the two apart.
    case platform::HostReplace::kStampFailed:
      *out += Message("\"%s\" の書き込みに失敗しました。\n", name);
      return kCustNoCfg;
    case platform::HostReplace::kWriteFailed:
      break;
  }
  *out += Message("\"%s\" の書き込みに失敗しました。\n", name);
  return kCustShortWrite;
}

}  // namespace

int PatchLauncher(const std::string& dir, const CfgText& cfg, std::string* out) {
  return PatchFile(dir, kLauncherName, cfg, PatchLauncherImage, out);
}

int PatchMain(const std::string& dir, const CfgText& cfg, std::string* out) {
  return PatchFile(dir, kMainName, cfg, PatchMainImage, out);
}

int RunZolcust(const std::string& self, std::string* out) {
  if (platform::HostBaseOf(self) != kCustName) {
    *out += Message("コマンド名が変更されています。\"%s\"に戻してください。\n", kCustName);
    return kCustRenamed;
  }
  const std::string installed = platform::HostDirOf(self);
  // Only a program directory this user cannot write sends the work to the
  // user's own copy of it.
  const bool own_copy = !platform::HostDirWritable(installed);
  // Stays the installed directory unless PrepareUserCopy sets it to the user's copy.
  std::string dir = installed;
  if (own_copy) {
    int code = PrepareUserCopy(installed, &dir, out);
    if (code != kCustDone) return code;
  }
  std::string file;
  // Read from the chosen directory, so a user with a copy is served by the ZOL.CFG in it and not
  // by the installed one.
  if (platform::ReadHostFile(dir + "/" + kCfgName, kMaxImageBytes, &file) != platform::HostRead::kOk)
    return NotInDirectory(kCfgName, kCustNoCfg, out);
  const CfgText cfg = DecodeCfgText(file);
  int code = PatchLauncher(dir, cfg, out);
  // The files are replaced one by one: if this fails, the launcher already holds its new words.
  // Another run can patch both again, since the signatures are kept.
  if (code == kCustDone) code = PatchMain(dir, cfg, out);
  // Recording comes last, so a copy with only one program patched is not recorded here as standing
  // for the installed one.
  if (code == kCustDone && own_copy) code = RecordUserCopy(installed, dir, out);
  if (code == kCustDone) *out += Message("ＺＯＬのカスタマイズが完了しました。\n");
  return code;
}

}  // namespace zol
