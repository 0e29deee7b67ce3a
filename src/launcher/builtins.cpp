// The DOS built-ins the launcher does itself, on the shared machine state:
// drive change, cd/chdir, del/erase, type, edit and command.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "launcher/command_runner.h"
#include "launcher/dos_paths.h"
#include "launcher/pager.h"
#include "launcher/program_lookup.h"
#include "launcher/report.h"
#include "launcher/spawn.h"
#include "launcher/terminal_mode.h"
#include "platform/dos/dos.h"
#include "platform/sjis/sjis.h"

namespace launcher {
namespace {

// Steps by whole characters, because the second byte of a Shift-JIS pair can have the value of an
// ASCII capital and changing it would turn the pair into another character.
std::string Lower(const std::string& s) {
  std::string out = s;
  for (size_t i = 0; i < out.size(); i += platform::SjisCharLen(out, i))
    if (platform::SjisCharLen(out, i) == 1) out[i] = char(std::tolower(uint8_t(out[i])));
  return out;
}

// Quoting keeps a word that begins with a slash as an ordinary argument.
bool IsSwitch(const Word& w) { return !w.quoted && !w.text.empty() && w.text[0] == '/'; }

// Skips the command name and drops switches without interpreting them. Command needs its "/c" and
// so gets the full word list instead.
std::vector<Word> Arguments(const std::vector<Word>& words) {
  std::vector<Word> args;
  for (size_t i = 1; i < words.size(); ++i)
    if (!IsSwitch(words[i])) args.push_back(words[i]);
  return args;
}

// Always returns 1, so a caller can report and fail in one statement. An empty `what` leaves out
// the prefix, and a code not listed gets the general text.
int DosError(const std::string& what, int code) {
  const char* text = "エラーが発生しました。";
  switch (code) {
    case platform::kDosErrFileNotFound: text = "ファイルが見つかりません。"; break;
    case platform::kDosErrPathNotFound: text = "パスが見つかりません。"; break;
    case platform::kDosErrAccessDenied: text = "アクセスできません。"; break;
    case platform::kDosErrInvalidDrive: text = "ドライブの指定が違います。"; break;
    case platform::kDosErrWriteProtect: text = "書き込み禁止です。"; break;
    case platform::kDosErrNotReady: text = "ドライブの準備ができていません。"; break;
  }
  Report((what.empty() ? "" : HostText(what) + ": ") + text);
  return 1;
}

bool IsDriveOnly(const std::string& s) { return s.size() == 2 && std::isalpha(uint8_t(s[0])) && s[1] == ':'; }

int ChangeDrive(const std::string& word) {
  int drive = std::toupper(uint8_t(word[0])) - 'A';
  int rc = platform::DosSetCurrentDrive(drive);
  // The drive is read back, so a call that returns 0 without switching still counts as an invalid
  // drive.
  if (rc == 0 && platform::DosGetCurrentDrive() != drive) rc = platform::kDosErrInvalidDrive;
  return rc == 0 ? 0 : DosError("", platform::kDosErrInvalidDrive);
}

int ChangeDir(const std::vector<Word>& args) {
  if (args.empty() || IsDriveOnly(args[0].text)) {
    // Without a path: show the current directory (of the drive named).
    int drive = args.empty() ? platform::DosGetCurrentDrive() : std::toupper(uint8_t(args[0].text[0])) - 'A';
    char dir[64] = {};
    // `drive` counts from 0 for A, but this call takes 1 for A: for "B:" drive is 1 and 2 is
    // passed.
    int rc = platform::DosGetCurrentDir(drive + 1, dir);
    if (rc != 0) return DosError("", rc);
    std::printf("%c:\\%s\n", 'A' + drive, HostText(dir).c_str());
    return 0;
  }
  int rc = platform::DosChangeDir(args[0].text.c_str());
  return rc == 0 ? 0 : DosError(args[0].text, rc);
}

// The directory part of a DOS path with its separator ("A:", "SUB\", "").
std::string DirPart(const std::string& s) {
  // A drive prefix counts as directory even without a backslash. For "A:SUB\X.TXT" cut starts at 2
  // and the backslash at index 5 moves it to 6, giving "A:SUB\". The loop steps by characters
  // because the second byte of a Shift-JIS pair can equal a backslash.
  size_t cut = (s.size() >= 2 && s[1] == ':') ? 2 : 0;
  for (size_t i = 0; i < s.size(); i += platform::SjisCharLen(s, i))
    if (platform::SjisCharLen(s, i) == 1 && s[i] == '\\') cut = i + 1;
  return s.substr(0, cut);
}

// Looks only at the part after the directory, so "A:SUB\*.*" matches as "*.*" does.
bool MatchesEverything(const std::string& pattern) {
  std::string name = pattern.substr(DirPart(pattern).size());
  return name == "*.*" || name == "*" || name == "????????.???";
}

bool Confirm(const std::string& question) {
  // With nobody to ask, the answer is no, so a delete of everything is refused.
  if (!Interactive()) return false;
  std::printf("%s", question.c_str());
  // The question has no newline, so it must be flushed to be seen before the key is awaited.
  std::fflush(stdout);
  std::string key = ReadOneKey();
  std::printf("%s\n", key.c_str());
  return key == "y" || key == "Y";
}

int DeleteFiles(const std::vector<Word>& args) {
  if (args.empty()) {
    Report("ファイル名を指定してください。");
    return 1;
  }
  // Keeps the last failure: later successes do not reset it, and one bad argument does not stop
  // the others.
  int result = 0;
  for (const Word& w : args) {
    if (!HasWildcard(w)) {
      int rc = platform::DosDelete(w.text.c_str());
      if (rc != 0) result = DosError(w.text, rc);
      continue;
    }
    if (MatchesEverything(w.text) &&
        !Confirm(HostText(DirPart(w.text)) + "*.* のファイルをすべて削除します。よろしいですか (Y/N)? ")) {
      result = 1;
      continue;
    }
    // Collect first: deleting while the search runs must not skip entries.
    std::vector<std::string> names;
    platform::DosDta dta{};
    // Hidden, system and directory entries are not asked for in the search mask.
    for (int rc = platform::DosFindFirst(w.text.c_str(), platform::kAttrReadOnly | platform::kAttrArchive, &dta);
         rc == 0; rc = platform::DosFindNext(&dta))
      names.push_back(DirPart(w.text) + dta.name);
    if (names.empty()) result = DosError(w.text, platform::kDosErrFileNotFound);
    for (const std::string& n : names) {
      int rc = platform::DosDelete(n.c_str());
      if (rc != 0) result = DosError(n, rc);
    }
  }
  return result;
}

int TypeFiles(const std::vector<Word>& args) {
  if (args.empty()) {
    Report("ファイル名を指定してください。");
    return 1;
  }
  int result = 0;
  for (const Word& w : args) {
    std::string host;
    uint8_t attr = 0;
    int rc = platform::DosGetAttributes(w.text.c_str(), &attr);
    // A directory has attributes too, so it is turned into an error here. Each later step runs
    // only while rc is still 0.
    if (rc == 0 && (attr & platform::kAttrDirectory)) rc = platform::kDosErrAccessDenied;
    if (rc == 0) rc = platform::DosToHostPath(w.text, &host);
    if (rc != 0) {
      result = DosError(w.text, rc);
      continue;
    }
    if (TypeFile(host, HostText(w.text)) != 0) result = 1;
  }
  return result;
}

// vi, else the system's chosen editor or a common one, as found in PATH.
std::string AvailableEditor() {
  // The order is the preference: the first name found wins.
  for (const char* name : {"vi", "editor", "nano", "vim", "mg", "ed"}) {
    FoundProgram prog;
    if (FindProgram(name, "", &prog)) return prog.host_path;
  }
  return "";
}

// The user's editor, as other programs run it: through the shell with the
// files as positional parameters, so that "$EDITOR" may carry options while
// the file names stay plain arguments.
int Edit(const std::vector<Word>& args) {
  const char* editor = std::getenv("VISUAL");
  // A variable that is set but empty counts as unset.
  if (!editor || !*editor) editor = std::getenv("EDITOR");
  std::string found;
  if (!editor || !*editor) {
    // Neither is set: the first editor this machine has.
    found = AvailableEditor();
    if (found.empty()) {
      Report("エディタが見つかりません。VISUAL か EDITOR を設定してください。");
      return 1;
    }
    // This is a path, not a command with options, so it is quoted before it goes into the script.
    // `found` is declared outside the block because `editor` points into it until the end.
    found = ShellQuote(found);
    editor = found.c_str();
  }
  // RunCommandLine enters the host directory only after the built-ins have had their turn, so Edit
  // has to do it itself.
  if (EnterCurrentDir() != 0) return 1;
  // The last "sh" becomes $0, so the files start at $1 and "$@" holds just them. With EDITOR set
  // to "vi -R" and two files, the shell runs vi with -R and both names.
  std::vector<std::string> argv = {"sh", "-c", std::string(editor) + " \"$@\"", "sh"};
  for (const Word& w : args) argv.push_back(HostFileArgument(w));
  ProgramRun run = RunProgram("/bin/sh", argv);
  // Only a failure to start is an error; the editor's own exit status is ignored.
  if (!run.started) {
    Report(std::string(editor) + ": 実行できません。");
    return 1;
  }
  return 0;
}

int Command(const std::vector<Word>& words, const RunnerContext& ctx) {
  // "command /c LINE" runs LINE; plain "command" is the interactive shell.
  if (words.size() >= 3 && Lower(words[1].text) == "/c") {
    std::string line;
    for (size_t i = 2; i < words.size(); ++i) {
      if (i > 2) line += ' ';
      // Quotes are put back because the line is split into words again: the quoted name in command
      // /c type "A B.TXT" must stay one word.
      line += words[i].quoted ? "\"" + words[i].text + "\"" : words[i].text;
    }
    // The rebuilt line takes the full route again, so it may hold a built-in, a program or a
    // pipeline.
    return RunCommandLine(line, ctx);
  }
  // A "/c" with nothing after it also ends up here.
  return RunInteractiveShell();
}

}  // namespace

// False leaves *rc untouched and lets RunCommandLine look for a program instead. A quoted first
// word is never a built-in, so quoting reaches a program of the same name.
bool RunBuiltin(const std::vector<Word>& words, const RunnerContext& ctx, int* rc) {
  if (words.empty() || words[0].quoted) return false;
  const std::string& first = words[0].text;
  if (words.size() == 1 && IsDriveOnly(first)) {
    *rc = ChangeDrive(first);
    return true;
  }
  std::string name = Lower(first);
  std::vector<Word> args = Arguments(words);
  // DOS also takes "cd\DIR" and "cd.." without a space.
  for (const char* cd : {"cd", "chdir"}) {
    size_t n = std::strlen(cd);
    // For "cd\SUB", n is 2 and first[2] is the backslash, so "\SUB" becomes the first argument and
    // the name becomes "cd". The argument is cut from `first`, not from the lowered name, to keep
    // its case.
    if (name.size() > n && name.compare(0, n, cd) == 0 && (first[n] == '\\' || first[n] == '.')) {
      Word rest;
      rest.text = first.substr(n);
      args.insert(args.begin(), rest);
      name = cd;
    }
  }
  if (name == "cd" || name == "chdir") {
    *rc = ChangeDir(args);
  } else if (name == "del" || name == "erase") {
    *rc = DeleteFiles(args);
  } else if (name == "type") {
    *rc = TypeFiles(args);
  } else if (name == "edit") {
    *rc = Edit(args);
  } else if (name == "command") {
    *rc = Command(words, ctx);
  } else {
    return false;
  }
  return true;
}

}  // namespace launcher
