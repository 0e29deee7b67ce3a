// The two patch steps on the image of an executable in memory: the readers
// of ZOL.CFG fill a copy of the block, and only when every one of them
// succeeded is the copy put back into the image.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "cust/cfg_text.h"

namespace zol {

// Exit codes of ZOLCUST.EXE.
enum CustCode : int {
  kCustDone = 0,
  kCustRenamed = 1,        // not run as ZOLCUST.EXE
  kCustNoCfg = 2,          // ZOL.CFG unreadable, or a time stamp not restored
  kCustNoExecutable = 3,   // an executable missing or not writable
  kCustNoMemory = 4,       // the image would be too large
  kCustShortRead = 5,
  kCustNoBlock = 6,
  kCustCommandOrLauncher = 7,
  kCustExtensions = 8,
  kCustMacros = 9,
  kCustColours = 10,
  kCustFlagsAndSort = 11,
  kCustNumbers = 12,
  kCustTreeDrive = 13,
  kCustTreePath = 14,
  kCustShortWrite = 99,
};

constexpr char kSignature[] = "zol98";  // five bytes; the blocks store it with its NUL
// ZOLMAIN.EXE as built keeps its block in its last 32 KB, and the signature
// occurs once there.
constexpr size_t kMainSearchWindow = 32768;

// The three words of the launcher's block, 128 bytes after its signature.
#pragma pack(push, 1)
struct LauncherWords {
  uint16_t EMMpages;
  uint16_t TextBackup;
  uint16_t BeepFlg;
};
#pragma pack(pop)
constexpr size_t kLauncherWordsOffset = 128;
static_assert(sizeof(LauncherWords) == 6);

// First byte of the first "zol98" at or after `from`; npos without one.
size_t FindSignature(const std::string& image, size_t from);

// ZOL.EXE: EMMpages, TextBackup, BeepFlg. kCustDone, kCustNoBlock or
// kCustCommandOrLauncher; `name` names the file in the messages.
int PatchLauncherImage(const CfgText& cfg, const char* name, std::string* image, std::string* msg);
// ZOLMAIN.EXE: every field of the ConfigBlock found in the search window.
int PatchMainImage(const CfgText& cfg, const char* name, std::string* image, std::string* msg);

}  // namespace zol
