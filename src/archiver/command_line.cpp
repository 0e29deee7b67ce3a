/*
 * Reads the words in one pass: the command letter, then switches up to the first other word, which
 * is the archive, then all that remains as rest. The first failure sets *error and returns with
 * *out partly filled.
 */
#include "archiver/command_line.h"

namespace archiver {

const char kUsage[] =
    "usage: ZOLLZH u ARCHIVE[.LZH] FILE... | @LIST   add files, or update them when newer\n"
    "       ZOLLZH x [-f] ARCHIVE[.LZH] [NAME...]   extract here; -f overwrites files that exist\n"
    "       ZOLLZH l ARCHIVE[.LZH]                  list\n";

bool ParseCommandLine(const std::vector<std::string>& args, CommandLine* out, std::string* error) {
  *out = CommandLine{};
  if (args.empty()) {
    *error = "no command given";
    return false;
  }
  const std::string& cmd = args[0];
  if (cmd.size() != 1 || (cmd != "u" && cmd != "U" && cmd != "x" && cmd != "X" && cmd != "l" && cmd != "L")) {
    *error = "unknown command: " + cmd;
    return false;
  }
  // Setting bit 20h lowers the letter: 'X' is 58h and becomes 78h, 'x'.
  out->command = char(cmd[0] | 0x20);
  size_t i = 1;
  // Ends with i just past the archive, so a later -f goes into rest as a name. For "x -f A B", i
  // ends at 3 and rest holds B.
  for (; i < args.size() && out->archive.empty(); ++i) {
    const std::string& a = args[i];
    if (a == "-f" || a == "-F") {
      if (out->command != 'x') {
        *error = "-f belongs to x";
        return false;
      }
      out->overwrite = true;
    } else if (a.size() > 1 && a[0] == '-') {
      *error = "unknown switch: " + a;
      return false;
    } else {
      out->archive = a;
    }
  }
  if (out->archive.empty()) {
    *error = "no archive given";
    return false;
  }
  out->rest.assign(args.begin() + long(i), args.end());
  if (out->command == 'l' && !out->rest.empty()) {
    *error = "l takes the archive alone";
    return false;
  }
  if (out->command == 'u' && out->rest.empty()) {
    *error = "no files to add";
    return false;
  }
  return true;
}

}  // namespace archiver
