#include "cust/patch_image.h"

#include <cstring>

#include "common/configblock.h"
#include "cust/cfg_messages.h"
#include "cust/cfg_readers.h"

namespace zol {
namespace {

// The keys of the colour table, in the order of ColorIndex.
constexpr const char* kColorKeys[kColorCount] = {
    "Color_Normal",  "Color_ReadOnly", "Color_Hidden",    "Color_System",   "Color_SubDir",   "Color_Mark",
    "Color_Cursor",  "Color_CsrMark",  "Color_CsrSet",    "Color_Tree",     "Color_TreeRev",  "Color_Func",
    "Color_FuncShort", "Color_Macro",  "Color_Frame",     "Color_Title",    "Color_MacFrm",   "Color_MacCmd",
    "Color_MacCur",  "Color_MacCsr",   "Color_QVFrm",     "Color_QVDat",    "Color_FWFrm",    "Color_DBCursor",
    "Color_DBFrame", "Color_DBCsrSet", "Color_DBInpStr",  "Color_DBInpCsr",
};

struct NumberKey {
  const char* key;
  int16_t ConfigBlock::*field;
};
constexpr NumberKey kNumberKeys[] = {
    {"FilesMax", &ConfigBlock::FilesMax},       {"TreeMax", &ConfigBlock::TreeMax},
    {"MarkMax", &ConfigBlock::MarkMax},         {"MarkPathMax", &ConfigBlock::MarkPathMax},
    {"PushOut", &ConfigBlock::PushOut},         {"PathOptimize", &ConfigBlock::PathOptimize},
    {"TextBackup", &ConfigBlock::TextBackup},   {"BeepFlg", &ConfigBlock::BeepFlg},
    {"PathRestore", &ConfigBlock::PathRestore}, {"QVLine", &ConfigBlock::QVLine},
    {"QVTab", &ConfigBlock::QVTab},             {"FWLine", &ConfigBlock::FWLine},
    {"SSTime", &ConfigBlock::SSTime},
};

bool ReadWord(const CfgText& cfg, const char* key, uint16_t* word, std::string* msg) {
  uint8_t bits = 0;
  if (!ReadBitPattern(cfg, key, &bits, msg)) return false;
  *word = bits;  // high byte 0
  return true;
}

// Every field in block order; the code of the first group that fails.
int FillBlock(const CfgText& cfg, ConfigBlock* b, std::string* msg) {
  if (!ReadCommandString(cfg, "Editor", b->Editor, msg) || !ReadCommandString(cfg, "Pack", b->Pack, msg) ||
      !ReadCommandString(cfg, "Unpack", b->Unpack, msg) || !ReadCommandString(cfg, "Viewer", b->Viewer, msg) ||
      !ReadCommandString(cfg, "ScrSaver", b->ScrSaver, msg))
    return kCustCommandOrLauncher;
  if (!ReadExtensionLines(cfg, b->ExtTable, msg)) return kCustExtensions;
  if (!ReadMacroLines(cfg, b->MacroTable, msg)) return kCustMacros;
  for (int i = 0; i < kColorCount; ++i)
    if (!ReadWord(cfg, kColorKeys[i], &b->Colors[i], msg)) return kCustColours;
  if (!ReadWord(cfg, "Attribute", &b->Attribute, msg) || !ReadWord(cfg, "ViewMode", &b->ViewMode, msg))
    return kCustFlagsAndSort;
  const char* sort_keys[4] = {"SortKey1", "SortKey2", "SortKey3", "SortKey4"};
  for (int i = 0; i < 4; ++i)
    if (!ReadBitPattern(cfg, sort_keys[i], &b->SortKey[i], msg)) return kCustFlagsAndSort;
  for (const NumberKey& k : kNumberKeys) {
    uint16_t n = 0;
    if (!ReadNumber(cfg, k.key, &n, msg)) return kCustNumbers;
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
  if (at == std::string::npos || at + kLauncherWordsOffset + sizeof(LauncherWords) > image->size())
    return NoBlock(name, msg);
  LauncherWords w;
  std::memcpy(&w, image->data() + at + kLauncherWordsOffset, sizeof w);
  if (!ReadNumber(cfg, "EMMpages", &w.EMMpages, msg) || !ReadNumber(cfg, "TextBackup", &w.TextBackup, msg) ||
      !ReadNumber(cfg, "BeepFlg", &w.BeepFlg, msg))
    return kCustCommandOrLauncher;
  std::memcpy(image->data() + at + kLauncherWordsOffset, &w, sizeof w);
  return kCustDone;
}

int PatchMainImage(const CfgText& cfg, const char* name, std::string* image, std::string* msg) {
  size_t window = image->size() > kMainSearchWindow ? image->size() - kMainSearchWindow : 0;
  size_t at = FindSignature(*image, window);
  if (at == std::string::npos || at + sizeof(ConfigBlock) > image->size()) return NoBlock(name, msg);
  ConfigBlock block;
  std::memcpy(&block, image->data() + at, sizeof block);
  int code = FillBlock(cfg, &block, msg);
  if (code != kCustDone) return code;
  std::memcpy(image->data() + at, &block, sizeof block);
  return kCustDone;
}

}  // namespace zol
