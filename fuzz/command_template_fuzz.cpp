// Command templates ($ tokens, "$%VAR%", "$g" continuations) as users and
// settings write them, expanded by the real file manager over a small drive
// whose names hold the awkward bytes (a "$", trail bytes 5Ch and 7Ch, long
// host names behind aliases). The first byte of an input picks the pane, the
// cursor row, whether files are marked, PathOptimize and TextBackup; the rest
// is the template. Properties:
//   - the result is one of the four, and a refused template leaves the
//     block's command list as it was;
//   - a built list is non-empty lines of at most 125 bytes and its empty
//     line, all inside the block's limit, nothing written after it;
//   - the launcher's split of every line finds no more operators (| < >),
//     quotes and tabs than the template and the macro texts hold, and no
//     more spaces than they hold plus those "$_" puts between the marked
//     files: no name, path or value the expansion put in becomes syntax;
//   - the same template gives the same list again;
//   - a list file is left only by a list that ends by deleting it, with one
//     CR LF line per marked file, and never by a refused template.
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "commands/command_list.h"
#include "commands/handover.h"
#include "common/configblock.h"
#include "core/launcherblock.h"
#include "core/loop/mainloop.h"
#include "core/loop/resume.h"
#include "core/loop/startup.h"
#include "core/panelstate.h"
#include "core/paths.h"
#include "fileops/drive/criterr.h"
#include "fuzz_check.h"
#include "launcher/command_words.h"
#include "panel/filelist.h"
#include "panel/marks.h"
#include "panel/panes.h"
#include "platform/clock/clock.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "platform/kbdbios/kbdbios.h"
#include "platform/kbdbios/key_script.h"
#include "platform/kbdbios/pc98_keys.h"
#include "platform/memory/machine_state.h"
#include "platform/memory/memory.h"
#include "platform/sjis/sjis.h"
#include "platform/vram/vram.h"
#include "tree/dirtree.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kBlockFar = platform::SharedFar(platform::kLauncherConvOff);
constexpr char kUntouched = 0x7E;
constexpr int kMaxKeysPerInput = 2000;

std::string g_base;
int g_markCount = 0;  // the marks made at the start, taken away for inputs without marks
int g_hookCalls = 0;
int g_typist = 0;     // 0: the start-up run's quitting typist, 1: RETURN for every dialog

void RemoveBase() {
  std::error_code ec;
  fs::remove_all(g_base, ec);
}

void MakeFile(const fs::path& p) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << p.filename().string();
}

// Keys once the script has ended: ESC then Y to leave the start-up run;
// RETURN to end any dialog an expansion opens. Paced like a key script, so
// that a dialog emptying the buffer does not eat the next key.
void Typist() {
  FUZZ_CHECK(++g_hookCalls < kMaxKeysPerInput * 100);  // a dialog no key ends
  if (platform::KbdBufferCount() != 0 || platform::KbdEmptyPolls() < 2) return;
  static int step = 0;
  const uint8_t quit[] = {platform::kKeyEsc, 0x15 /* Y */};
  platform::KbdPush(platform::KeyCodeWith(g_typist == 0 ? quit[step++ % 2] : platform::kKeyReturn, 0));
}

void RunKeys(const std::string& script, const std::function<void()>& body) {
  std::string error;
  std::unique_ptr<platform::KeyScriptSource> source = platform::KeyScriptSource::FromText(script, &error);
  FUZZ_CHECK(source != nullptr);
  platform::KbdSetSource(source.get());
  g_hookCalls = 0;
  body();
  platform::KbdSetSource(nullptr);
}

void MarkIn(const char* dir, const std::vector<std::string>& names) {
  std::string back = zol::g_Panel.currentPath;
  FUZZ_CHECK(platform::DosChangeDir(dir) == 0);
  zol::ReadCurrentPath(zol::g_Panel.currentPath);
  static int16_t node = 100;
  const int16_t savedRow = zol::g_SavedTreeRow;
  zol::g_SavedTreeRow = node++;
  zol::ReadFileList(zol::g_Panel.filePattern, zol::Cfg().Attribute);
  for (const std::string& n : names) {
    const int16_t e = zol::FindEntryByName(n.c_str());
    FUZZ_CHECK(e >= 0 && zol::ToggleMark(e) == zol::kMarkDone);
  }
  FUZZ_CHECK(platform::DosChangeDir(back.c_str()) == 0);
  zol::ReadCurrentPath(zol::g_Panel.currentPath);
  zol::g_SavedTreeRow = savedRow;
  zol::ReadFileList(zol::g_Panel.filePattern, zol::Cfg().Attribute);
}

