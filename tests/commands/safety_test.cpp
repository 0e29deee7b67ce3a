// Names never become syntax: whatever a host name holds, the expansion names
// the file by its 8.3 name or alias, one word of the launcher's split that
// leads back to that file. A variable's value is the user's own text and
// goes into the line as it stands.
#include <set>

#include "commands_fixture.h"
#include "launcher/command_words.h"

namespace zol {
namespace {

using Safety = CommandsTest;

const char* const kOddNames[] = {
    "do$llar.txt", "back`tick`.txt", "semi;colon.txt", "it's.txt", "say\"hi\".txt", "two words.txt",
    "$(id).txt",   "a|b>c.txt",      "日本語.txt",     "表示.txt", "ソフト",        "-rf",
};

TEST_F(Safety, EveryMarkedNameIsOneWordThatNamesItsFile) {
  fs::create_directories(HostDir('A') / "ODD");
  for (const char* n : kOddNames) std::ofstream(HostDir('A') / "ODD" / n) << n;
  Cfg().TextBackup = 0;  // the whole block for the list
  Enter("A:\\P\\Q");
  std::vector<std::string> dosNames;
  {
    platform::DosDta dta{};
    for (int rc = platform::DosFindFirst("A:\\ODD\\*.*", platform::kAttrArchive, &dta); rc == 0;
         rc = platform::DosFindNext(&dta))
      dosNames.push_back(dta.name);
  }
  ASSERT_EQ(dosNames.size(), std::size(kOddNames));
  MarkIn("A:\\ODD", dosNames);
  for (int16_t optimize : {0, 1}) {
    Cfg().PathOptimize = optimize;
    const struct {
      const char* templ;
      size_t files;  // the files the words reach
    } cases[] = {{"echo $*", std::size(kOddNames)}, {"sort < $\\ > OUT", std::size(kOddNames)}, {"echo $1 $2$;echo $a $z", 3}};
    for (const auto& [templ, files] : cases) {
      ASSERT_EQ(Build(templ), kListBuilt) << templ;
      std::set<std::string> reached;
      for (const std::string& line : List()) {
        std::vector<launcher::Word> words = launcher::SplitWords(line);
        for (size_t i = 1; i < words.size(); ++i) {
          if (words[i].op || words[i].text == "OUT") continue;
          std::string host;
          ASSERT_EQ(platform::DosToHostPath(words[i].text, &host), 0) << line << ": " << words[i].text;
          reached.insert(fs::path(host).filename().string());
        }
      }
      EXPECT_EQ(reached.size(), files) << templ;
    }
  }
}

TEST_F(Safety, AVariableGoesIntoTheLineAsTheUserWroteIt) {
  Enter("A:\\P\\Q", "RIGHT DOWN");
  setenv("ZOLSH", "a|b;c `x` $(y) 'q'", 1);
  EXPECT_EQ(Build("echo $%ZOLSH% $c"), kListBuilt);
  EXPECT_EQ(Joined(List()), "[echo a|b;c `x` $(y) 'q' A:\\P\\Q\\MEMO.TXT]");
  // Expanded text is never expanded again.
  setenv("ZOLSH", "$c$;del *.*", 1);
  EXPECT_EQ(Build("echo $%ZOLSH%"), kListBuilt);
  EXPECT_EQ(Joined(List()), "[echo $c$;del *.*]");
  unsetenv("ZOLSH");
}

}  // namespace
}  // namespace zol
