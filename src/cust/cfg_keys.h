// The keys of ZOL.CFG by group, in the order the customizer reads them.
#pragma once
#include <cstdint>
#include <vector>

#include "common/configblock.h"

namespace zol {

// PatchLauncherImage pairs these by index with the words of LauncherWords, so both lists need the
// same order and length.
constexpr const char* kLauncherKeys[] = {"EMMpages", "TextBackup", "BeepFlg"};
// FillBlock pairs these by index with the command slots of the ConfigBlock; a key added here needs
// its slot added there.
constexpr const char* kCommandKeys[] = {"Editor", "Pack", "Unpack", "Viewer", "ScrSaver"};
// In the order of ColorIndex.
constexpr const char* kColorKeys[kColorCount] = {
    "Color_Normal",    "Color_ReadOnly", "Color_Hidden",  "Color_System",   "Color_SubDir",   "Color_Mark",
    "Color_Cursor",    "Color_CsrMark",  "Color_CsrSet",  "Color_Tree",     "Color_TreeRev",  "Color_Func",
    "Color_FuncShort", "Color_Macro",    "Color_Frame",   "Color_Title",    "Color_MacFrm",   "Color_MacCmd",
    "Color_MacCur",    "Color_MacCsr",   "Color_QVFrm",   "Color_QVDat",    "Color_FWFrm",    "Color_DBCursor",
    "Color_DBFrame",   "Color_DBCsrSet", "Color_DBInpStr", "Color_DBInpCsr",
};
// Entry i fills SortKey[i] of the block.
constexpr const char* kSortKeys[4] = {"SortKey1", "SortKey2", "SortKey3", "SortKey4"};

// The member pointer lets a single loop in FillBlock fill all these fields, whatever their place
// in the block.
struct NumberKey {
  const char* key;
  int16_t ConfigBlock::*field;
};
// FillBlock reads in this order, so with several bad entries the first one here gives the message.
// A field must be an int16_t to be listed.
constexpr NumberKey kNumberKeys[] = {
    {"FilesMax", &ConfigBlock::FilesMax},       {"TreeMax", &ConfigBlock::TreeMax},
    {"MarkMax", &ConfigBlock::MarkMax},         {"MarkPathMax", &ConfigBlock::MarkPathMax},
    {"PushOut", &ConfigBlock::PushOut},         {"PathOptimize", &ConfigBlock::PathOptimize},
    {"TextBackup", &ConfigBlock::TextBackup},   {"BeepFlg", &ConfigBlock::BeepFlg},
    {"PathRestore", &ConfigBlock::PathRestore}, {"QVLine", &ConfigBlock::QVLine},
    {"QVTab", &ConfigBlock::QVTab},             {"FWLine", &ConfigBlock::FWLine},
    {"SSTime", &ConfigBlock::SSTime},
};

// Every key once, in reading order.
std::vector<const char*> AllCfgKeys();

}  // namespace zol
