#include "launcher/options.h"

#include <cstring>
#include <string>

namespace launcher {
namespace {

// "--name=value" or "--name value"; true when `arg` is that option.
bool TakeValue(const char* name, int argc, char** argv, int* i, std::string* value, bool* missing) {
  size_t n = std::strlen(name);
  const char* arg = argv[*i];
  if (std::strncmp(arg, name, n) != 0) return false;
  if (arg[n] == '=') {
    *value = arg + n + 1;
    return true;
  }
  if (arg[n] != 0) return false;
  if (*i + 1 >= argc) {
    *missing = true;
    return true;
  }
  *value = argv[++*i];
  return true;
}

}  // namespace

int ParseOptions(int argc, char** argv, LauncherOptions* options, std::string* error) {
  int i = 1;
  for (; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "--") == 0) {
      ++i;
      break;
    }
    // Until "--", every word that begins with a dash is an option, wherever
    // it stands, so that a mistyped one is refused instead of being taken
    // for where to start; the other words ("-" alone too) are start places.
    if (arg[0] != '-' || arg[1] == 0) {
      options->zolmain_args.push_back(arg);
      continue;
    }
    if (std::strcmp(arg, "-h") == 0) {
      options->help = true;
      continue;
    }
    std::string value;
    bool missing = false;
    if (TakeValue("--drives", argc, argv, &i, &value, &missing)) {
      options->drives.push_back(value);
    } else if (TakeValue("--lastdir", argc, argv, &i, &value, &missing)) {
      options->lastdir = value;
    } else if (std::strcmp(arg, "--no-ems") == 0) {
      options->no_ems = true;
    } else if (std::strcmp(arg, "--help") == 0) {
      options->help = true;
    } else {
      *error = std::string("unknown option ") + arg;
      return -1;
    }
    if (missing) {
      *error = std::string("option ") + arg + " needs a value";
      return -1;
    }
  }
  for (; i < argc; ++i) options->zolmain_args.push_back(argv[i]);
  return 0;
}

const char* UsageText() {
  return "usage: zol [--drives=TEXT] [--no-ems] [--lastdir=FILE] [--] [X:\\DIR | DIR]\n"
         "  --drives=TEXT   drive table entries, e.g. \"C=/srv/data,label=DATA;D=subst:C:\\SRC\"\n"
         "                  (the form of ZOL_DRIVES; A: is $HOME, B: is /, Z: the program directory)\n"
         "  --no-ems        keep the launcher's block in conventional memory\n"
         "  --lastdir=FILE  on quit, write the last directory to FILE (also ZOL_LASTDIR)\n"
         "  -h, --help      this text and the keys\n"
         "  X:\\DIR, DIR     drive and directory, or host directory, to start in\n";
}

const char* HelpText() {
  static const std::string text = std::string(UsageText()) + KeysText();
  return text.c_str();
}

}  // namespace launcher
