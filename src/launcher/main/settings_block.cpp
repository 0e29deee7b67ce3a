#include "launcher/main/settings_block.h"

#include <cstddef>
#include <cstdint>

namespace launcher {
namespace {

struct SettingsBlock {
  char signature[6];      // "zol98" and a NUL
  uint8_t unused[122];
  uint16_t EMMpages;      // 128
  uint16_t TextBackup;    // 130
  uint16_t BeepFlg;       // 132
};
static_assert(offsetof(SettingsBlock, EMMpages) == 128);
static_assert(offsetof(SettingsBlock, TextBackup) == 130);
static_assert(offsetof(SettingsBlock, BeepFlg) == 132);
static_assert(sizeof(SettingsBlock) == 134);

// Writable, volatile data kept by the linker: the values come from the file
// as ZOLCUST left it, never from constants folded into the code. This is the
// only place the signature is spelt in ZOL.EXE.
[[gnu::used]] volatile SettingsBlock g_settings = {{'z', 'o', 'l', '9', '8', 0}, {}, 3, 1, 1};

}  // namespace

LauncherSettings ReadSettingsBlock() {
  LauncherSettings s;
  s.EMMpages = g_settings.EMMpages;
  s.TextBackup = g_settings.TextBackup;
  s.BeepFlg = g_settings.BeepFlg;
  return s;
}

}  // namespace launcher
