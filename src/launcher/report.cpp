/*
 * Writes one message line to standard error, after flushing standard output so that their order
 * holds.
 */
#include "launcher/report.h"

#include <unistd.h>

#include <cstdio>

namespace launcher {
namespace {
bool g_bell = false;
}

void SetReportBell(bool ring) { g_bell = ring; }

void Report(const std::string& utf8_text) {
  std::fflush(stdout);
  std::string line = "zol: " + utf8_text + "\n";
  // The bell is left out when standard error goes to a file or pipe.
  if (g_bell && isatty(STDERR_FILENO)) line = "\a" + line;
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

}  // namespace launcher
