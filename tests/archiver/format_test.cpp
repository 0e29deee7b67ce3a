// The encoder and the level-2 writer, read back by our header reader and
// decoded by liblhasa: whatever we write must come back byte for byte.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "archiver/crc16.h"
#include "archiver/huffman_lengths.h"
#include "archiver/lzh_archive.h"
#include "archiver/lzh_decode.h"
#include "archiver_run.h"

namespace archiver {
namespace {

using test::RandomBytes;

// Text with the repetitions of source code: matches of every length and distance.
std::string SourceLikeText(size_t n) {
  static const char* words[] = {"int ", "return ", "(x)", " + ", "std::string ", "{\n", "}\n", "  ", "const ",
                                "auto", ";\n", "if (", "for (size_t i = 0; i < n; ++i)", "// why\n", "0x7F"};
  std::mt19937 gen(7);
  std::string s;
  while (s.size() < n) s += words[gen() % (sizeof words / sizeof *words)];
  s.resize(n);
  return s;
}

// Reads an archive that must hold exactly one entry and gathers the decoder's pieces into one
// string. With another count it fails the test and returns an empty string before entries[0] is
// touched; the header is copied out only when asked for.
std::string DecodeOnly(const std::string& archive, LzhHeader* header = nullptr) {
  std::vector<ArchiveEntry> entries;
  EXPECT_EQ(ReadArchive(archive, &entries), ArchiveRead::kOk);
  EXPECT_EQ(entries.size(), 1u);
  if (entries.size() != 1) return {};
  if (header) *header = entries[0].header;
  std::string out;
  EXPECT_EQ(DecodeEntry(entries[0].header, entries[0].Data(archive),
                        [&](const char* d, size_t n) {
                          out.append(d, n);
                          return true;
                        }),
            Decoded::kOk);
  return out;
}

// PackEntry is given no method, so method is what its own choice must come to: -lh5- where the
// data shrinks, -lh0- where it does not.
struct RoundTrip {
  const char* what;
  std::string data;
  const char* method;
};

TEST(Lh5Format, EveryKindOfDataComesBackWhole) {
  std::string distances;  // the same 300 bytes again just inside the window's reach
  const std::string chunk = RandomBytes(300, 3);
  // The second copy starts at 300 + 7891 = 8191, so it lies 8191 bytes after the first, inside the
  // 8192-byte window of -lh5-. The third starts at 16683, 8492 bytes after the second, and is out
  // of reach.
  distances = chunk + RandomBytes(8191 - 300, 4) + chunk + RandomBytes(8192, 5) + chunk;
  std::string runs(1 << 20, 'a');
  for (size_t i = 0; i < runs.size(); i += 4099) runs[i] = 'b';
  const RoundTrip cases[] = {
      {"a zero-byte file", "", "-lh0-"},
      {"one byte", "x", "-lh0-"},
      {"a short text", "hello, hello, hello, hello world\n", "-lh5-"},
      {"source text over several blocks", SourceLikeText(600000), "-lh5-"},
      {"long runs (single-symbol trees)", std::string(200000, '\0'), "-lh5-"},
      {"runs with rare breaks", runs, "-lh5-"},
      {"matches at the far end of the window", distances, "-lh5-"},
      {"random bytes do not shrink", RandomBytes(5 << 20, 1), "-lh0-"},
      {"binary with structure", [] {
         std::string s;
         // Three bytes hold the whole counter, as 100000 is below 2^24; on a little-endian machine
         // they are the low three.
         for (uint32_t i = 0; i < 100000; ++i) s.append(reinterpret_cast<const char*>(&i), 3);
         return s;
       }(), "-lh5-"},
  };
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string archive = PackEntry("NAME.BIN", c.data, 1700000000) + kArchiveEnd;
    LzhHeader h;
    const std::string back = DecodeOnly(archive, &h);
    EXPECT_EQ(h.method, c.method);
    EXPECT_EQ(h.original_size, c.data.size());
    EXPECT_EQ(h.crc, Crc16(c.data));
    // Compared inside EXPECT_TRUE, so a failure prints two sizes and not megabytes of data.
    EXPECT_TRUE(back == c.data) << "decoded " << back.size() << " of " << c.data.size() << " bytes";
    if (std::string(c.method) == "-lh5-") {
      EXPECT_LT(h.packed_size, c.data.size());
    }
  }
}

TEST(Lh5Format, TextShrinksAsAnLzssCoderShould) {
  const std::string text = SourceLikeText(1 << 20);
  const std::string archive = PackEntry("T", text, 0);
  EXPECT_LT(archive.size(), text.size() / 4);
}

TEST(Level2Header, NameComesFirstAndEverythingReadsBack) {
  const std::string name = "\x93\xfa\x96\x7b\x8c\xea.TXT";  // Japanese in Shift-JIS, one trail byte 5Ch-free
  const std::string archive = PackEntry(name, "abc", 0x12345678) + kArchiveEnd;
  // Within the first 128 bytes: size, method, ..., then the name header.
  ASSERT_GT(archive.size(), 27 + name.size());
  // Level 2 has the method at 2, the level at 20 and, at 26, the type of the first extended
  // header, where 01h means a file name; its bytes follow at 27.
  EXPECT_EQ(archive.substr(2, 5), "-lh0-");
  EXPECT_EQ(uint8_t(archive[20]), 2);
  EXPECT_EQ(uint8_t(archive[26]), 0x01);
  EXPECT_EQ(archive.substr(27, name.size()), name);
  LzhHeader h;
  ASSERT_EQ(ReadLzhHeader(archive, &h), HeaderRead::kOk);
  EXPECT_EQ(h.level, 2);
  EXPECT_EQ(h.path, name);
  EXPECT_EQ(h.mtime, 0x12345678);
}

TEST(Level2Header, ASizeEndingInZeroIsPaddedSoItNeverReadsAsTheEnd) {
  // 34 bytes of header around the name: a 222-byte name makes 256.
  const std::string name(222, 'N');
  // 34 + 222 = 256 is 0100h, whose low byte comes first and is zero, just what marks the end of an
  // archive. The second entry shows that the reader steps over the padding to the right place.
  const std::string archive = PackEntry(name, "", 0) + PackEntry("SECOND", "", 0) + kArchiveEnd;
  EXPECT_NE(uint8_t(archive[0]), 0);
  std::vector<ArchiveEntry> entries;
  ASSERT_EQ(ReadArchive(archive, &entries), ArchiveRead::kOk);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].header.path, name);
  EXPECT_EQ(entries[1].header.path, "SECOND");
}

