// An entry's data decoded by liblhasa (every method it knows), handed on in
// pieces, its length and CRC checked against the header.
#pragma once
#include <functional>
#include <string_view>

#include "archiver/lzh_header.h"

namespace archiver {

enum class Decoded {
  kOk,
  kUnknownMethod,
  kCrcError,     // the data does not decode to what the header says
  kSinkFailed,   // the receiver refused a piece
};

using DecodeSink = std::function<bool(const char* data, size_t size)>;

// `packed` is the entry's data as it follows its header.
Decoded DecodeEntry(const LzhHeader& h, std::string_view packed, const DecodeSink& sink);
bool MethodKnown(const std::string& method);

}  // namespace archiver