// A:\ROOT.TXT; A:\P\Q\ (the panel) with A$B.TXT MEMO.TXT NOEXT ポ.TXT 表.DOC
// and two long names; A:\P\Q\S\S1.TXT; A:\P\R\R1.TXT; A:\ソ\X.TXT.
void MakeWorld() {
  char tmpl[] = "/tmp/zol-fuzz-templ-XXXXXX";
  FUZZ_CHECK(mkdtemp(tmpl) != nullptr);
  g_base = tmpl;
  std::atexit(RemoveBase);
  const fs::path a = g_base + "/a";
  for (const char* f : {"ROOT.TXT", "P/Q/A$B.TXT", "P/Q/MEMO.TXT", "P/Q/NOEXT", "P/Q/\xe3\x83\x9d.TXT",
                        "P/Q/\xe8\xa1\xa8.DOC", "P/Q/two words.txt", "P/Q/a|b>c\"d.txt", "P/Q/S/S1.TXT",
                        "P/R/R1.TXT", "\xe3\x82\xbd/X.TXT"})
    MakeFile(a / f);
  fs::create_directories(g_base + "/cache");
  // Only what the expansion may read: no value of the host's own comes in.
  clearenv();
  setenv("XDG_CACHE_HOME", (g_base + "/cache").c_str(), 1);
  setenv("ZOL_EMM_DIR", "none", 1);
  setenv("HOME", g_base.c_str(), 1);
  setenv("ZV", "VALUE", 1);
  setenv("TZ", "UTC0", 1);

  FUZZ_CHECK(platform::MachineCreate() == 0);
  platform::DriveConfigs drives{};
  drives[0].present = true;
  drives[0].host_root = a.string();
  FUZZ_CHECK(platform::DosInstallDrives(drives) == 0);
  FUZZ_CHECK(platform::DosSetCurrentDrive(0) == 0);
  zol::Cfg() = zol::ShippedConfig();
  // Macros that continue and name files, beside the shipped ones.
  std::snprintf(zol::Cfg().MacroTable[zol::MacroIndexOfLetter('A')], 64, "dir $f$;vol $p");
  std::snprintf(zol::Cfg().MacroTable[zol::MacroIndexOfLetter('B')], 64, "x $gA");
  zol::Cfg().SSTime = 0;
  platform::DosResetArena();
  platform::VramSetConsole(25, false);
  platform::ConsoleReset();
  platform::ConsoleAttachDisplay(true);
  platform::ClockSetManual(1709294400);
  platform::KbdInit();
  platform::KbdSetEndHook(&Typist);
  zol::g_CritErrHandler = zol::CritErrHandler;

  const std::string handle = "32767", block = std::to_string(kBlockFar);
  const char* argv[] = {"Z:\\ZOLMAIN.EXE", handle.c_str(), block.c_str(), "A:\\P\\Q", nullptr};
  FUZZ_CHECK(zol::StartUp(4, argv) == zol::kStartUpReady);
  zol::MarkTreeNotLoaded();
  zol::ChangeToStartArgument(4, argv);
  const uint8_t first = zol::TakeLoopFromLauncher();
  RunKeys("RIGHT", [&] { zol::MainLoop(first); });
  g_typist = 1;
  MarkIn("A:\\P\\R", {"R1.TXT"});
  MarkIn("A:\\P\\Q\\S", {"S1.TXT"});
  MarkIn("A:\\", {"ROOT.TXT"});
  MarkIn("A:\\P\\Q", {"\x83\x7C.TXT", "A$B.TXT"});
  MarkIn("A:\\\x83\x5C", {"X.TXT"});
  g_markCount = zol::g_Panel.markCount;
  FUZZ_CHECK(g_markCount == 6);
}

struct Syntax {
  size_t ops = 0, quotes = 0, tabs = 0, spaces = 0, allFiles = 0;
};

// Single-byte characters of a Shift-JIS text, as the launcher reads them.
void Count(std::string_view text, Syntax* s) {
  for (size_t i = 0; i < text.size(); i += platform::SjisCharLen(text, i)) {
    if (platform::SjisCharLen(text, i) != 1) continue;
    const char c = text[i];
    s->ops += c == '|' || c == '<' || c == '>';
    s->quotes += c == '"';
    s->tabs += c == '\t';
    s->spaces += c == ' ';
    s->allFiles += c == '$' && i + 1 < text.size() && text[i + 1] == '_';
  }
}

// A line as the launcher reads it: operators are those outside quotes.
Syntax OfLine(const std::string& line) {
  Syntax s;
  Count(line, &s);
  s.ops = 0;
  for (const launcher::Word& w : launcher::SplitWords(line))
    if (w.op) s.ops += w.text.size();
  return s;
}

