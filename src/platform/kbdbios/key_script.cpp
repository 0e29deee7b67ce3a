// The key script as a source of the keyboard BIOS, and the memory file that
// lets the processes of one session share its position.
#include "platform/kbdbios/key_script.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/hostfile/hostfile.h"
#include "platform/kbdbios/pc98_keys.h"

namespace platform {
namespace {

// The shared file: this header, the script's path (padded to 8 bytes), the
// steps. Its file offset is the byte offset of the next step.
struct SharedHeader {
  char magic[8];
  uint32_t op_count;
  uint32_t path_len;
  uint8_t held[16];
  uint8_t held_shift;
  uint8_t pad[7];
};
static_assert(sizeof(SharedHeader) == 40);
static_assert(offsetof(SharedHeader, held) == 16);
static_assert(offsetof(SharedHeader, held_shift) == 32);
constexpr char kMagic[8] = {'Z', 'O', 'L', 'K', 'E', 'Y', 'S', '1'};
constexpr uint32_t kMaxOps = 1u << 24;
constexpr uint32_t kMaxPath = 4096;
constexpr size_t kMaxScriptBytes = size_t(64) << 20;

int64_t OpsOffset(uint32_t path_len) { return int64_t(sizeof(SharedHeader) + ((path_len + 7) & ~7u)); }

int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool ReadAll(int fd, void* buf, size_t n, off_t at) {
  auto* p = static_cast<char*>(buf);
  while (n > 0) {
    ssize_t r = pread(fd, p, n, at);
    if (r <= 0) return false;
    p += r;
    n -= size_t(r);
    at += r;
  }
  return true;
}

bool WriteAll(int fd, const void* buf, size_t n, off_t at) {
  auto* p = static_cast<const char*>(buf);
  while (n > 0) {
    ssize_t r = pwrite(fd, p, n, at);
    if (r <= 0) return false;
    p += r;
    n -= size_t(r);
    at += r;
  }
  return true;
}

// The session's file named in ZOL_KEYS_FD, if it is one for this script.
int InheritedFile(const std::string& path, std::vector<KeyScriptOp>* ops) {
  const char* env = std::getenv("ZOL_KEYS_FD");
  if (!env || !*env) return -1;
  char* end = nullptr;
  long fd = std::strtol(env, &end, 10);
  if (*end || fd < 0 || fd > 65535) return -1;
  SharedHeader h;
  if (!ReadAll(int(fd), &h, sizeof h, 0)) return -1;
  if (std::memcmp(h.magic, kMagic, 8) != 0 || h.op_count > kMaxOps || h.path_len != path.size() ||
      h.path_len > kMaxPath)
    return -1;
  std::string stored(h.path_len, '\0');
  if (!ReadAll(int(fd), stored.data(), stored.size(), sizeof h) || stored != path) return -1;
  ops->resize(h.op_count);
  if (h.op_count && !ReadAll(int(fd), ops->data(), ops->size() * sizeof(KeyScriptOp), OpsOffset(h.path_len)))
    return -1;
  return int(fd);
}

// A new shared file for the session, inherited by child processes (no
// close-on-exec), its position at the first step. -1 when it cannot be made.
int CreateSharedFile(const std::string& path, const std::vector<KeyScriptOp>& ops) {
  if (path.size() > kMaxPath || ops.size() > kMaxOps) return -1;
  int fd = memfd_create("zol-keys", 0);
  if (fd < 0) return -1;
  SharedHeader h{};
  std::memcpy(h.magic, kMagic, 8);
  h.op_count = uint32_t(ops.size());
  h.path_len = uint32_t(path.size());
  int64_t at = OpsOffset(h.path_len);
  if (!WriteAll(fd, &h, sizeof h, 0) || !WriteAll(fd, path.data(), path.size(), sizeof h) ||
      ftruncate(fd, at) != 0 ||
      (!ops.empty() && !WriteAll(fd, ops.data(), ops.size() * sizeof(KeyScriptOp), at)) ||
      lseek(fd, at, SEEK_SET) != at) {
    close(fd);
    return -1;
  }
  setenv("ZOL_KEYS_FD", std::to_string(fd).c_str(), 1);
  return fd;
}

}  // namespace

std::unique_ptr<KeyScriptSource> KeyScriptSource::FromEnvironment(std::string* error) {
  error->clear();
  const char* env = std::getenv("ZOL_KEYS");
  if (!env || !*env) return nullptr;
  std::string path = env;
  std::vector<KeyScriptOp> ops;
  int fd = InheritedFile(path, &ops);
  if (fd < 0) {
    std::string text;
    if (ReadHostFile(path, kMaxScriptBytes, &text) != HostRead::kOk) {
      *error = "ZOL_KEYS: cannot read " + path;
      return nullptr;
    }
    std::string why;
    if (ParseKeyScript(text, &ops, &why) != 0) {
      *error = "ZOL_KEYS: " + path + ": " + why;
      return nullptr;
    }
    fd = CreateSharedFile(path, ops);  // without one the position stays local
  }
  int64_t at = -1;
  if (fd >= 0) {
    SharedHeader h;
    if (ReadAll(fd, &h, sizeof h, 0)) at = OpsOffset(h.path_len);
  }
  std::unique_ptr<KeyScriptSource> src(new KeyScriptSource(std::move(ops), at >= 0 ? fd : -1, at));
  src->LoadHeld();
  return src;
}

std::unique_ptr<KeyScriptSource> KeyScriptSource::FromText(std::string_view text, std::string* error) {
  std::vector<KeyScriptOp> ops;
  if (ParseKeyScript(text, &ops, error) != 0) return nullptr;
  return std::unique_ptr<KeyScriptSource>(new KeyScriptSource(std::move(ops), -1, 0));
}

KeyScriptSource::KeyScriptSource(std::vector<KeyScriptOp> ops, int fd, int64_t ops_offset)
    : ops_(std::move(ops)), fd_(fd), ops_offset_(ops_offset) {}

// The shared file stays open: later processes of the session still read it.
KeyScriptSource::~KeyScriptSource() = default;

size_t KeyScriptSource::Position() const {
  if (fd_ < 0) return local_pos_;
  off_t at = lseek(fd_, 0, SEEK_CUR);
  if (at < ops_offset_) return 0;
  size_t pos = size_t((at - ops_offset_) / int64_t(sizeof(KeyScriptOp)));
  return pos < ops_.size() ? pos : ops_.size();
}

void KeyScriptSource::Advance() {
  size_t next = Position() + 1;
  if (fd_ < 0) {
    local_pos_ = next;
  } else {
    lseek(fd_, ops_offset_ + off_t(next * sizeof(KeyScriptOp)), SEEK_SET);
  }
}

bool KeyScriptSource::Ended() const { return Position() >= ops_.size() && combo_mods_ == 0; }

// The program is ready for the next step: nothing waiting, the buffer seen
// empty twice since the last key, and once more since the shift state changed.
bool KeyScriptSource::Ready() const {
  int empty = KbdEmptyPolls();
  return KbdBufferCount() == 0 && empty >= 2 && empty > shift_mark_;
}

void KeyScriptSource::SetShift(uint8_t shift) {
  shift_ = shift;
  KbdSetShift(shift);
  shift_mark_ = KbdEmptyPolls();
}

void KeyScriptSource::ApplyHeld(uint8_t key, bool held) {
  uint8_t bit = uint8_t(1u << (key & 7));
  held_[key >> 3] = held ? uint8_t(held_[key >> 3] | bit) : uint8_t(held_[key >> 3] & ~bit);
  KbdSetHeld(key, held);
  if (uint8_t mod = ModifierBit(key)) {
    held_shift_ = held ? uint8_t(held_shift_ | mod) : uint8_t(held_shift_ & ~mod);
    SetShift(uint8_t(held_shift_ | combo_mods_));
  }
  SaveHeld();
}

void KeyScriptSource::SaveHeld() {
  if (fd_ < 0) return;
  uint8_t buf[17];
  std::memcpy(buf, held_, 16);
  buf[16] = held_shift_;
  WriteAll(fd_, buf, sizeof buf, offsetof(SharedHeader, held));
}

void KeyScriptSource::LoadHeld() {
  if (fd_ < 0) return;
  uint8_t buf[17];
  if (!ReadAll(fd_, buf, sizeof buf, offsetof(SharedHeader, held))) return;
  std::memcpy(held_, buf, 16);
  held_shift_ = buf[16];
  for (int key = 0; key < 128; ++key) {
    if (held_[key >> 3] & (1u << (key & 7))) KbdSetHeld(uint8_t(key), true);
  }
  shift_ = held_shift_;
  KbdSetShift(held_shift_);
}

bool KeyScriptSource::Poll(int timeout_ms) {
  for (;;) {
    if (combo_mods_) {  // the last key's own modifiers go up before anything else
      if (!Ready()) return true;
      for (uint8_t bit = 1; bit <= kShiftCtrl; bit = uint8_t(bit << 1)) {
        if ((combo_mods_ & bit) && !(held_shift_ & bit)) KbdSetHeld(ModifierKey(bit), false);
      }
      combo_mods_ = 0;
      SetShift(held_shift_);
      return true;
    }
    size_t pos = Position();
    if (pos >= ops_.size()) {
      if (fallback_) return fallback_->Poll(timeout_ms);
      return !Ready();  // false: the program waits for a key that will never come
    }
    const KeyScriptOp op = ops_[pos];
    switch (op.kind) {
      case kOpWait: {
        int64_t now = NowMs();
        if (wait_until_ < 0) {
          if (KbdBufferCount() != 0) return true;  // the pause starts once the last key is taken
          wait_until_ = now + op.ms;
        }
        if (now < wait_until_) {
          // Sleep here rather than let a polling program spin through the pause.
          int64_t nap = timeout_ms > 0 ? timeout_ms : 1;
          if (nap > wait_until_ - now) nap = wait_until_ - now;
          std::this_thread::sleep_for(std::chrono::milliseconds(nap));
          if (NowMs() < wait_until_) return true;
        }
        wait_until_ = -1;
        Advance();
        continue;
      }
      case kOpHold:
      case kOpRelease:
        // Not while the last key waits: the shift state read with it is its own.
        // Otherwise at once, so that a hold reaches a program scanning the keys
        // during long work.
        if (KbdBufferCount() != 0) return true;
        if (op.code < 128) ApplyHeld(uint8_t(op.code), op.kind == kOpHold);
        Advance();
        continue;
      case kOpKey: {
        if (!Ready()) return true;
        uint8_t shift = uint8_t(held_shift_ | op.mods);
        if (shift != shift_) {
          // The modifiers go down first, on their own poll.
          for (uint8_t bit = 1; bit <= kShiftCtrl; bit = uint8_t(bit << 1)) {
            if (op.mods & bit) KbdSetHeld(ModifierKey(bit), true);
          }
          SetShift(shift);
          return true;
        }
        uint16_t code = op.code;
        // A key typed while hold keeps a modifier down gives what that
        // modifier makes of it (hold CTRL, then r: CTRL+R).
        if ((held_shift_ & ~op.mods) && (code >> 8) != kKeyText) code = KeyCodeWith(uint8_t(code >> 8), shift);
        KbdPush(code);
        shift_mark_ = -1;
        combo_mods_ = uint8_t(op.mods & ~held_shift_);
        Advance();
        return true;
      }
      default:
        Advance();
        continue;
    }
  }
}

}  // namespace platform
