/*
 * Walks the headers of one archive, whose state is kept in g_Archive, through an LzhSource, so
 * files and bytes in memory take the same path. Opening searches for the first header and stores
 * its position. Each LzhNext then reads one block there, has LzhParseHeader take it apart and
 * moves the position on to the entry's next.
 */
#include "viewers/lzh_reader.h"

#include <cstring>
#include <memory>
#include <new>

#include "platform/dos/dos.h"

namespace zol {

namespace {

constexpr uint32_t kSfxMarkAt = 36;
constexpr char kSfxMark[] = "LHA's SFX";
// The search for the first header reads this much at a time.
constexpr int kScanChunk = 512;

// Takes over the handle: the destructor closes it, so whoever constructs one must not close it
// too.
class DosFileSource : public LzhSource {
 public:
  explicit DosFileSource(uint16_t handle) : handle_(handle) {
    uint32_t end = 0;
    // When the seek fails size_ stays 0. LzhParseHeader then finds every next position beyond the
    // end, and the listing stops after one entry.
    if (platform::DosSeek(handle_, platform::kSeekEnd, 0, &end) == 0) size_ = end;
  }
  ~DosFileSource() override { platform::DosClose(handle_); }
  int ReadAt(uint32_t position, uint8_t* buffer, int n) override {
    uint32_t at;
    if (platform::DosSeek(handle_, platform::kSeekSet, int32_t(position), &at) != 0 || at != position) return -1;
    uint16_t done = 0;
    if (platform::DosRead(handle_, buffer, uint16_t(n), &done) != 0) return -1;
    return done;
  }
  uint32_t Size() override { return size_; }

 private:
  uint16_t handle_;
  uint32_t size_ = 0;
};

struct OpenArchive {
  std::unique_ptr<LzhSource> owned;  // the file LzhOpen opened
  LzhSource* source = nullptr;
  std::unique_ptr<uint8_t[]> block;
  uint32_t position = 0;
  bool ended = false;
};
OpenArchive g_Archive;

// The first header's position, or -1.
int64_t FindFirstHeader(LzhSource* source) {
  // Four bytes longer than the step, so a mark across two steps is still seen whole: a "-" at byte
  // 511 has its partner at byte 515 of the same 516.
  uint8_t chunk[kScanChunk + kLzhMethodLength - 1];
  for (uint32_t at = 0;; at += kScanChunk) {
    const int n = source->ReadAt(at, chunk, int(sizeof chunk));
    if (n < kLzhMethodLength) return -1;
    const int last = n - (kLzhMethodLength - 1);
    for (int i = 0; i < last && i < kScanChunk; ++i) {
      // Before offset 2 there is no room for the length and checksum bytes.
      if (chunk[i] == '-' && chunk[i + kLzhMethodLength - 1] == '-' && at + uint32_t(i) >= 2)
        return int64_t(at) + i - 2;
    }
    if (n < int(sizeof chunk)) return -1;
  }
}

}  // namespace

LzhBytesSource::LzhBytesSource(const uint8_t* data, size_t size)
    : data_(data), size_(size > UINT32_MAX ? UINT32_MAX : uint32_t(size)) {}

int LzhBytesSource::ReadAt(uint32_t position, uint8_t* buffer, int n) {
  // Tested first so that size_ - position below cannot wrap around.
  if (position >= size_ || n <= 0) return 0;
  const uint32_t count = uint32_t(n) < size_ - position ? uint32_t(n) : size_ - position;
  std::memcpy(buffer, data_ + position, count);
  return int(count);
}

int LzhOpenSource(LzhSource* source) {
  LzhClose();
  g_Archive.source = source;
  g_Archive.block.reset(new (std::nothrow) uint8_t[kLzhBlockSize]);
  if (!g_Archive.block) {
    LzhClose();
    return kLzhNoMemory;
  }
  const int64_t first = FindFirstHeader(source);
  if (first < 0) {
    LzhClose();
    return kLzhNoHeader;
  }
  g_Archive.position = uint32_t(first);
  return kLzhOpened;
}

int LzhOpen(const char* path) {
  LzhClose();
  uint16_t handle;
  if (platform::DosOpen(path, 0, &handle) != 0) return kLzhCannotOpen;
  auto* file = new (std::nothrow) DosFileSource(handle);
  if (!file) {
    platform::DosClose(handle);
    return kLzhNoMemory;
  }
  // The file goes into g_Archive.owned only after this succeeds, because LzhOpenSource starts with
  // LzhClose, which would delete it. On failure LzhOpenSource has already cleared
  // g_Archive.source, so the delete leaves no pointer to it behind.
  const int r = LzhOpenSource(file);
  if (r != kLzhOpened) {
    delete file;
    return r;
  }
  g_Archive.owned.reset(file);
  return kLzhOpened;
}

// The block is reused, and entry->name points into it: copy the name if it must outlive the next
// call or LzhClose.
const uint8_t* LzhNext(LzhEntry* entry) {
  if (!g_Archive.source || g_Archive.ended) return nullptr;
  uint8_t* block = g_Archive.block.get();
  const int n = g_Archive.source->ReadAt(g_Archive.position, block, kLzhBlockSize);
  if (n < 0 || !LzhParseHeader(block, n, g_Archive.position, g_Archive.source->Size(), entry)) {
    g_Archive.ended = true;
    return nullptr;
  }
  // The last entry is still returned; only the call after it gives null.
  if (entry->next == 0) {
    g_Archive.ended = true;
  } else {
    g_Archive.position = entry->next;
  }
  return block;
}

void LzhClose() {
  g_Archive.owned.reset();
  g_Archive.source = nullptr;
  g_Archive.block.reset();
  g_Archive.position = 0;
  g_Archive.ended = false;
}

int IsLhaSfx(const char* path) {
  uint16_t handle;
  if (platform::DosOpen(path, 0, &handle) != 0) return 0;
  DosFileSource file(handle);
  // Without the terminator: 9 bytes. The handle is closed by file's destructor on return, and
  // g_Archive is not touched.
  char mark[sizeof kSfxMark - 1];
  return file.ReadAt(kSfxMarkAt, reinterpret_cast<uint8_t*>(mark), int(sizeof mark)) == int(sizeof mark) &&
                 std::memcmp(mark, kSfxMark, sizeof mark) == 0
             ? 1
             : 0;
}

}  // namespace zol
