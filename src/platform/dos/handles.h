// The process's file handles (its job file table) and the other per-process
// state the services keep (directory searches).
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <cstdint>

namespace platform::dosimpl {

constexpr int kHandleCount = 20;  // 0-4 are the standard devices
constexpr int kFirstFileHandle = 5;

struct OpenFile {
  int fd = -1;
  dev_t dev = 0;
  ino_t ino = 0;
  uint8_t access = 0;  // kOpenRead, kOpenWrite, kOpenReadWrite
  int drive = 0;
  // A work file kept in the user's cache, not on the drive: the drive's
  // read-only flag does not apply to it.
  bool in_cache = false;
  bool stamped = false;  // a time stamp was set through 5701h
  uint16_t time = 0, date = 0;
};

OpenFile* FileOf(uint16_t handle);
// Writes count bytes to f's descriptor in one host call of its drive: 0,
// with *put short when the disk is full (or a size limit is met), or the
// MS-DOS error of a critical error answered fail.
int WriteHost(const OpenFile& f, const void* data, size_t count, size_t* put);
bool HandleFree();
uint16_t AddHandle(const OpenFile& f);  // HandleFree() must be true
// Some handle other than `except` has the file open for reading.
bool OpenForReading(dev_t dev, ino_t ino, int except = -1);
void CloseAllHandles();
void ResetSearches();

}  // namespace platform::dosimpl
