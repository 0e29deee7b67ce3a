// Code lengths for the static Huffman trees of an -lh5- block, never longer
// than the 16 bits the decoders' tables take, and the canonical codes the
// decoders rebuild from those lengths alone.
#pragma once
#include <cstdint>

namespace archiver {

constexpr int kMaxCodeBits = 16;

// Lengths for symbols 0..n-1 from their frequencies; unused symbols get 0.
// Returns the number of symbols used. With one symbol used its length is 0
// too: the block then names that symbol alone and spends no bits on it.
int HuffmanLengths(const uint32_t* freq, int n, uint8_t* len);
// Codes by length, then symbol order within a length (read MSB first).
void CanonicalCodes(const uint8_t* len, int n, uint16_t* code);

}  // namespace archiver