TEST(Level2Header, ADamagedHeaderIsNoticed) {
  std::string archive = PackEntry("NAME.TXT", "abc", 0) + kArchiveEnd;
  // Turns the A of NAME into a, still a sound name, so only a check over the header can tell.
  archive[28] ^= 0x20;  // inside the name
  LzhHeader h;
  EXPECT_EQ(ReadLzhHeader(archive, &h), HeaderRead::kDamaged);
  // The header needs 34 + 8 = 42 bytes; with 30 the reader must report the cut, though the changed
  // byte is among them.
  EXPECT_EQ(ReadLzhHeader(std::string_view(archive).substr(0, 30), &h), HeaderRead::kTruncated);
}

TEST(HuffmanLengths, SkewedFrequenciesStayWithinSixteenBitsAndFormACompleteCode) {
  // Fibonacci frequencies make an unlimited tree as deep as it has symbols.
  std::vector<uint32_t> freq(40);
  freq[0] = freq[1] = 1;
  for (size_t i = 2; i < freq.size(); ++i) freq[i] = freq[i - 1] + freq[i - 2];
  std::vector<uint8_t> len(freq.size());
  ASSERT_EQ(HuffmanLengths(freq.data(), int(freq.size()), len.data()), 40);
  uint64_t kraft = 0;
  for (uint8_t l : len) {
    ASSERT_GE(l, 1);
    ASSERT_LE(l, kMaxCodeBits);
    // A code of l bits takes up 2^(kMaxCodeBits - l) of the longest codes. The sum meets
    // 2^kMaxCodeBits exactly when no code is left over and none is used twice.
    kraft += uint64_t(1) << (kMaxCodeBits - l);
  }
  EXPECT_EQ(kraft, uint64_t(1) << kMaxCodeBits);
  EXPECT_LE(len.back(), len.front());  // the frequent symbol is not the long one
}

}  // namespace
}  // namespace archiver
