// Writes the CP932 tables (cp932_tables.h) as C++ source, asking the C
// library's iconv for every single byte, every double-byte code and every
// character of the Basic Multilingual Plane.
//   make_cp932_tables OUT.cpp
#include <errno.h>
#include <iconv.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Checks on the converter's answers all run before main opens the output, so when one fails the
// old file is left as it was.
[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "make_cp932_tables: %s\n", what);
  std::exit(1);
}

// Converts `in` whole as one piece; false when iconv refuses any of it.
bool Convert(iconv_t cd, const std::string& in, std::string* out) {
  // Drops whatever state a refused input left in the descriptor, so each question is answered
  // independently of the one before.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char buf[16];
  char* src = const_cast<char*>(in.data());
  size_t src_left = in.size();
  char* dst = buf;
  size_t dst_left = sizeof buf;
  // A lone lead byte is an incomplete input to iconv and fails here too; *out is set only on
  // success.
  if (iconv(cd, &src, &src_left, &dst, &dst_left) == size_t(-1) || src_left != 0) return false;
  out->assign(buf, size_t(dst - buf));
  return true;
}

// The one code point `utf8` holds, or -1 when it holds another number of them.
long OneCodePoint(const std::string& utf8) {
  const auto* u = reinterpret_cast<const unsigned char*>(utf8.data());
  // One-byte results fall through to -1, as main asks only about codes outside ASCII. For three
  // bytes, E3 81 82 gives 3000h + 40h + 2 = U+3042.
  if (utf8.size() == 2 && u[0] >= 0xC2 && u[0] < 0xE0) return ((u[0] & 0x1F) << 6) | (u[1] & 0x3F);
  if (utf8.size() == 3 && u[0] >= 0xE0 && u[0] < 0xF0)
    return ((u[0] & 0x0F) << 12) | ((u[1] & 0x3F) << 6) | (u[2] & 0x3F);
  return -1;
}

// Takes 80h to FFFFh only: there is no branch for one or four bytes.
std::string Utf8(long cp) {
  std::string s;
  if (cp < 0x800) {
    s += char(0xC0 | (cp >> 6));
  } else {
    s += char(0xE0 | (cp >> 12));
    s += char(0x80 | ((cp >> 6) & 0x3F));
  }
  s += char(0x80 | (cp & 0x3F));
  return s;
}

