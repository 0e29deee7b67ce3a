/*
 * Unpacks one entry with liblhasa and checks it against its header. The decoder pulls packed bytes
 * through Feed, while DecodeEntry reads plain bytes out in pieces, updates the CRC and passes each
 * piece to the sink. The verdict comes after the last piece, so what the sink received counts only
 * once kOk is returned.
 */
#include "archiver/lzh_decode.h"

#include <lha_decoder.h>

#include <cstring>
#include <memory>

#include "archiver/crc16.h"

namespace archiver {
namespace {

struct Source {
  std::string_view rest;
};

// Returns 0 once the packed bytes are used up, which tells the decoder that its input has ended.
size_t Feed(void* buf, size_t len, void* user) {
  auto* src = static_cast<Source*>(user);
  const size_t n = std::min(len, src->rest.size());
  std::memcpy(buf, src->rest.data(), n);
  src->rest.remove_prefix(n);
  return n;
}

// The spare zero byte ends the name even when the method fills all five places.
LHADecoderType* TypeFor(const std::string& method) {
  char name[kMethodLength + 1] = {};
  std::memcpy(name, method.data(), std::min(method.size(), kMethodLength));
  return lha_decoder_for_name(name);
}

}  // namespace

bool MethodKnown(const std::string& method) { return TypeFor(method) != nullptr; }

Decoded DecodeEntry(const LzhHeader& h, std::string_view packed, const DecodeSink& sink) {
  LHADecoderType* type = TypeFor(h.method);
  if (!type) return Decoded::kUnknownMethod;
  // Declared before the decoder, which holds a pointer to it, so it is destroyed after it.
  Source src{packed};
  std::unique_ptr<LHADecoder, void (*)(LHADecoder*)> dec(lha_decoder_new(type, Feed, &src, h.original_size),
                                                         lha_decoder_free);
  if (!dec) return Decoded::kCrcError;
  uint8_t buf[64 * 1024];
  uint16_t crc = 0;
  uint64_t total = 0;
  for (;;) {
    const size_t n = lha_decoder_read(dec.get(), buf, sizeof buf);
    if (n == 0) break;
    total += n;
    // Tested before the sink is called, so the sink never gets more than original_size bytes.
    if (total > h.original_size) return Decoded::kCrcError;
    crc = Crc16Update(crc, buf, n);
    if (!sink(reinterpret_cast<const char*>(buf), n)) return Decoded::kSinkFailed;
  }
  if (total != h.original_size || crc != h.crc) return Decoded::kCrcError;
  return Decoded::kOk;
}

}  // namespace archiver
