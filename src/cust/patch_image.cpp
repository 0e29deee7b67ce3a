/*
 * Carries the decoded settings into the binary blocks inside the two executables. A block is
 * located by its signature, copied out, filled by the readers and laid back over the same bytes,
 * so the image never changes size. Reading stops at the first failure, so the order of the reads
 * decides which message and exit code a ZOL.CFG with several errors gives.
 */
#include "cust/patch_image.h"

#include <cstring>
#include <iterator>

#include "common/configblock.h"
#include "cust/cfg_messages.h"
#include "cust/cfg_keys.h"
#include "cust/cfg_readers.h"

namespace zol {
namespace {

// Widens an eight-character pattern to the block's 16-bit field: "00011110" sets bits 4 to 1 and
// gives 001Eh.
bool ReadWord(const CfgText& cfg, const char* key, uint16_t* word, std::string* msg) {
  uint8_t bits = 0;
  if (!ReadBitPattern(cfg, key, &bits, msg)) return false;
  *word = bits;  // high byte 0
  return true;
}

// Every field in block order; the code of the first group that fails.
int FillBlock(const CfgText& cfg, ConfigBlock* b, std::string* msg) {
  // Pointers to whole arrays keep the slot length in the type, which ReadCommandString demands.
  // The order is that of kCommandKeys, whose size bounds the loop.
  char (*const commands[])[kCommandLen] = {&b->Editor, &b->Pack, &b->Unpack, &b->Viewer, &b->ScrSaver};
  for (size_t i = 0; i < std::size(kCommandKeys); ++i)
    if (!ReadCommandString(cfg, kCommandKeys[i], *commands[i], msg)) return kCustCommandOrLauncher;
  if (!ReadExtensionLines(cfg, b->ExtTable, msg)) return kCustExtensions;
  if (!ReadMacroLines(cfg, b->MacroTable, msg)) return kCustMacros;
  for (int i = 0; i < kColorCount; ++i)
    if (!ReadWord(cfg, kColorKeys[i], &b->Colors[i], msg)) return kCustColours;
  if (!ReadWord(cfg, "Attribute", &b->Attribute, msg) || !ReadWord(cfg, "ViewMode", &b->ViewMode, msg))
    return kCustFlagsAndSort;
  for (int i = 0; i < 4; ++i)
    if (!ReadBitPattern(cfg, kSortKeys[i], &b->SortKey[i], msg)) return kCustFlagsAndSort;
  for (const NumberKey& k : kNumberKeys) {
    uint16_t n = 0;
    if (!ReadNumber(cfg, k.key, &n, msg)) return kCustNumbers;
    // The cast keeps the bit pattern: "-1" arrives as 65535 and is stored as -1.
    b->*k.field = int16_t(n);
  }
  if (!ReadDriveMask(cfg, "TreeDrive", &b->TreeDrive, msg)) return kCustTreeDrive;
  if (!ReadPath(cfg, "TreePath", b->TreePath, msg)) return kCustTreePath;
  return kCustDone;
}

int NoBlock(const char* name, std::string* msg) {
  *msg += Message("データ領域が見つかりません。(%s)\n", name);
  return kCustNoBlock;
}

}  // namespace

size_t FindSignature(const std::string& image, size_t from) {
  return image.find(std::string_view(kSignature, std::strlen(kSignature)), from);
}

int PatchLauncherImage(const CfgText& cfg, const char* name, std::string* image, std::string* msg) {
  size_t at = FindSignature(*image, 0);
  // The words must lie wholly inside the image: 128 + 6 bytes, so the signature has to start at
  // least 134 bytes before the end.
  if (at == std::string::npos || at + kLauncherWordsOffset + sizeof(LauncherWords) > image->size())
    return NoBlock(name, msg);
  alignas(2) LauncherWords w;  // its words are read and written through pointers
  std::memcpy(&w, image->data() + at + kLauncherWordsOffset, sizeof w);
  uint16_t* const words[] = {&w.EMMpages, &w.TextBackup, &w.BeepFlg};
  for (size_t i = 0; i < std::size(kLauncherKeys); ++i)
    if (!ReadNumber(cfg, kLauncherKeys[i], words[i], msg)) return kCustCommandOrLauncher;
  std::memcpy(image->data() + at + kLauncherWordsOffset, &w, sizeof w);
  return kCustDone;
}

int PatchMainImage(const CfgText& cfg, const char* name, std::string* image, std::string* msg) {
  // An image of 100000 bytes is searched from 67232 on; one of 32768 bytes or less from its start.
  // A signature before the window is ignored.
  size_t window = image->size() > kMainSearchWindow ? image->size() - kMainSearchWindow : 0;
  size_t at = FindSignature(*image, window);
  if (at == std::string::npos || at + sizeof(ConfigBlock) > image->size()) return NoBlock(name, msg);
  alignas(4) ConfigBlock block;  // packed: its words are aligned only if the block is
  // Starting from the image's own bytes preserves whatever no reader sets, such as the signature
  // at the front, by which the next run finds the block again.
  std::memcpy(&block, image->data() + at, sizeof block);
  int code = FillBlock(cfg, &block, msg);
  if (code != kCustDone) return code;
  std::memcpy(image->data() + at, &block, sizeof block);
  return kCustDone;
}

}  // namespace zol
