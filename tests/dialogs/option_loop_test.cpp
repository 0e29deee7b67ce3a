// The option loop through RunDialog: stepping numbers and labels with
// wrapping, hot keys with the SHIFT rule, moving between fields, ESC.
#include <gtest/gtest.h>

#include "dialog_fixture.h"
#include "dialogs/catalogue.h"
#include "dialogs/dialog_engine.h"

namespace zol::test {
namespace {

class OptionLoop : public DialogTest {
 protected:
  // The fields of a dialog as they stand.
  static std::vector<int> Values(const DialogSpec* d) {
    std::vector<int> v;
    for (int i = 0; i < d->itemCount; ++i) v.push_back(d->items.fields[i].currentValue);
    return v;
  }
  // Sets the starting values, while Values reads the current ones, so a RunDialog has to come
  // between the two. The vector needs an entry for each field, and a value has to fit in a byte.
  static void Preset(DialogSpec* d, std::vector<int> v) {
    for (int i = 0; i < d->itemCount; ++i) d->items.fields[i].initialValue = uint8_t(v[size_t(i)]);
  }
};

// Field values count from 0. In the first two fields SHIFT raises the value of a hot key by 5: N
// gives 1 and SHIFT+N 6, D gives 4 and SHIFT+D 9. C gives 0 either way. LEFT at 0 goes to 10, the
// last value. A hot key also moves the focus on, which is why the second key of a pair lands in
// the second field; in the last field it ends the dialog without RETURN.
TEST_F(OptionLoop, SortDialogKeys) {
  const uint16_t N = Letter('N'), D = Letter('D'), W = Letter('W'), O = Letter('O'), C = Letter('C');
  struct Case {
    const char* what;
    std::vector<Stroke> keys;
    int result;
    std::vector<int> values;
  } cases[] = {
      {"N without SHIFT: ascending name, focus on", {{N}, {N, kShift}, {kReturn}}, 0, {1, 6, 0, 0, 0, 0}},
      {"SHIFT+D: descending date, focus on", {{D, kShift}, {D}, {kReturn}}, 0, {9, 4, 0, 0, 0, 0}},
      {"C matches in either SHIFT state", {{C, kShift}, {kReturn}}, 0, {0, 0, 0, 0, 0, 0}},
      {"RIGHT steps the value, LEFT wraps below 0", {{kRight}, {kDown}, {kLeft}, {kReturn}}, 0, {1, 10, 0, 0, 0, 0}},
      {"UP wraps to the write-back field, whose W ends", {{kUp}, {W}}, 0, {0, 0, 0, 0, 0, 1}},
      {"kind field hot key moves on to the write-back field",
       {{kUp}, {kUp}, {O}, {kRight}, {kReturn}},
       0,
       {0, 0, 0, 0, 0, 1}},
      {"a letter that is no hot key of the field is ignored", {{Letter('Q')}, {kReturn}}, 0, {0, 0, 0, 0, 0, 0}},
      {"ESC leaves the stepped values", {{kRight}, {kRight}, {kDown}, {kRight}, {kEsc}}, -1, {2, 1, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    DialogSpec* d = Dialog(kDlgSort);
    // Puts the fields back to 0, whatever the case before left in them.
    Preset(d, {0, 0, 0, 0, 0, 0});
    KeyScript keys(c.keys);
    EXPECT_EQ(RunDialog(d), c.result) << c.what;
    EXPECT_EQ(Values(d), c.values) << c.what;
    // Catches a dialog that ends too early, with keys of the script left over.
    EXPECT_EQ(keys.used(), c.keys.size()) << c.what;
  }
}

// The stored value is an offset from the first one shown: month 11 is drawn as "12", year 0 as
// "1980" and year 99 as "2079".
TEST_F(OptionLoop, NumbersWrapAtBothEnds) {
  DialogSpec* d = Dialog(kDlgAttributes);
  const int ox = 17, oy = 4;  // 46 x 17 on 25 rows
  struct Case {
    int field, preset;
    uint16_t key;
    const char* shown;
    int value;
  } cases[] = {
      {6, 11, kRight, "01", 0},                               // month: after 12 comes 01
      {6, 0, kLeft, "12", 11},                                // and before 01 comes 12
      {5, 99, kRight, "1980", 0},                             // year
      {5, 0, kLeft, "2079", 99},  {10, 59, kRight, "00", 0},  // second
  };
  for (auto c : cases) {
    // The other fields start at 0, so only the field under test stands at an end of its range.
    std::vector<int> presets(11, 0);
    presets[size_t(c.field)] = c.preset;
    Preset(d, presets);
    std::vector<Stroke> keys;
    // The focus starts on field 0, so field n takes n times DOWN. Field 6 gives 8 keys in all: six
    // DOWN, the stepping key and ESC.
    for (int i = 0; i < c.field; ++i) keys.push_back({kDown});
    keys.push_back({c.key});
    keys.push_back({kEsc});
    KeyScript script(keys);
    std::string shown;
    const ValueField& f = d->items.fields[c.field];
    script.beforeKey = [&](size_t i) {
      // Before the last key, ESC, the step has been drawn and the dialog is still open.
      if (i == keys.size() - 1) shown = Cells(ox + f.x, oy + f.y, f.width);
    };
    EXPECT_EQ(RunDialog(d), -1);
    EXPECT_EQ(shown, c.shown) << "field " << c.field;
    // ESC has ended the dialog, yet the stepped value stays in the field.
    EXPECT_EQ(f.currentValue, c.value) << "field " << c.field;
  }
}

// The letter alone ends the dialog, with 2 for C as A counts from 0. The change-drive dialog is
// not run here, but its first field reads 2 as well.
TEST_F(OptionLoop, DriveHotKeyEndsAndTheSharedFieldKeepsTheAnswer) {
  KeyScript keys({{Letter('c')}});
  DriveField()->initialValue = 0;
  EXPECT_EQ(RunDialog(Dialog(kDlgCopyDrive)), 0);
  EXPECT_EQ(DriveField()->currentValue, 2);
  EXPECT_EQ(Dialog(kDlgChangeDrive)->items.fields[0].currentValue, 2);
}

TEST_F(OptionLoop, FieldsShowTheirValuesAndTheFocus) {
  DialogSpec* d = Dialog(kDlgDirDelete);  // 70 x 8: left 5, top 8
  const int ox = 5, oy = 8;
  Preset(d, {1, 1, 0, 0});
  KeyScript keys({{kDown}, {kEsc}});
  std::vector<std::string> text;
  std::vector<uint16_t> attrs;
  keys.beforeKey = [&](size_t i) {
    // Before the second key, DOWN has moved the focus from the first field to the second.
    if (i != 1) return;
    for (int r = 3; r <= 6; ++r) {
      text.push_back(Cells(ox + 46, oy + r, 6));
      attrs.push_back(Attr(ox + 46, oy + r));
      // The whole width of a field has one colour, so its first cell can stand for it in attrs.
      EXPECT_TRUE(AttrsAre(ox + 46, oy + r, 6, Attr(ox + 46, oy + r))) << "row " << r;
    }
  };
  RunDialog(d);
  // "ＯＮ" takes four cells and gets a blank on each side to fill the same six as "ＯＦＦ".
  EXPECT_EQ(text, (std::vector<std::string>{Sj(" ＯＮ "), Sj(" ＯＮ "), Sj("ＯＦＦ"), Sj("ＯＦＦ")}));
  EXPECT_EQ(attrs, (std::vector<uint16_t>{Color(Color_DBFrame), Color(Color_DBCursor), Color(Color_DBFrame),
                                          Color(Color_DBFrame)}));
}

// A preset out of range is held at the last value and not wrapped: 120 becomes 99, not 20.
TEST_F(OptionLoop, PresetBeyondTheRangeStandsAtTheLastValue) {
  DialogSpec* d = Dialog(kDlgAttributes);
  std::vector<int> presets(11, 0);
  presets[5] = 120;  // a year past 2079
  Preset(d, presets);
  KeyScript keys({{kReturn}});
  EXPECT_EQ(RunDialog(d), 0);
  EXPECT_EQ(d->items.fields[5].currentValue, 99);
}

// Even ESC, which gives -1 in a dialog with fields, returns 0 here.
TEST_F(OptionLoop, WithoutFieldsAnyKeyAccepts) {
  DialogSpec dialog{kDialogOption, 40, 5, 0, nullptr, 0, 0, kNoKey, kNoKey, {}};
  KeyScript keys({{kEsc}});
  EXPECT_EQ(RunDialog(&dialog), 0);
}

}  // namespace
}  // namespace zol::test
