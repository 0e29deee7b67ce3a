#include "fileops/copy_engine.h"

#include "common/configblock.h"
#include "dialogs/catalogue.h"
#include "dialogs/dialog_engine.h"
#include "fileops/copy_buffer.h"
#include "platform/dos/dos.h"
#include "screen/keyboard.h"

namespace zol {

namespace {

constexpr uint8_t kInterruptContinue = 0;
constexpr uint8_t kInterruptStop = 1;
constexpr uint32_t kCappedSize = 0xFFFFFFFFu;

// ESC held down at this moment: ask whether to stop; only an answer ends the question.
bool UserStops() {
  if (!EscHeld()) return false;
  DialogSpec* dlg = Dialog(kDlgInterrupt);
  dlg->items.groups[0].initialOption = kInterruptContinue;
  while (RunDialog(dlg) != kDialogAccepted) {
  }
  return dlg->items.groups[0].currentOption == kInterruptStop;
}

bool Find(const char* path, platform::DosDta* dta) {
  return platform::DosFindFirst(path, uint8_t(Cfg().Attribute), dta) == platform::kDosOk;
}

// The source's real size: the search reports at most 32 bits.
uint64_t SourceSize(const char* source, const platform::DosDta& dta) {
  if (dta.size != kCappedSize) return dta.size;
  uint16_t h = 0;
  uint64_t size = dta.size;
  if (platform::DosOpen(source, platform::kOpenRead, &h) == platform::kDosOk) {
    platform::DosGetFileSize64(h, &size);
    platform::DosClose(h);
  }
  return size;
}

bool RoomFor(const char* destination, uint64_t bytes) {
  platform::DosFreeSpaceExact free{};
  const int drive = (destination[0] & 0xDF) - 'A' + 1;
  // A drive that gives no figures is left to the create to refuse.
  if (platform::DosGetFreeSpaceExact(drive, &free) != platform::kDosOk) return true;
  return free.available_bytes >= bytes;
}

// Compared as unsigned words, date first.
CopyResult CompareStamps(const platform::DosDta& src, const platform::DosDta& dst) {
  if (src.date == dst.date && src.time == dst.time) return CopySameTime;
  if (dst.date > src.date || (dst.date == src.date && dst.time > src.time)) return CopyTargetNewer;
  return CopyDone;
}

class Handle {
 public:
  Handle() = default;
  ~Handle() {
    if (open_) platform::DosClose(h_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  uint16_t* out() { return &h_; }
  uint16_t get() const { return h_; }
  void opened() { open_ = true; }

 private:
  uint16_t h_ = 0;
  bool open_ = false;
};

// The temporary the copy is written to; removed unless it was put in place.
class Temporary {
 public:
  ~Temporary() {
    if (open_) platform::DosDiscardTemporary(h_);
  }
  int Create(const char* destination) {
    int r = platform::DosCreateTemporary(destination, &h_);
    open_ = r == platform::kDosOk;
    return r;
  }
  int Commit(bool* shown) {
    open_ = false;
    return platform::DosCommitTemporary(h_, shown);
  }
  uint16_t get() const { return h_; }

 private:
  uint16_t h_ = 0;
  bool open_ = false;
};

enum class Transfer { Complete, Short, ReadFailed };

// The host copies between the files by itself where it can, in steps that
// keep the progress row moving. False hands the rest to the buffer.
constexpr uint32_t kHostCopyStep = uint32_t(8) << 20;

bool HostCopy(uint16_t from, uint16_t to, uint64_t total, CopyProgress* progress, uint64_t* done, Transfer* result) {
  for (;;) {
    uint32_t got = 0;
    const int r = platform::DosCopyIntoTemporary(to, from, kHostCopyStep, &got);
    *done += got;
    if (got > 0 && progress) progress->Advance(*done, total);
    if (r == platform::kDosErrInvalidFunction) return false;
    *result = r != platform::kDosOk ? Transfer::Short : Transfer::Complete;
    if (r != platform::kDosOk || got < kHostCopyStep) return true;
  }
}

Transfer Pump(uint16_t from, uint16_t to, const TransferBuffer& buffer, uint64_t total, CopyProgress* progress) {
  uint64_t done = 0;
  if (Transfer t; HostCopy(from, to, total, progress, &done, &t)) return t;
  for (;;) {
    uint16_t got = 0;
    if (platform::DosRead(from, buffer.data(), buffer.bytes(), &got) != platform::kDosOk) return Transfer::ReadFailed;
    if (got == 0) return Transfer::Complete;
    uint16_t put = 0;
    if (platform::DosWriteTemporary(to, buffer.data(), got, &put) != platform::kDosOk || put < got) return Transfer::Short;
    done += got;
    if (progress) progress->Advance(done, total);
    if (got < buffer.bytes()) return Transfer::Complete;
  }
}

}  // namespace

CopyResult CopyOneFile(const char* destination, const char* source, int16_t policy, CopyProgress* progress) {
  if (UserStops()) return CopyAborted;
  platform::DosDta src{}, dst{};
  if (!Find(source, &src)) return CopySourceMissing;
  const bool exists = Find(destination, &dst);
  const uint64_t size = SourceSize(source, src);
  if (exists) {
    if (policy == SameNameSkip) return CopyTargetExists;
    if (policy == SameNameNewer) {
      const CopyResult order = CompareStamps(src, dst);
      if (order != CopyDone) return order;
    }
  } else if (!RoomFor(destination, size)) {
    return CopyDiskFull;
  }

  Handle in;
  if (platform::DosOpen(source, platform::kOpenRead, in.out()) != platform::kDosOk) return CopyOpenFailed;
  in.opened();
  // A read-only destination is refused as a create of it would be, and the
  // source is never written onto itself under another name.
  // (Asked of the entry itself: the search mask may not show it.)
  uint8_t attr = 0;
  if (platform::DosGetAttributes(destination, &attr) == platform::kDosOk && (attr & platform::kAttrReadOnly))
    return CopyOpenFailed;
  if (platform::DosIsSameFile(source, destination)) return CopyOpenFailed;
  Temporary out;
  if (out.Create(destination) != platform::kDosOk) return CopyOpenFailed;

  {
    TransferBuffer buffer(kCopyBufferParagraphs);
    if (!buffer.ok()) return CopyNoMemory;
    switch (Pump(in.get(), out.get(), buffer, size, progress)) {
      case Transfer::Complete: break;
      case Transfer::Short: return CopyDiskFull;
      case Transfer::ReadFailed: return CopyOpenFailed;
    }
  }
  // The last bytes may still wait to be written: a disk that fills there is full too.
  if (platform::DosFlushTemporary(out.get()) != platform::kDosOk) return CopyDiskFull;

  // The stamp goes on through the open temporary, the host facts after it
  // (they may replace it by the source's exact time), the DOS attributes
  // last: read-only is the owner write bit.
  const bool stamped = platform::DosSetFileTime(out.get(), src.time, src.date) == platform::kDosOk;
  const bool carried = platform::DosCarryHostFacts(source, out.get()) == platform::kDosOk;
  bool shown = true;
  if (out.Commit(&shown) != platform::kDosOk) return CopyOpenFailed;
  if (!stamped) return CopyOpenFailed;
  // Read-only alone came with the host mode bits; where the destination's
  // 8.3 name shows another host file (the copy kept its long name beside
  // it), the attributes are those the host facts gave.
  const uint8_t attrs = uint8_t(src.attr & ~platform::kAttrDirectory);
  if (shown && (!carried || (attrs & ~platform::kAttrReadOnly) != 0)) platform::DosSetAttributes(destination, attrs);
  return CopyDone;
}

}  // namespace zol
