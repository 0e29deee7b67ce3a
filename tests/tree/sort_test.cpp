// Sorting relinks the file list: stable binary insertion over the key bytes.
#include "tree/sort.h"

#include <algorithm>
#include <random>

#include "../support/browse_fixture.h"

namespace zol::test {
namespace {

// Checks that SortFiles orders the file list by its links and returns the new head. List fills the
// shared array in g_FileList and links it in array order; Sorted runs the sort and follows the
// links from the head to collect the names. Entries that tie on every key must stay in array
// order. Each test fills the list before it sorts, because the array is global.
struct Entry {
  const char* name;
  uint32_t size = 0;
  uint16_t date = 0;
  uint16_t time = 0;
};

class SortTest : public BrowseTest {
 protected:
  // The entries straight into the array, linked in array order (the disk order).
  static void List(std::initializer_list<Entry> entries) {
    int16_t i = 0;
    for (const Entry& s : entries) {
      // Cleared first, so that no field of an earlier list shows through where an Entry leaves its
      // default.
      FileEntry& e = EntryAt(i++);
      e = FileEntry{};
      std::strncpy(e.name, s.name, 12);
      e.size = s.size;
      e.date = s.date;
      e.time = s.time;
    }
    g_FileList.count = i;
    LinkInArrayOrder();
  }
  static std::vector<std::string> Sorted(std::vector<uint8_t> keys) {
    keys.resize(4, 0);
    // No valid index, so a head that SortFiles fails to set cannot pass for entry 0.
    int16_t head = -7;
    EXPECT_EQ(SortFiles(&head, keys.data()), 0xFD);
    std::vector<std::string> names = ListOrder(head);
    // The links are a proper list both ways.
    int16_t back = -1;
    // back trails one entry behind e, starting at -1, which is what the first entry's previous
    // must hold.
    for (int16_t e = head; e >= 0; back = e, e = EntryAt(e).next) EXPECT_EQ(EntryAt(e).previous, back);
    EXPECT_EQ(names.size(), size_t(g_FileList.count));
    return names;
  }
  using Names = std::vector<std::string>;
};

TEST_F(SortTest, NameComparesTheBaseOnlyThenTheNextKeyDecides) {
  List({{"B.TXT", 10}, {"A.DOC", 5}, {"A.TXT", 7}});
  // Both A files tie on the base name, so the larger size, 7 before 5, decides. Comparing the
  // extension too would put A.DOC first.
  EXPECT_EQ(Sorted({kSortName, kSortSize | kSortDescending}), (Names{"A.TXT", "A.DOC", "B.TXT"}));
}

TEST_F(SortTest, ExtensionsWithoutOneFirstAndByteOrder) {
  List({{"A.COM"}, {"A.BAT"}, {"README"}, {"A.C"}});
  EXPECT_EQ(Sorted({kSortExtension}), (Names{"README", "A.BAT", "A.C", "A.COM"}));
  EXPECT_EQ(Sorted({kSortExtension | kSortDescending}), (Names{"A.COM", "A.C", "A.BAT", "README"}));
}

TEST_F(SortTest, TimeAndDateCompareAsUnsignedWords) {
  // 23 << 11 is 47104, past 32767: compared as signed it would be negative and LATE would come
  // first.
  const uint16_t late = 23 << 11, early = 30 << 5;  // 23:00 and 00:30
  List({{"LATE", 0, 0, late}, {"EARLY", 0, 0, early}});
  EXPECT_EQ(Sorted({kSortTime}), (Names{"EARLY", "LATE"}));
  const uint16_t y2040 = (2040 - 1980) << 9 | 1 << 5 | 1, y1990 = 10 << 9 | 1 << 5 | 1;  // bit 15 set vs clear
  List({{"NEW", 0, y2040}, {"OLD", 0, y1990}});
  EXPECT_EQ(Sorted({kSortDate}), (Names{"OLD", "NEW"}));
}

TEST_F(SortTest, SizesPast2GBSortAsTheLargest) {
  // As signed numbers the first two would be negative and sort before SMALL.
  List({{"HUGE", 0xFFFFFFFFu}, {"BIG", 0x90000000u}, {"SMALL", 1}});
  EXPECT_EQ(Sorted({kSortSize}), (Names{"SMALL", "BIG", "HUGE"}));
}

TEST_F(SortTest, EqualEntriesKeepTheDiskOrderAlsoDescending) {
  List({{"X1.A", 5}, {"X2.B", 5}, {"X3.C", 5}, {"Y.D", 9}});
  EXPECT_EQ(Sorted({kSortSize}), (Names{"X1.A", "X2.B", "X3.C", "Y.D"}));
  // Descending turns the comparison, not the finished list, which would give X3.C, X2.B, X1.A.
  EXPECT_EQ(Sorted({kSortSize | kSortDescending}), (Names{"Y.D", "X1.A", "X2.B", "X3.C"}));
}

TEST_F(SortTest, NoKeysOrOneEntryChangeNothing) {
  List({{"B"}, {"A"}});
  // The list starts at entry 0, so a 1 that survives shows that head was not written.
  int16_t head = 1;
  const uint8_t none[4] = {0, 0, 0, 0};
  EXPECT_EQ(SortFiles(&head, none), 0xF0);
  EXPECT_EQ(head, 1);
  const uint8_t unknownKinds[4] = {0x06, 0x7F, 0, 0};  // kinds without a rule are ignored
  // Unlike four zero keys, these still return 0xFD, but every comparison ties and the order stays.
  EXPECT_EQ(Sorted({unknownKinds[0], unknownKinds[1]}), (Names{"B", "A"}));
  List({{"ONLY"}});
  const uint8_t byName[4] = {kSortName, 0, 0, 0};
  // One entry gives 0, with a name key as with a null key pointer.
  EXPECT_EQ(SortFiles(&head, byName), 0);
  EXPECT_EQ(SortFiles(&head, nullptr), 0);
}

// Many entries with few distinct values, against a stable sort of the same keys.
TEST_F(SortTest, BinaryInsertionIsAStableSort) {
  // The fixed seed gives the same entries on every run.
  std::mt19937 rng(7);
  for (int n : {2, 3, 17, 64, 301}) {
    g_FileList.count = int16_t(n);
    for (int16_t i = 0; i < n; ++i) {
      FileEntry& e = EntryAt(i);
      e = FileEntry{};
      std::snprintf(e.name, sizeof e.name, "%c.%c", 'A' + int(rng() % 4), 'A' + int(rng() % 3));
      e.size = rng() % 5;
      e.time = uint16_t(rng() % 3);
    }
    LinkInArrayOrder();
    const uint8_t keys[4] = {kSortExtension, uint8_t(kSortSize | kSortDescending), kSortName, 0};
    std::vector<int16_t> expected(static_cast<size_t>(n));
    for (int16_t i = 0; i < n; ++i) expected[size_t(i)] = i;
    // CompareEntries supplies the order here too, so this checks the insertion and its stability;
    // the key rules are checked by the tests above. Indices are compared instead of names, so two
    // swapped equal entries would show.
    std::stable_sort(expected.begin(), expected.end(),
                     [&](int16_t a, int16_t b) { return CompareEntries(a, b, 3, keys) < 0; });
    int16_t head = -1;
    ASSERT_EQ(SortFiles(&head, keys), 0xFD);
    std::vector<int16_t> got;
    for (int16_t e = head; e >= 0; e = EntryAt(e).next) got.push_back(e);
    EXPECT_EQ(got, expected) << n;
  }
}

}  // namespace
}  // namespace zol::test
