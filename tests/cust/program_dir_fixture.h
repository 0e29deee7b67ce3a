// A program directory of its own for each test: copies of the built
// ZOL.EXE and ZOLMAIN.EXE with an old time stamp, and a ZOL.CFG.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "common/configblock.h"
#include "cust/patch_image.h"
#include "../support/file_bytes.h"

namespace zol::test {

namespace fs = std::filesystem;

inline std::string ReadBytes(const fs::path& p) { return ReadFileBytes(p); }

inline void WriteBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

// The settings source of the tree (UTF-8, LF).
inline std::string ShippedSource() { return ReadBytes(fs::path(ZOL_SOURCE_DIR) / "data/ZOL.CFG"); }

// `text` with the line of `key` (the line that starts with the key and a
// space) replaced by `line`, or removed when `line` is empty.
inline std::string WithLine(std::string text, const std::string& key, const std::string& line) {
  size_t at = text.find("\n" + key + " ");
  if (text.compare(0, key.size() + 1, key + " ") == 0) at = 0;
  else if (at != std::string::npos) ++at;
  EXPECT_NE(at, std::string::npos) << key;
  if (at == std::string::npos) return text;
  size_t end = text.find('\n', at);
  text.replace(at, end == std::string::npos ? std::string::npos : end - at + 1, line.empty() ? "" : line + "\n");
  return text;
}

class ProgramDirTest : public ::testing::Test {
 protected:
  static constexpr time_t kOldTime = 981173106;  // 2001-02-03

  void SetUp() override {
    char tmpl[] = "/tmp/zolcust-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    for (const char* name : {"ZOL.EXE", "ZOLMAIN.EXE", "ZOL.CFG"}) {
      fs::copy_file(fs::path(ZOL_PROGRAM_DIR) / name, dir_ / name);
    }
    Date("ZOL.EXE");
    Date("ZOLMAIN.EXE");
    launcher_ = ReadBytes(dir_ / "ZOL.EXE");
    main_ = ReadBytes(dir_ / "ZOLMAIN.EXE");
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }

  void Date(const char* name) {
    struct utimbuf t{kOldTime, kOldTime};
    ASSERT_EQ(utime((dir_ / name).c_str(), &t), 0);
  }
  void WriteCfg(const std::string& text) { WriteBytes(dir_ / "ZOL.CFG", text); }
  std::string Self() const { return (dir_ / "ZOLCUST.EXE").string(); }
  bool LauncherUnchanged() const { return ReadBytes(dir_ / "ZOL.EXE") == launcher_; }
  bool MainUnchanged() const { return ReadBytes(dir_ / "ZOLMAIN.EXE") == main_; }

  // The block as the file now holds it, found by its signature.
  ConfigBlock MainBlock() const {
    std::string exe = ReadBytes(dir_ / "ZOLMAIN.EXE");
    ConfigBlock b{};
    size_t at = FindSignature(exe, exe.size() > kMainSearchWindow ? exe.size() - kMainSearchWindow : 0);
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos && at + sizeof b <= exe.size()) std::memcpy(&b, exe.data() + at, sizeof b);
    return b;
  }
  LauncherWords LauncherBlockWords() const {
    std::string exe = ReadBytes(dir_ / "ZOL.EXE");
    LauncherWords w{};
    size_t at = FindSignature(exe, 0);
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos) std::memcpy(&w, exe.data() + at + kLauncherWordsOffset, sizeof w);
    return w;
  }

  fs::path dir_;
  std::string launcher_, main_;
};

}  // namespace zol::test
