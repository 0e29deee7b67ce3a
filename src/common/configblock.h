// The settings compiled into ZOLMAIN.EXE: one block of initialised data that
// begins with the signature "zol98". The customizer patches it inside the
// executable file, so the program reads every field at run time and never
// writes the block back to disk.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "the block is stored little-endian");

namespace zol {

constexpr int kCommandLen = 32;
constexpr int kExtEntries = 64;
constexpr int kExtEntryLen = 64;
constexpr int kMacroEntries = 52;  // A-Z, then a-z
constexpr int kMacroEntryLen = 64;
constexpr int kColorCount = 28;
constexpr int kTreePathLen = 65;

// Indexes of the colour table, in the order the block stores them.
enum ColorIndex : int {
  Color_Normal,
  Color_ReadOnly,
  Color_Hidden,
  Color_System,
  Color_SubDir,
  Color_Mark,
  Color_Cursor,
  Color_CsrMark,
  Color_CsrSet,
  Color_Tree,
  Color_TreeRev,
  Color_Func,
  Color_FuncShort,
  Color_Macro,
  Color_Frame,
  Color_Title,
  Color_MacFrm,
  Color_MacCmd,
  Color_MacCur,
  Color_MacCsr,
  Color_QVFrm,
  Color_QVDat,
  Color_FWFrm,
  Color_DBCursor,
  Color_DBFrame,
  Color_DBCsrSet,
  Color_DBInpStr,
  Color_DBInpCsr,
};

#pragma pack(push, 1)
struct ConfigBlock {
  char signature[6];  // "zol98" and a NUL
  char Editor[kCommandLen];
  char Pack[kCommandLen];
  char Unpack[kCommandLen];
  char Viewer[kCommandLen];
  char ScrSaver[kCommandLen];
  // Entry: bytes 0-2 the extension padded with spaces, then the command.
  char ExtTable[kExtEntries][kExtEntryLen];
  char MacroTable[kMacroEntries][kMacroEntryLen];
  uint16_t Colors[kColorCount];  // attribute words, indexed by ColorIndex
  uint16_t Attribute;            // directory-reading mask, low byte used
  uint16_t ViewMode;
  uint8_t SortKey[4];  // SortKey1-SortKey4
  int16_t FilesMax;
  int16_t TreeMax;
  int16_t MarkMax;
  int16_t MarkPathMax;
  int16_t PushOut;
  int16_t PathOptimize;
  int16_t TextBackup;
  int16_t BeepFlg;
  int16_t PathRestore;
  int16_t QVLine;
  int16_t QVTab;
  int16_t FWLine;
  int16_t SSTime;
  uint32_t TreeDrive;  // bit n: drive A + n keeps its tree file in TreePath
  char TreePath[kTreePathLen];
};
#pragma pack(pop)

static_assert(sizeof(ConfigBlock) == 7749);
static_assert(offsetof(ConfigBlock, signature) == 0);
static_assert(offsetof(ConfigBlock, Editor) == 6);
static_assert(offsetof(ConfigBlock, Pack) == 38);
static_assert(offsetof(ConfigBlock, Unpack) == 70);
static_assert(offsetof(ConfigBlock, Viewer) == 102);
static_assert(offsetof(ConfigBlock, ScrSaver) == 134);
static_assert(offsetof(ConfigBlock, ExtTable) == 166);
static_assert(offsetof(ConfigBlock, MacroTable) == 4262);
static_assert(offsetof(ConfigBlock, Colors) == 7590);
static_assert(offsetof(ConfigBlock, Attribute) == 7646);
static_assert(offsetof(ConfigBlock, ViewMode) == 7648);
static_assert(offsetof(ConfigBlock, SortKey) == 7650);
static_assert(offsetof(ConfigBlock, FilesMax) == 7654);
static_assert(offsetof(ConfigBlock, TreeMax) == 7656);
static_assert(offsetof(ConfigBlock, MarkMax) == 7658);
static_assert(offsetof(ConfigBlock, MarkPathMax) == 7660);
static_assert(offsetof(ConfigBlock, PushOut) == 7662);
static_assert(offsetof(ConfigBlock, PathOptimize) == 7664);
static_assert(offsetof(ConfigBlock, TextBackup) == 7666);
static_assert(offsetof(ConfigBlock, BeepFlg) == 7668);
static_assert(offsetof(ConfigBlock, PathRestore) == 7670);
static_assert(offsetof(ConfigBlock, QVLine) == 7672);
static_assert(offsetof(ConfigBlock, QVTab) == 7674);
static_assert(offsetof(ConfigBlock, FWLine) == 7676);
static_assert(offsetof(ConfigBlock, SSTime) == 7678);
static_assert(offsetof(ConfigBlock, TreeDrive) == 7680);
static_assert(offsetof(ConfigBlock, TreePath) == 7684);

// The macro slot of a letter: A-Z are entries 0-25, a-z entries 26-51.
constexpr int MacroIndexOfLetter(char letter) {
  if (letter >= 'A' && letter <= 'Z') return letter - 'A';
  if (letter >= 'a' && letter <= 'z') return 26 + (letter - 'a');
  return -1;
}

// The values the block ships with. Built at compile time only: nothing but
// the one instance below carries the signature into an executable.
consteval ConfigBlock ShippedConfig() {
  ConfigBlock c{};
  auto put = [](char* dst, const char* s) {
    while (*s) *dst++ = *s++;
  };
  put(c.signature, "zol98");
  put(c.Editor, "edit");
  put(c.Pack, "lha u");
  put(c.Unpack, "lha x");
  put(c.Viewer, "type");
  put(c.ScrSaver, "saver");
  put(c.MacroTable[MacroIndexOfLetter('z')], "zolcust");
  const uint16_t colors[kColorCount] = {
      0x00E1, 0x0081, 0x0021, 0x0061, 0x00A1, 0x00A5, 0x00C5, 0x0085, 0x00C9, 0x00E1,
      0x0021, 0x00E5, 0x00C5, 0x00C5, 0x0085, 0x00A5, 0x00A5, 0x00E1, 0x00C1, 0x00C5,
      0x00A5, 0x00E1, 0x0085, 0x00E5, 0x00A5, 0x00A1, 0x00E1, 0x00E7,
  };
  for (int i = 0; i < kColorCount; ++i) c.Colors[i] = colors[i];
  c.Attribute = 0x0037;
  c.ViewMode = 0x000F;
  // The largest capacities whose arrays still fit one 64 KB block each: a
  // Linux home or the host root holds far more than a floppy disk.
  c.FilesMax = 2047;
  c.TreeMax = 4095;
  c.MarkMax = 512;
  c.MarkPathMax = 64;
  c.PushOut = 0;
  c.PathOptimize = 1;
  c.TextBackup = 1;
  c.BeepFlg = 1;
  c.PathRestore = 1;
  c.QVLine = 6;
  c.QVTab = 4;
  c.FWLine = 16;
  c.SSTime = 5;
  c.TreeDrive = 0;
  return c;
}

// The block of this executable. Its address is hidden from the optimiser,
// so every read goes to the (possibly patched) bytes in the data section.
// Linking this pulls the one instance into the program.
ConfigBlock& Cfg();

}  // namespace zol
