// A host file of a given size and local modification time, for fixtures
// whose tests read sizes and DOS time stamps back.
#pragma once
#include <utime.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

namespace zol::test {

inline void MakeDatedFile(const std::filesystem::path& p, size_t size, char fill, int y, int mo, int d, int h,
                          int mi, int s = 0) {
  std::filesystem::create_directories(p.parent_path());
  { std::ofstream(p, std::ios::binary) << std::string(size, fill); }
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  tm.tm_isdst = -1;
  const time_t t = std::mktime(&tm);
  struct utimbuf times{t, t};
  utime(p.c_str(), &times);
}

}  // namespace zol::test
