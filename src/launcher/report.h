// The launcher's messages: one line on standard error, "zol: " in front,
// with the bell when BeepFlg is set.
#pragma once
#include <string>

namespace launcher {

void SetReportBell(bool ring);
void Report(const std::string& utf8_text);

}  // namespace launcher
