// The -lh5- method: LZSS over an 8 KB window (matches of 3 to 256 bytes),
// its codes sent in blocks, each with static Huffman trees of its own for
// the literals and lengths, the distances, and the code lengths themselves.
#pragma once
#include <string>
#include <string_view>

namespace archiver {

std::string EncodeLh5(std::string_view data);

}  // namespace archiver
