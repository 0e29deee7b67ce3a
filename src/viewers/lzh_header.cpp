#include "viewers/lzh_header.h"

#include <cstring>

#include "platform/sjis/sjis.h"

namespace zol {

namespace {

uint16_t Word(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t Dword(const uint8_t* p) { return uint32_t(Word(p)) | uint32_t(Word(p + 2)) << 16; }

// Levels 0 and 1 without a name of their own in an extended header keep only
// the last component of a stored path: after a "\", "/" or FFh that is not
// the second byte of a double-byte character.
void LastComponent(const char** name, int* length) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(*name);
  int start = 0;
  for (int i = 0; i < *length;) {
    if (i + 1 < *length && platform::IsSjisLeadStrict(bytes[i]) && platform::IsSjisTrail(bytes[i + 1])) {
      i += 2;
      continue;
    }
    if (bytes[i] == '\\' || bytes[i] == '/' || bytes[i] == 0xFF) start = i + 1;
    ++i;
  }
  *name += start;
  *length -= start;
}

}  // namespace

bool LzhFindExtHeader(const uint8_t* block, int limit, int sizeAt, uint8_t type, const uint8_t** data, int* length) {
  if (limit > kLzhBlockSize) limit = kLzhBlockSize;
  // Every step moves forward by at least a whole header, so the walk ends
  // inside the block whatever the sizes say.
  for (int p = sizeAt; p >= 0 && p + kLzhExtData <= limit;) {
    const int size = Word(block + p);
    if (size < kLzhExtData) return false;
    if (block[p + kLzhExtType] == type) {
      *data = block + p + kLzhExtData;
      const int available = limit - (p + kLzhExtData);
      *length = size - kLzhExtData < available ? size - kLzhExtData : available;
      return true;
    }
    p += size;
  }
  return false;
}

int LzhExtStart(const uint8_t* block, int n, int* limit) {
  *limit = n;
  if (n < kLzhMinBlock) return -1;
  switch (block[kLzhLevel]) {
    case 1: {
      const int headerLength = block[kLzhHeaderLength];
      // The size word is the last of the base header, beyond the name.
      if (headerLength + 2 - block[kLzhNameLength] < 24) return -1;
      return headerLength;
    }
    case 2: {
      const int total = Word(block + kLzhHeaderLength);
      if (total < *limit) *limit = total;
      return kLzhLevel2FirstExt;
    }
    default:
      return -1;
  }
}

bool LzhParseHeader(const uint8_t* block, int n, uint32_t position, uint32_t fileSize, LzhEntry* out) {
  if (n < kLzhMinBlock || block[kLzhHeaderLength] == 0) return false;
  const uint8_t level = block[kLzhLevel];
  if (level > 2) return false;
  *out = LzhEntry{};
  out->level = level;
  const uint64_t compressed = Dword(block + kLzhCompressedSize);
  uint64_t next;
  if (level == 2) {
    out->seconds = Dword(block + kLzhSeconds);
    next = uint64_t(position) + Word(block + kLzhHeaderLength) + compressed;
  } else {
    out->time = Word(block + kLzhTime);
    out->date = Word(block + kLzhDate);
    next = uint64_t(position) + block[kLzhHeaderLength] + 2 + compressed;
    if (n > kLzhNameLength) {
      int length = block[kLzhNameLength];
      if (length > n - kLzhName) length = n - kLzhName < 0 ? 0 : n - kLzhName;
      out->name = reinterpret_cast<const char*>(block + kLzhName);
      out->nameLength = length;
    }
  }
  int limit;
  const int extStart = LzhExtStart(block, n, &limit);
  const uint8_t* data;
  int length;
  if (extStart >= 0 && LzhFindExtHeader(block, limit, extStart, kLzhExtName, &data, &length)) {
    out->name = reinterpret_cast<const char*>(data);
    out->nameLength = length;
  } else if (level == 2) {
    // No name header: nothing to show rather than bytes of another field.
    out->name = nullptr;
    out->nameLength = 0;
  } else {
    // Archivers on other systems keep a stored path in the base name of
    // level 1 too.
    LastComponent(&out->name, &out->nameLength);
  }
  // Some archivers put a comment after a NUL in the name.
  if (out->name) {
    if (const void* nul = std::memchr(out->name, 0, size_t(out->nameLength)))
      out->nameLength = int(static_cast<const char*>(nul) - out->name);
  }
  out->next = next > position && next <= fileSize ? uint32_t(next) : 0;
  return true;
}

}  // namespace zol
