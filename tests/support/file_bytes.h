// A whole file as bytes, read in one piece: executables of many megabytes
// are read often in the customizer's tests, and a character-wise read of
// them costs minutes in the sanitizer build.
#pragma once
#include <filesystem>
#include <fstream>
#include <string>

namespace zol::test {

inline std::string ReadFileBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary | std::ios::ate);
  if (!in) return {};
  std::string bytes(size_t(in.tellg()), '\0');
  in.seekg(0);
  in.read(bytes.data(), std::streamsize(bytes.size()));
  bytes.resize(size_t(in.gcount()));
  return bytes;
}

}  // namespace zol::test
