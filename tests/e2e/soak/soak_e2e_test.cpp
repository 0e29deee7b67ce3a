// `zol` in tmux under random keys (ZOL_SOAK_KEYS of them, 300 unless told,
// from the seed ZOL_SOAK_SEED; ZOL_SOAK_KEEP keeps the fixture), every drive inside the fixture and only
// no-op programs on PATH. A run that ends (a quit among the keys) must end
// cleanly and is started again. Afterwards and along the way:
//   - nothing beside the fixture changed (the sentinel tree, links to which
//     lie inside a drive, and the base directory holding both);
//   - no file content of the fixture is lost unless a command that may
//     delete (or overwrite, or run a command line) was among the last
//     kLossWindow keys: contents are unique, so a copy, move, rename or sort
//     that puts them elsewhere loses nothing; anything else losing a file is
//     a fault;
//   - every run ends with status 0, no crash report on its screen, no
//     sanitizer report, and no process of it left behind.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "process_tree.h"
#include "soak_keys.h"
#include "soak_world.h"
#include "tmux_session.h"

namespace {

namespace fs = std::filesystem;

// Keys within which a deleting command's dialogs are answered.
constexpr size_t kLossWindow = 20;
const char kTitle[] = "Ｚｏｌｉｘ";

long EnvNumber(const char* name, long fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

// Processes whose environment holds the run's marker.
std::vector<int> MarkedProcesses(const std::string& marker) {
  std::vector<int> out;
  const std::string needle = "ZOL_SOAK_MARKER=" + marker;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator("/proc", ec)) {
    const std::string name = e.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(e.path() / "environ", std::ios::binary);
    std::string env((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (size_t at = 0; at < env.size();) {
      const size_t end = env.find('\0', at);
      if (env.compare(at, end - at, needle) == 0) {
        out.push_back(std::stoi(name));
        break;
      }
      if (end == std::string::npos) break;
      at = end + 1;
    }
  }
  return out;
}

class Soak : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!e2e::TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    world_ = std::make_unique<soak::World>("zol-soak", ZOL_PROGRAM_DIR);
    marker_ = world_->base().string();
    sentinel_ = soak::Snapshot(world_->sentinel());
    for (const auto& e : fs::directory_iterator(world_->base())) baseNames_.push_back(e.path().filename().string());
  }

  void Start() {
    e2e::SessionOptions o;
    o.cwd = world_->StartDir().string();
    o.env = world_->Environment(marker_);
    o.unset = {"ZOL", "TMP", "TEMP", "ZOL_KEYS", "ZOL_TERMINAL", "ZOL_LASTDIR"};
    session_ = e2e::TmuxSession::Start({world_->Program().string()}, o);
    ASSERT_TRUE(session_);
    ASSERT_TRUE(session_->WaitFor(kTitle, 20000)) << session_->Capture();
    ++runs_;
  }

  // The run that has ended: status 0, no report of a crash, nothing left.
  void CheckEnded(const std::string& why) {
    int status = -1;
    ASSERT_TRUE(session_->WaitEnded(&status, 20000)) << why << "\n" << session_->Capture() << Recent();
    const std::string screen = session_->Capture();
    EXPECT_EQ(status, 0) << why << "\n" << screen << Recent();
    for (const char* crash : {"異常終了", "エラーで終了", "runtime error", "AddressSanitizer", "Sanitizer"})
      EXPECT_EQ(screen.find(crash), std::string::npos) << why << "\n" << screen << Recent();
    for (int i = 0; i < 50 && !MarkedProcesses(marker_).empty(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(MarkedProcesses(marker_).empty()) << why << ": processes of the run outlived it" << Recent();
    session_.reset();
  }

  // Quits from wherever the keys left it: the macro list held by F12 let
  // go, out of dialogs, messages, pagers and a waiting launcher with ESC,
  // RETURN or Q, then Y to the question.
  void Quit() {
    const char* const ways[] = {"Escape", "Enter", "q"};
    for (int i = 0; i < 90 && !session_->Ended(); ++i) {
      const std::string screen = session_->WaitQuiet(60, 2000);
      if (screen.find("終了しますか") != std::string::npos) session_->SendKeys({"y"});
      else if (screen.find("マクロ一覧") != std::string::npos) session_->SendKeys({"F12"});
      else session_->SendKeys({ways[i % 3]});
    }
    CheckEnded("the final quit");
  }

  std::string Recent() const {
    std::string out = "\nseed " + std::to_string(seed_) + ", key " + std::to_string(sent_) + ", last keys:";
    for (const std::string& k : recent_) out += " " + k;
    return out;
  }

  std::unique_ptr<soak::World> world_;
  std::unique_ptr<e2e::TmuxSession> session_;
  std::string marker_;
  soak::TreeState sentinel_;
  std::vector<std::string> baseNames_;
  std::deque<std::string> recent_;
  long seed_ = 0;
  long sent_ = 0;
  int runs_ = 0;
};

TEST_F(Soak, RandomKeysLoseNothingAndEndCleanly) {
  const long keys = EnvNumber("ZOL_SOAK_KEYS", 300);
  seed_ = EnvNumber("ZOL_SOAK_SEED", 21);
  soak::KeyDice dice{uint32_t(seed_)};
  ASSERT_NO_FATAL_FAILURE(Start());
  std::set<std::string> present = world_->Contents();
  std::deque<bool> deleting;  // of the last kLossWindow keys
  // Every key sent (with ZOL_SOAK_KEEP also the screen it left), for a
  // replay by hand.
  std::ofstream log(world_->fixture() / "keys.log");
  for (sent_ = 1; sent_ <= keys; ++sent_) {
    const soak::Key key = dice.Next();
    recent_.push_back(key.name);
    if (recent_.size() > 40) recent_.pop_front();
    deleting.push_back(key.deletes);
    if (deleting.size() > kLossWindow) deleting.pop_front();
    session_->SendKeys({key.name});
    const std::string screen = session_->WaitQuiet(40, 3000);
    log << sent_ << " " << key.name << "\n";
    if (std::getenv("ZOL_SOAK_KEEP")) log << screen << "\n";
    if (session_->Ended()) {
      ASSERT_NO_FATAL_FAILURE(CheckEnded("a quit among the keys"));
      ASSERT_NO_FATAL_FAILURE(Start());
    }
    const std::set<std::string> now = world_->ContentsNow();
    bool mayDelete = false;
    for (bool d : deleting) mayDelete |= d;
    for (const std::string& c : present) {
      if (!now.count(c)) {
        EXPECT_TRUE(mayDelete) << "lost with no deleting command: " << c << Recent();
      }
    }
    if (HasFailure()) break;
    // What is there now is what must stay (files may also come back).
    present.clear();
    for (const std::string& c : world_->Contents())
      if (now.count(c)) present.insert(c);
  }
  ASSERT_NO_FATAL_FAILURE(Quit());

  EXPECT_EQ(soak::Differences(sentinel_, soak::Snapshot(world_->sentinel())), std::vector<std::string>{})
      << Recent();
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(world_->base())) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  std::sort(baseNames_.begin(), baseNames_.end());
  EXPECT_EQ(names, baseNames_);
  EXPECT_EQ(world_->Reports(), std::vector<std::string>{});
  std::printf("soak: %ld keys (seed %ld), %d runs, %zu of %zu file contents left\n", keys, seed_, runs_,
              present.size(), world_->Contents().size());
}

}  // namespace