char* ListArea() {
  return reinterpret_cast<char*>(platform::FarPtr(kBlockFar)) + zol::LauncherCommandListOff(zol::Cfg().TextBackup);
}

struct Outcome {
  int16_t result;
  std::vector<std::string> lines;
};

Outcome Expand(const std::string& templ, int16_t pane, int16_t row) {
  const uint32_t off = zol::LauncherCommandListOff(zol::Cfg().TextBackup);
  const uint32_t limit = zol::CommandListLimit();
  FUZZ_CHECK(limit > off && limit <= zol::kLbMinSize);
  char* list = ListArea();
  std::memset(list, kUntouched, limit - off);
  std::snprintf(zol::CommandLine(), zol::kCommandLineChars + 1, "%s", templ.c_str());
  Outcome out;
  RunKeys("\"PRM\" RETURN", [&] { out.result = zol::BuildCommandList(pane, row); });
  FUZZ_CHECK(out.result == zol::kListBuilt || out.result == zol::kListAbandoned ||
             out.result == zol::kListTooLarge || out.result == zol::kListTooManyMacros);
  if (out.result != zol::kListBuilt) {
    for (uint32_t i = 0; i < limit - off; ++i) FUZZ_CHECK(list[i] == kUntouched);
    return out;
  }
  uint32_t at = 0;
  for (;;) {
    FUZZ_CHECK(at < limit - off);
    const size_t len = strnlen(list + at, limit - off - at);
    FUZZ_CHECK(at + len < limit - off);
    if (len == 0) break;
    FUZZ_CHECK(len <= size_t(zol::kMaxLineChars));
    out.lines.emplace_back(list + at, len);
    at += uint32_t(len) + 1;
  }
  for (uint32_t i = at + 1; i < limit - off; ++i) FUZZ_CHECK(list[i] == kUntouched);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool made = (MakeWorld(), true);
  (void)made;
  if (size == 0) return 0;
  const uint8_t pick = data[0];
  std::string templ(reinterpret_cast<const char*>(data + 1), size - 1);
  templ = templ.substr(0, std::min(templ.find('\0'), size_t(zol::kCommandLineChars)));

  const int16_t pane = (pick & 1) ? zol::kFilePane : zol::kTreePane;
  const int16_t row = int16_t((pick >> 1) & 7);
  const bool marks = pick & 0x10;
  zol::Cfg().PathOptimize = (pick & 0x20) ? 1 : 0;
  zol::Cfg().TextBackup = (pick & 0x40) ? 1 : 0;
  zol::g_Panel.markCount = int16_t(marks ? g_markCount : 0);
  const std::string listFile = zol::g_Panel.listFilePath;
  std::string listHost;
  FUZZ_CHECK(platform::DosToHostPath(listFile, &listHost) == 0);
  std::error_code ec;
  fs::remove(listHost, ec);

  const Outcome first = Expand(templ, pane, row);
  if (first.result == zol::kListBuilt) {
    // What the lines may hold: the template's and every macro's syntax.
    Syntax allowed;
    Count(templ, &allowed);
    for (const auto& macro : zol::Cfg().MacroTable) Count(std::string_view(macro, strnlen(macro, sizeof macro)), &allowed);
    const size_t between = allowed.allFiles * size_t(marks ? g_markCount - 1 : 0);
    for (const std::string& line : first.lines) {
      const Syntax s = OfLine(line);
      FUZZ_CHECK(s.ops <= allowed.ops);
      FUZZ_CHECK(s.quotes <= allowed.quotes);
      FUZZ_CHECK(s.tabs <= allowed.tabs);
      FUZZ_CHECK(s.spaces <= allowed.spaces + between);
    }
    // (A template may write that line itself: then no file need be there.)
    const bool deletes = !first.lines.empty() && first.lines.back() == "del " + listFile;
    FUZZ_CHECK(deletes || !fs::exists(listHost));
    if (fs::exists(listHost)) {
      std::ifstream in(listHost, std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      size_t crlf = 0;
      for (size_t p = bytes.find("\r\n"); p != std::string::npos; p = bytes.find("\r\n", p + 2)) ++crlf;
      FUZZ_CHECK(crlf == size_t(g_markCount) && bytes.size() >= 2 && bytes.substr(bytes.size() - 2) == "\r\n");
    }
  } else {
    FUZZ_CHECK(!fs::exists(listHost));
  }
  fs::remove(listHost, ec);

  const Outcome again = Expand(templ, pane, row);
  FUZZ_CHECK(again.result == first.result && again.lines == first.lines);
  fs::remove(listHost, ec);
  zol::g_Panel.markCount = int16_t(g_markCount);
  return 0;
}
