#include "launcher/command_runner.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "launcher/dos_paths.h"
#include "launcher/list_file_words.h"
#include "launcher/program_lookup.h"
#include "launcher/report.h"
#include "launcher/signals.h"
#include "launcher/spawn.h"

namespace launcher {
namespace {

int NotFound(const std::string& sjis_name) {
  Report(HostText(sjis_name) + ": コマンドまたはファイル名が違います。");
  return 1;
}

int Run(const std::string& path, const std::vector<std::string>& argv, const std::string& shown) {
  ProgramRun run = RunProgram(path, argv);
  if (!run.started) {
    Report(shown + ": 実行できません (" + std::strerror(run.error) + ")。");
    return 1;
  }
  return 0;
}

// A word for a host program: "@" and the list file become its names.
std::vector<std::string> ProgramArguments(const Word& word, const RunnerContext& ctx) {
  std::vector<std::string> names;
  if (ExpandListFileWord(word, ctx.list_file, &names)) return names;
  return HostArguments(word);
}

int RunProgramLine(const std::vector<Word>& words, const RunnerContext& ctx) {
  FoundProgram prog;
  if (!FindProgram(words[0].text, ctx.program_dir, &prog)) return NotFound(words[0].text);
  std::vector<std::string> argv;
  if (prog.dos_program) {
    // The machine's own programs read DOS paths and Shift-JIS themselves.
    argv.push_back(prog.dos_path);
    for (size_t i = 1; i < words.size(); ++i) argv.push_back(words[i].text);
  } else {
    argv.push_back(HostText(words[0].text));
    for (size_t i = 1; i < words.size(); ++i)
      for (std::string& a : ProgramArguments(words[i], ctx)) argv.push_back(std::move(a));
  }
  return Run(prog.host_path, argv, HostText(words[0].text));
}

// A pipeline or redirection: /bin/sh does the plumbing, but every word it
// sees is single-quoted, so no name can become shell syntax.
int RunShellLine(const std::vector<Word>& words, const RunnerContext& ctx) {
  std::string script;
  bool command_position = true;
  std::string pending_op;
  for (const Word& w : words) {
    if (w.op) {
      script += ' ';
      script += w.text;
      command_position = w.text == "|";
      pending_op = w.text;
      continue;
    }
    std::vector<std::string> args;
    if (pending_op == "<" || pending_op == ">" || pending_op == ">>") {
      args.push_back(HostFileArgument(w));
    } else if (command_position) {
      std::string lower = HostText(w.text);
      for (char& c : lower) c = char(std::tolower(uint8_t(c)));
      FoundProgram prog;
      if (lower == "type")
        args.push_back("cat");  // the DOS viewer inside a pipe: the text as it is
      else if (FindProgram(w.text, ctx.program_dir, &prog))
        args.push_back(prog.host_path);
      else
        return NotFound(w.text);
    } else {
      args = ProgramArguments(w, ctx);
    }
    for (const std::string& a : args) {
      script += ' ';
      script += ShellQuote(a);
    }
    command_position = false;
    pending_op.clear();
  }
  return Run("/bin/sh", {"sh", "-c", script}, "/bin/sh");
}

}  // namespace

int RunCommandLine(const std::string& sjis_line, const RunnerContext& ctx) {
  std::vector<Word> words = SplitWords(sjis_line);
  if (words.empty()) return 0;
  int rc = 0;
  if (!HasOperator(words) && RunBuiltin(words, ctx, &rc)) return rc;
  // Programs run in the host directory of the DOS current directory (the
  // built-ins work on DOS paths and need none).
  if (EnterCurrentDir() != 0) return 1;
  return HasOperator(words) ? RunShellLine(words, ctx) : RunProgramLine(words, ctx);
}

void RunCommandList(const std::vector<std::string>& lines, const RunnerContext& ctx) {
  RunnerContext with_list = ctx;
  with_list.list_file = ListFileOfCommandList(lines);
  for (const std::string& line : lines) {
    if (PendingTermination()) return;
    RunCommandLine(line, with_list);
  }
}

int RunInteractiveShell() {
  if (EnterCurrentDir() != 0) return 1;
  const char* shell = std::getenv("SHELL");
  std::string path = (shell && *shell == '/') ? shell : "/bin/sh";
  std::string name = path.substr(path.find_last_of('/') + 1);
  return Run(path, {name}, path);
}

}  // namespace launcher
