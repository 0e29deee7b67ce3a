// The launcher's settings block inside ZOL.EXE: "zol98" and three words at
// 128, 130 and 132 from the signature, which ZOLCUST patches in the file.
#pragma once
#include "launcher/launcher.h"

namespace launcher {

LauncherSettings ReadSettingsBlock();

}  // namespace launcher