bool IsLead(int b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool IsTrail(int b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) Fail("usage: make_cp932_tables OUT.cpp");
  iconv_t to_utf8 = iconv_open("UTF-8", "CP932");
  iconv_t to_sjis = iconv_open("CP932", "UTF-8");
  if (to_utf8 == iconv_t(-1) || to_sjis == iconv_t(-1)) Fail("the C library has no CP932 converter");

  std::string out;
  // SjisToUtf8 and Utf8ToSjis copy bytes below 80h without asking the tables, which is right only
  // if both directions pass this check.
  for (int b = 0; b < 0x80; ++b) {
    std::string got;
    if (!Convert(to_utf8, std::string(1, char(b)), &got) || got != std::string(1, char(b)) ||
        !Convert(to_sjis, std::string(1, char(b)), &got) || got != std::string(1, char(b)))
      Fail("ASCII is not itself in CP932");
  }
  std::vector<long> single(128, 0);
  for (int b = 0x80; b < 0x100; ++b) {
    std::string got;
    // A refused byte keeps 0, which is kNoChar; lead bytes end up so, being incomplete alone.
    if (!Convert(to_utf8, std::string(1, char(b)), &got)) continue;
    single[b - 0x80] = OneCodePoint(got);
    if (single[b - 0x80] <= 0) Fail("a single byte is not one character");
    // SjisToUtf8 tries a pair only where kSingle has no character, so a lead with one of its own
    // would hide all its pairs.
    if (IsLead(b)) Fail("a lead byte is a character by itself");
  }
  // Every pair of bytes with a lead: only valid trails may make a character.
  std::vector<long> dbl(size_t(0x1F + 0x1D) * (0xFC - 0x40 + 1), 0);
  // Counts leads only, closing the gap between 9Fh (row 1Eh) and E0h (row 1Fh), the same rows
  // DoubleByteChar computes.
  int lead_row = 0;
  for (int lead = 0x80; lead < 0x100; ++lead) {
    if (!IsLead(lead)) continue;
    for (int trail = 0; trail < 0x100; ++trail) {
      std::string got;
      if (!Convert(to_utf8, std::string{char(lead), char(trail)}, &got)) continue;
      long cp = OneCodePoint(got);
      if (cp < 0) continue;  // two characters: a lead byte the converter takes alone
      if (!IsTrail(trail)) Fail("a character with a trail byte outside 40h-FCh");
      // For 82A0h the row is 1 and the column A0h - 40h = 96, so the index is 189 + 96 = 285.
      dbl[size_t(lead_row) * (0xFC - 0x40 + 1) + size_t(trail - 0x40)] = cp;
    }
    ++lead_row;
  }
  std::vector<unsigned> codes(0x10000, 0);
  // Asks the converter again instead of turning dbl round: CP932 has several codes for some
  // characters, and the converter decides which one is written. Surrogates are skipped, as they
  // have no valid UTF-8 form.
  for (long cp = 0x80; cp < 0x10000; ++cp) {
    if (cp >= 0xD800 && cp < 0xE000) continue;
    std::string got;
    if (!Convert(to_sjis, Utf8(cp), &got) || got.empty() || got.size() > 2) continue;
    unsigned code = got.size() == 1 ? uint8_t(got[0]) : (unsigned(uint8_t(got[0])) << 8) | uint8_t(got[1]);
    codes[size_t(cp)] = code;
  }
  iconv_close(to_utf8);
  iconv_close(to_sjis);

  out += "// Made by make_cp932_tables from the C library's CP932 converter.\n";
  out += "#include \"platform/sjis/cp932_tables.h\"\n\nnamespace platform::cp932 {\n\n";
  auto numbers = [&out](const auto& values, size_t from, size_t count) {
    for (size_t i = 0; i < count; ++i) {
      out += std::to_string(values[from + i]);
      // The largest words of kHas need an unsigned 64-bit literal. Where long has eight bytes the
      // characters get the suffix too, harmlessly, since a constant that fits char16_t is not
      // narrowed.
      if constexpr (sizeof values[0] > 4) out += "ULL";
      out += (i + 1) % 16 == 0 ? ",\n" : ",";
    }
    out += "\n";
  };
  out += "const char16_t kSingle[128] = {\n";
  numbers(single, 0, single.size());
  out += "};\n\nconst char16_t kDouble[kLeadCount][kTrailCount] = {\n";
  for (int row = 0; row < 0x1F + 0x1D; ++row) {
    out += "{";
    numbers(dbl, size_t(row) * (0xFC - 0x40 + 1), 0xFC - 0x40 + 1);
    out += "},\n";
  }
  std::vector<unsigned long long> has(0x10000 / 64, 0);
  std::vector<unsigned> before(0x10000 / 64, 0);
  std::vector<unsigned> packed;
  for (size_t cp = 0; cp < codes.size(); ++cp) {
    // Must come before the skip below, so that a word whose first character has no code still gets
    // its count. With 10 codes before a word and bits 3 and 5 set in it, bit 5 finds its code at
    // 10 + 1 = 11.
    if (cp % 64 == 0) before[cp / 64] = unsigned(packed.size());
    if (codes[cp] == 0) continue;
    has[cp / 64] |= 1ULL << (cp % 64);
    packed.push_back(codes[cp]);
  }
  // kCodesBefore holds these counts as uint16_t.
  if (packed.size() > 0xFFFF) Fail("more characters than 16 bits count");
  out += "};\n\nconst uint64_t kHas[kWords] = {\n";
  numbers(has, 0, has.size());
  out += "};\n\nconst uint16_t kCodesBefore[kWords] = {\n";
  numbers(before, 0, before.size());
  out += "};\n\nconst uint16_t kCodes[] = {\n";
  numbers(packed, 0, packed.size());
  out += "};\n\n}  // namespace platform::cp932\n";

  std::FILE* f = std::fopen(argv[1], "w");
  // fclose is checked as well, because buffered output may fail only when it is flushed there.
  if (!f || std::fwrite(out.data(), 1, out.size(), f) != out.size() || std::fclose(f) != 0) Fail("cannot write the tables");
  return 0;
}
