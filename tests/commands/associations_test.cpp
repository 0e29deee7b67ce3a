// The extension lookup of RETURN: prefix match over the table.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "commands/associations.h"
#include "common/configblock.h"

namespace zol {
namespace {

TEST(ReturnAssociations, OnlyTheExtensionsOwnBytesAreCompared) {
  Cfg() = ShippedConfig();
  const char* table[] = {"TXTview $c", "COMrun $c", "C  cc $c", "TX tx $c", "BATrun $c"};
  for (int i = 0; i < 5; ++i) std::strcpy(Cfg().ExtTable[i], table[i]);
  struct Case {
    const char* extension;
    std::vector<int16_t> entries;  // every match, in table order
  } cases[] = {
      {"TXT", {0}},
      {"C", {1, 2}},     // NAME.C matches COM first, as only one byte is compared
      {"TX", {0, 3}},
      {"B", {4}},        // a one-letter extension finds BAT: the padding is not compared
      {"DOC", {}},
      {"LONG", {}},      // longer than an entry's three bytes
  };
  for (const Case& c : cases) {
    std::vector<int16_t> got;
    for (int16_t i = NextAssociation(c.extension, 0); i >= 0; i = NextAssociation(c.extension, int16_t(i + 1)))
      got.push_back(i);
    EXPECT_EQ(got, c.entries) << c.extension;
  }
  // The table ends at its first empty entry.
  Cfg().ExtTable[1][0] = 0;
  EXPECT_EQ(NextAssociation("C", 0), -1);
  Cfg() = ShippedConfig();
}

}  // namespace
}  // namespace zol
