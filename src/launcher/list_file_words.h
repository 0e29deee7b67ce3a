// The list file of a command list: ZOLMAIN writes the marked files into
// __TEMP__.ZOL, names it as "@PATH" for programs that take a response file,
// and ends the list by deleting it. Host programs read no DOS response files,
// so for them that one word becomes one argument per line of the file.
#pragma once
#include <string>
#include <vector>

#include "launcher/command_words.h"

namespace launcher {

constexpr const char* kListFileName = "__TEMP__.ZOL";

// The host path of the list file this list deletes at its end ("del PATH"
// as its last line, PATH naming a __TEMP__.ZOL); "" when it has none.
std::string ListFileOfCommandList(const std::vector<std::string>& lines);

// True when `word` is "@" followed by that list file (and `list_file` is
// not empty): *args then holds the host path of every line of the file.
bool ExpandListFileWord(const Word& word, const std::string& list_file, std::vector<std::string>* args);

}  // namespace launcher
