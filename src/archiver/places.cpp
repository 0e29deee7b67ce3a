/*
 * Turns command-line words into host paths, and input files into pairs of host path and stored
 * name. InputFiles opens "@" lists and passes each word or line to AddWord, which expands DOS
 * wildcards, checks that the file is a regular one and makes its Shift-JIS name. A word that fails
 * adds a message to the errors and the rest go on. The DOS flag decides throughout whether words
 * are converted or taken as they are.
 */
#include "archiver/places.h"

#include "platform/dos/dos.h"
#include "platform/hostfile/hostfile.h"
#include "platform/sjis/sjis.h"

namespace archiver {
namespace {

constexpr size_t kListLimit = 4 * 1024 * 1024;
const char kDefaultExtension[] = ".LZH";

// Where the last part of a path starts: after the last separator (a DOS
// one only when it is not a trail byte) or drive colon.
size_t LastPartStart(const std::string& s, bool dos) {
  size_t cut = 0;
  for (size_t i = 0; i < s.size();) {
    // A Shift-JIS trail byte can be 5Ch, the code of the backslash, so the walk goes by whole
    // characters. For C:\A\B.TXT the cut moves to 2, 3 and then 5, where B.TXT starts.
    const size_t len = dos ? platform::SjisCharLen(s, i) : 1;
    if (len == 1 && (s[i] == '/' || (dos && (s[i] == '\\' || s[i] == ':')))) cut = i + 1;
    i += len;
  }
  return cut;
}

// Looks only from `from` on, so a wildcard in a directory part is not expanded.
bool HasWildcard(const std::string& s, size_t from) {
  return s.find_first_of("*?", from) != std::string::npos;
}

// Line ends and trailing blanks go before the quotes are taken off, so blanks inside quotes
// survive. Empty lines are dropped, and a last line without a newline counts.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
    if (line.size() >= 2 && line.front() == '"' && line.back() == '"') line = line.substr(1, line.size() - 2);
    if (!line.empty()) lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

}  // namespace

std::string Places::Shown(const std::string& word) const { return dos_ ? platform::SjisToUtf8(word) : word; }

bool Places::HostPath(const std::string& word, std::string* host) const {
  if (!dos_) {
    *host = word;
    return true;
  }
  return platform::DosToHostPath(word, host) == 0;
}

bool Places::ArchivePath(const std::string& word, std::string* host, std::string* error) const {
  std::string name = word;
  // Only the last part is searched for a dot: V1.2/DATA becomes V1.2/DATA.LZH. A name ending in a
  // dot already counts as having an extension.
  if (name.find('.', LastPartStart(name, dos_)) == std::string::npos) name += kDefaultExtension;
  if (!HostPath(name, host)) {
    *error = Shown(name) + ": no such place";
    return false;
  }
  return true;
}

void Places::AddWord(const std::string& word, std::vector<InputFile>* out, std::vector<std::string>* errors) const {
  const size_t last = LastPartStart(word, dos_);
  std::vector<std::string> words;
  if (dos_ && HasWildcard(word, last)) {
    platform::DosDta dta{};
    // The search yields bare names, so the directory part of the word is put back in front of
    // each.
    for (int rc = platform::DosFindFirst(word.c_str(), 0, &dta); rc == 0; rc = platform::DosFindNext(&dta))
      words.push_back(word.substr(0, last) + dta.name);
    if (words.empty()) errors->push_back(Shown(word) + ": no such file");
  } else {
    words.push_back(word);
  }
  for (const std::string& w : words) {
    InputFile f;
    if (!HostPath(w, &f.host_path) || !platform::HostIsRegularFile(f.host_path)) {
      errors->push_back(Shown(w) + ": no such file");
      continue;
    }
    // The stored name comes from the host file, not from the word, so a file given by its 8.3
    // alias is stored under its long name.
    if (!platform::Utf8ToSjis(platform::HostBaseOf(f.host_path), &f.stored_name)) {
      errors->push_back(platform::HostBaseOf(f.host_path) + ": the name has no Shift-JIS form");
      continue;
    }
    out->push_back(std::move(f));
  }
}

std::vector<InputFile> Places::InputFiles(const std::vector<std::string>& words,
                                          std::vector<std::string>* errors) const {
  std::vector<InputFile> out;
  for (const std::string& word : words) {
    // A lone "@" is an ordinary word.
    if (word.size() > 1 && word[0] == '@') {
      std::string host, text;
      if (!HostPath(word.substr(1), &host) ||
          platform::ReadHostFile(host, kListLimit, &text) != platform::HostRead::kOk) {
        errors->push_back(Shown(word.substr(1)) + ": the list cannot be read");
        continue;
      }
      // Lines go straight to AddWord, so wildcards work in a list, but a line starting with "@" is
      // a file name and lists do not nest.
      for (const std::string& line : Lines(text)) AddWord(line, &out, errors);
    } else {
      AddWord(word, &out, errors);
    }
  }
  return out;
}

}  // namespace archiver
