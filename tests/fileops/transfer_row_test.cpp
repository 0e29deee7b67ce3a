// The last row's source text with the progress of a long copy.
#include "fileops/transfer_row.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/sjis/sjis.h"

namespace zol {
namespace {

std::string Cells(const std::string& path, int percent) {
  char out[kTransferCells + 1];
  TransferSourceCells(path.c_str(), percent, out);
  return out;
}

TEST(TransferRow, ThePercentageTakesTheRightEndAndThePathGivesWay) {
  const std::string shortPath = "C:\\SRC\\A.TXT";
  EXPECT_EQ(Cells(shortPath, -1), shortPath + std::string(kTransferCells - shortPath.size(), ' '));
  EXPECT_EQ(Cells(shortPath, 42), shortPath + std::string(kTransferCells - 5 - shortPath.size(), ' ') + "  42%");
  EXPECT_EQ(Cells(shortPath, 100).substr(kTransferCells - 5), " 100%");

  // A path as long as the row is cut before the percentage, never through a
  // double-byte character.
  const std::string kanji = platform::Sj("日本語");
  std::string longPath = "C:\\" + std::string(59, 'D') + kanji + "\\F.TXT";  // 3 + 59 + 6 + 6 bytes
  const std::string plain = Cells(longPath, -1);
  EXPECT_EQ(plain.size(), size_t(kTransferCells));
  EXPECT_EQ(plain.substr(0, 69), longPath.substr(0, 69));
  const std::string cut = Cells(longPath, 7);
  EXPECT_EQ(cut.substr(kTransferCells - 5), "   7%");
  // 64 cells of room: 62 single bytes, then one kanji of two; the next would not fit.
  EXPECT_EQ(cut.substr(0, 64), longPath.substr(0, 64));
  const std::string odd = "C:\\" + std::string(60, 'D') + kanji;  // a kanji across the 64th cell
  EXPECT_EQ(Cells(odd, 7).substr(0, 64), odd.substr(0, 63) + " ");
}

}  // namespace
}  // namespace zol
