#include "launcher/list_file_words.h"

#include <cctype>

#include "launcher/dos_paths.h"
#include "platform/dos/dos.h"
#include "platform/hostfile/hostfile.h"
#include "platform/sjis/sjis.h"

namespace launcher {
namespace {

// Far beyond what the file manager writes (a line per marked file).
constexpr size_t kListFileLimit = size_t(64) << 20;

// The last component of a DOS path (after its last real backslash or colon).
std::string LastComponent(const std::string& dos) {
  size_t cut = 0;
  for (size_t i = 0; i < dos.size(); i += platform::SjisCharLen(dos, i))
    if (platform::SjisCharLen(dos, i) == 1 && (dos[i] == '\\' || dos[i] == ':')) cut = i + 1;
  return dos.substr(cut);
}

}  // namespace

std::string ListFileOfCommandList(const std::vector<std::string>& lines) {
  if (lines.empty()) return "";
  std::vector<Word> words = SplitWords(lines.back());
  if (words.size() != 2 || words[0].quoted || UpperAscii(words[0].text) != "DEL") return "";
  if (UpperAscii(LastComponent(words[1].text)) != kListFileName) return "";
  std::string host;
  if (platform::DosToHostPath(words[1].text, &host) != 0) return "";
  return host;
}

bool ExpandListFileWord(const Word& word, const std::string& list_file, std::vector<std::string>* args) {
  if (list_file.empty() || word.op || word.text.size() < 2 || word.text[0] != '@') return false;
  std::string host;
  if (platform::DosToHostPath(word.text.substr(1), &host) != 0 || host != list_file) return false;
  std::string text;
  if (platform::ReadHostFile(host, kListFileLimit, &text) != platform::HostRead::kOk) return false;
  args->clear();
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    // A line is a file, never a pattern: quoted, so that no wildcard is expanded.
    Word name;
    name.text = line;
    name.quoted = true;
    for (std::string& a : HostArguments(name)) args->push_back(std::move(a));
  }
  return true;
}

}  // namespace launcher
