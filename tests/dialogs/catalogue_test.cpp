// The dialog table as data: sizes, kinds and bells, every text and field
// inside its window, the records shared between dialogs, the history areas
// filling the page, and the byte positions the commands write into.
#include "dialogs/catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "dialog_fixture.h"
#include "dialogs/history_page.h"

namespace zol::test {

using namespace platform::keys;

namespace {

// Counts bytes, which the tests also take as screen cells: a full-width character is two bytes in
// the form Sj() gives and takes two cells.
int Len(const char* s) { return int(std::strlen(s)); }

TEST(Catalogue, KindSizeAndBellOfEveryDialog) {
  // One expected row per dialog. The index in the array is the dialog number, so a dialog inserted
  // into the table shifts the rows after it.
  struct Row {
    uint8_t kind, width, height;
    bool bell;
  };
  // In table order, 0 to 37.
  const Row rows[kDialogCount] = {
      {1, 38, 5, true},  {2, 46, 5, false}, {2, 46, 17, false}, {2, 46, 8, false},  {2, 54, 12, false},
      {2, 46, 5, false}, {2, 46, 5, false}, {1, 80, 8, false},  {3, 46, 5, false},  {3, 80, 5, false},
      {1, 46, 5, true},  {1, 46, 5, true},  {1, 80, 5, true},   {3, 42, 5, false},  {1, 70, 5, false},
      {2, 74, 8, false}, {2, 70, 8, true},  {3, 54, 5, false},  {3, 80, 5, false},  {2, 46, 5, false},
      {1, 80, 5, true},  {3, 80, 5, false}, {1, 74, 5, true},   {1, 70, 7, true},   {1, 70, 5, true},
      {1, 70, 5, true},  {1, 70, 5, true},  {1, 70, 5, true},   {3, 50, 5, false},  {3, 46, 5, false},
      {1, 70, 5, true},  {1, 70, 5, true},  {1, 80, 8, false},  {1, 80, 16, false}, {3, 46, 5, false},
      {1, 70, 5, true},  {1, 70, 5, false}, {1, 70, 5, true},
  };
  for (int no = 0; no < kDialogCount; ++no) {
    const DialogSpec* d = Dialog(no);
    // Stops the test here, because the lines below read through the pointer.
    ASSERT_NE(d, nullptr);
    // The kind field also carries the bell bit, so the kind is masked out here and the bell is
    // tested separately below.
    EXPECT_EQ(d->kind & kDialogKindMask, rows[no].kind) << "dialog " << no;
    EXPECT_EQ(d->width, rows[no].width) << "dialog " << no;
    EXPECT_EQ(d->height, rows[no].height) << "dialog " << no;
    EXPECT_EQ((d->kind & kDialogBell) != 0, rows[no].bell) << "dialog " << no;
    EXPECT_EQ(d->firstItem, 0) << "dialog " << no;
  }
  // Numbers just outside the table on either side give null instead of a neighbouring record.
  EXPECT_EQ(Dialog(-1), nullptr);
  EXPECT_EQ(Dialog(kDialogCount), nullptr);
}

// The frame takes two cells on each side and the top and bottom rows; every
// text, option, value and input line must lie inside.
TEST(Catalogue, EverythingLiesInsideTheFrame) {
  for (int no = 0; no < kDialogCount; ++no) {
    const DialogSpec* d = Dialog(no);
    // Columns and rows count from 0. In a dialog 46 wide the frame takes columns 0, 1, 44 and 45,
    // so 43 is the last one free. With a height of 5 the last free row is 3.
    const int lastCol = d->width - 3, lastRow = d->height - 2;
    // Takes the first cell and the number of cells. 42 cells from column 2 end at 2 + 42 - 1 = 43,
    // which just fits a width of 46.
    auto inside = [&](int x, int y, int cells, const char* what) {
      EXPECT_GE(x, 2) << "dialog " << no << " " << what;
      EXPECT_LE(x + cells - 1, lastCol) << "dialog " << no << " " << what;
      EXPECT_GE(y, 1) << "dialog " << no << " " << what;
      EXPECT_LE(y, lastRow) << "dialog " << no << " " << what;
    };
    for (int i = 0; i < d->textCount; ++i) {
      const DialogText& t = d->texts[i];
      int size = 0;
      // A null result means that the text is not one the commands fill, and its string is measured
      // instead. The reported size includes the terminating NUL, hence size - 1 below. A text with
      // neither buffer nor string counts as one cell.
      char* buffer = DialogTextBuffer(no, i, &size);
      // A buffer the command fills must fit when full.
      int cells = buffer ? size - 1 : (t.string ? Len(t.string) : 1);
      inside(t.x, t.y, cells, "text");
    }
    const int kind = d->kind & kDialogKindMask;
    // The kind decides which member of items may be read. Having it in the loop condition keeps
    // the groups of a dialog of another kind from being touched.
    for (int g = 0; kind == kDialogChoice && g < d->itemCount; ++g) {
      const ChoiceGroup& group = d->items.groups[g];
      for (int o = 0; o < group.optionCount; ++o) {
        const ChoiceOption& opt = group.options[o];
        inside(opt.x, opt.y, Len(opt.label), "option");
        // Each option must carry this flag, whatever its dialog.
        EXPECT_TRUE(opt.flags & kHotEnds) << "dialog " << no << " option " << o;
      }
    }
    for (int f = 0; kind == kDialogOption && f < d->itemCount; ++f) {
      const ValueField& field = d->items.fields[f];
      inside(field.x, field.y, field.width, "field");
      for (int v = 0; v < field.valueCount; ++v) {
        char number[16];
        const char* text = number;
        // kValueLabels in base marks a field whose values have label strings. Otherwise base is
        // the first number and the text is base + v through the field's format: with base 1, value
        // 2 prints 3.
        if (field.base == kValueLabels) {
          text = field.items[v].label;
        } else {
          std::snprintf(number, sizeof number, field.format, field.base + v);
        }
        // The length must equal the width, not merely stay below it, so each value covers the same
        // cells as the one it replaces. Labels are therefore padded where needed.
        EXPECT_EQ(Len(text), field.width) << "dialog " << no << " field " << f << " value " << v;
      }
    }
    if (kind == kDialogInput) {
      const InputField& in = *d->items.input;
      EXPECT_EQ(d->itemCount, 1);
      // The brackets stand one cell to the left and right of the line. Dialog 9 has x 3 and width
      // 74, so 76 cells from column 2 end at column 77, exactly the last one free in a width of
      // 80.
      inside(in.x - 1, in.y, in.width + 2, "input line with its brackets");
    }
  }
}

// These checks compare addresses, not contents: the dialogs must point to the same record, so a
// change made through one is seen through the other.
TEST(Catalogue, RecordsSharedBetweenDialogs) {
  for (int no : {kDlgChangeDrive, kDlgCopyDrive, kDlgMoveDrive, kDlgUnpackDrive}) {
    EXPECT_EQ(Dialog(no)->items.fields, DriveField()) << "dialog " << no;
    EXPECT_EQ(Dialog(no)->itemCount, 1);
  }
  // Both dialogs start at the same field array, but this one uses just the first 4 of its 11
  // entries. The order of the array therefore matters: moving a field across that border changes
  // both dialogs.
  EXPECT_EQ(Dialog(kDlgListAttributes)->items.fields, Dialog(kDlgAttributes)->items.fields);
  EXPECT_EQ(Dialog(kDlgListAttributes)->itemCount, 4);
  EXPECT_EQ(Dialog(kDlgAttributes)->itemCount, 11);
  EXPECT_EQ(Dialog(kDlgDelete)->items.groups, Dialog(kDlgDeleteReadOnly)->items.groups);
  EXPECT_EQ(Dialog(kDlgClearMarks)->items.groups, Dialog(kDlgMarkedClear)->items.groups);
  // The rescan question has a record of its own, so changing its options leaves the clear-marks
  // dialogs as they are.
  EXPECT_NE(Dialog(kDlgTreeRescan)->items.groups, Dialog(kDlgClearMarks)->items.groups);

  // The single confirm option used by the one-line messages listed below. Its position is fixed at
  // column 30, row 3, so a dialog that shares it must have room there.
  const ChoiceGroup* ack = Dialog(kDlgMarkOverflow)->items.groups;
  for (int no : {24, 25, 26, 27, 30, 31, 35, 37}) {
    const DialogSpec* d = Dialog(no);
    EXPECT_EQ(d->items.groups, ack) << "dialog " << no;
    EXPECT_EQ(d->textCount, 1);
  }
  ASSERT_EQ(ack->optionCount, 1);
  EXPECT_EQ(ack->options[0].x, 30);
  EXPECT_EQ(ack->options[0].y, 3);
  EXPECT_EQ(ack->options[0].hotKey, kKeyReturn);
  EXPECT_EQ(ack->options[0].label, Sj(" RET:確認 "));
}

TEST(Catalogue, DriveFieldHasTheLettersAsHotKeys) {
  const ValueField* f = DriveField();
  ASSERT_EQ(f->valueCount, 26);
  EXPECT_EQ(f->base, kValueLabels);
  EXPECT_EQ(f->items[0].label, Sj("Ａ："));
  EXPECT_EQ(f->items[2].label, Sj("Ｃ："));
  EXPECT_EQ(f->items[25].label, Sj("Ｚ："));
  for (int i = 0; i < 26; ++i) {
    // The hot key is compared with what remains of Letter() once its low eight bits are shifted
    // out, so the low byte plays no part in the match. The option test below does the same.
    EXPECT_EQ(f->items[i].hotKey, Letter(char('A' + i)) >> 8) << char('A' + i);
    EXPECT_EQ(f->items[i].flags, kHotEnds);
  }
}

TEST(Catalogue, SwitchesStartAsTheDirectoryDialogsSay) {
  // Collects the initial value of each field in field order, so a single comparison covers both
  // the number of switches and their settings.
  auto values = [](int no) {
    std::vector<int> v;
    const DialogSpec* d = Dialog(no);
    for (int i = 0; i < d->itemCount; ++i) v.push_back(d->items.fields[i].initialValue);
    return v;
  };
  EXPECT_EQ(values(kDlgDirCopy), (std::vector<int>{1, 1, 1, 0}));
  EXPECT_EQ(values(kDlgDirDelete), (std::vector<int>{1, 1, 0, 0}));
  const ValueField& sw = Dialog(kDlgDirCopy)->items.fields[0];
  // Item 0 is off and item 1 is on, which is how the lists of ones and zeros above read. The
  // blanks around the shorter label bring it to the same six bytes as the other.
  EXPECT_EQ(sw.items[0].label, Sj("ＯＦＦ"));
  EXPECT_EQ(sw.items[1].label, Sj(" ＯＮ "));
}

TEST(Catalogue, HistoryAreasFillThePageExactly) {
  struct Area {
    int offset, size;
  };
  std::vector<Area> areas;
  for (int no = 0; no < kDialogCount; ++no) {
    const DialogSpec* d = Dialog(no);
    // The parameter dialog is left out because its input record is ParameterField(0), which is
    // added below with the other two; taking it here would count that area twice.
    if ((d->kind & kDialogKindMask) != kDialogInput || no == kDlgParameter) continue;
    const InputField* in = d->items.input;
    // A history size of 0 means that the line keeps no history and takes no room in the page.
    if (in->historySize) areas.push_back({in->historyOffset, in->historySize});
  }
  for (int n = 0; n < 3; ++n) areas.push_back({ParameterField(n)->historyOffset, ParameterField(n)->historySize});
  // The dialogs need not come in the order of their areas, and the check below compares
  // neighbours.
  std::sort(areas.begin(), areas.end(), [](Area a, Area b) { return a.offset < b.offset; });
  int next = 0;
  for (const Area& a : areas) {
    // Each area must begin where the one before it ended, so both a gap and an overlap fail. The
    // command line's area runs from 0 for 8192 bytes, so the next one has to start at 0x2000. The
    // end of the last must equal the size of HistoryPage.
    EXPECT_EQ(a.offset, next);
    next = a.offset + a.size;
  }
  EXPECT_EQ(next, int(sizeof(HistoryPage)));
  EXPECT_EQ(areas.size(), 8u);

  EXPECT_EQ(Dialog(kDlgCommand)->items.input->historyOffset, 0x0000);
  EXPECT_EQ(Dialog(kDlgCommand)->items.input->historySize, 8192);
  EXPECT_EQ(ParameterField(1)->historyOffset, 0x2800);
  EXPECT_EQ(Dialog(kDlgRename)->items.input->historyOffset, 0x3800);
  EXPECT_EQ(Dialog(kDlgDestName)->items.input->historyOffset, 0x3A00);
  EXPECT_EQ(Dialog(kDlgSearchDir)->items.input->historyOffset, 0x3C00);
  EXPECT_EQ(Dialog(kDlgSearchFile)->items.input->historyOffset, 0x3E00);
  for (int no : {kDlgWildcard, kDlgMakeDir, kDlgPackName}) EXPECT_EQ(Dialog(no)->items.input->historySize, 0);
  // Each parameter keeps its own line.
  EXPECT_NE(ParameterField(0)->text, ParameterField(1)->text);
  EXPECT_EQ(Dialog(kDlgParameter)->items.input, ParameterField(0));
}

TEST(Catalogue, InputWidths) {
  struct Row {
    int no, x, width;
  } rows[] = {{8, 16, 12}, {9, 3, 74},   {13, 15, 12}, {17, 21, 12}, {18, 3, 74},
              {21, 3, 74}, {28, 19, 12}, {29, 16, 12}, {34, 16, 12}};
  // The rows are the nine dialogs of kind 3 in the size table above. Their input lines all lie on
  // row 3; the three in dialogs 80 wide have 74 cells, the others 12.
  for (auto r : rows) {
    const InputField* in = Dialog(r.no)->items.input;
    EXPECT_EQ(in->x, r.x) << "dialog " << r.no;
    EXPECT_EQ(in->y, 3) << "dialog " << r.no;
    EXPECT_EQ(in->width, r.width) << "dialog " << r.no;
    ASSERT_NE(in->text, nullptr);
  }
}

// The parameter prompt and the drive information lines are filled in place:
// the commands count on the byte positions inside them.
TEST(Catalogue, BuffersTheCommandsFillInPlace) {
  int size = 0;
  char* prompt = DialogTextBuffer(kDlgParameter, 1, &size);
  ASSERT_NE(prompt, nullptr);
  // 74 blanks and the terminating NUL.
  EXPECT_EQ(size, 75);
  EXPECT_EQ(std::string(prompt), std::string(74, ' '));
  // The table must point to the buffer itself, not to a copy, or text written by the command would
  // not reach the dialog.
  EXPECT_EQ(Dialog(kDlgParameter)->texts[1].string, prompt);

  struct Line {
    int text;
    int valueAt;       // where the command writes its value
    const char* tail;  // what the line ends with
    int length;
  } lines[] = {
      {0, 16, "A:", 18},  {6, 20, "バイト", 40}, {7, 20, "バイト", 40}, {8, 20, "バイト", 40}, {9, 20, "バイト", 40},
      {10, 30, "個", 36}, {11, 20, "個", 36},    {12, 24, "個", 36},    {15, 18, "5.00", 22},
  };
  for (auto l : lines) {
    char* b = DialogTextBuffer(kDlgDriveInfo, l.text, &size);
    ASSERT_NE(b, nullptr) << "text " << l.text;
    // The length before filling is part of the layout: the unit at the end stays in place only
    // while the command overwrites bytes and never shortens or extends the line.
    EXPECT_EQ(Len(b), l.length) << "text " << l.text;
    EXPECT_EQ(size, l.length + 1) << "text " << l.text;
    // The tail is converted first because its length in bytes sets where the blanks stop. In text
    // 6 the unit takes 6 of the 40 bytes and starts at byte 34, so the loop checks the two-byte
    // blanks at 20, 22 and so on to 32. In texts 0 and 15 the tail starts at the value's own byte
    // and the loop does not run.
    std::string tail = Sj(l.tail);
    EXPECT_EQ(std::string(b + l.length - tail.size()), tail) << "text " << l.text;
    // From the value's byte on, only full-width blanks until the unit.
    for (int i = l.valueAt; i + 1 < l.length - int(tail.size()); i += 2)
      EXPECT_EQ(std::string(b + i, 2), Sj("　")) << "text " << l.text << " byte " << i;
  }
  EXPECT_EQ(DialogTextBuffer(kDlgDriveInfo, 2, &size), Dialog(kDlgDriveInfo)->texts[2].string);
  EXPECT_GE(size, 65);  // a whole path
  // A text that no command fills has no buffer. The size argument may be left out.
  EXPECT_EQ(DialogTextBuffer(kDlgQuit, 0), nullptr);
}

TEST(Catalogue, DestinationHeadersFillTheTopRow) {
  // A prompt and the abort note together make 44 + 36 = 80 cells, one full screen row, so neither
  // can change its length alone.
  for (auto kind : {DestinationKind::Copy, DestinationKind::Move, DestinationKind::Unpack})
    EXPECT_EQ(Len(DestinationPrompt(kind)), 44);
  EXPECT_EQ(Len(DestinationAbortNote()), 36);
}

TEST(Catalogue, OptionPositionsAndKeys) {
  struct Row {
    int no;
    std::vector<int> xs;
    std::vector<char> keys;
    // The keys that move to the next and previous option. They follow the layout: the options of
    // kDlgSameName share column 11 and stand one below another, so they take Down and Up, while
    // those side by side take Right and Left.
    uint8_t next, prev;
  } rows[] = {
      {kDlgQuit, {5, 15, 25}, {'Y', 'N', 'Q'}, kKeyRight, kKeyLeft},
      {kDlgDelete, {48, 58, 68}, {'Y', 'N', 'A'}, kKeyRight, kKeyLeft},
      {kDlgInterrupt, {14, 22}, {'N', 'Y'}, kKeyRight, kKeyLeft},
      {kDlgDiskError, {12, 22}, {'R', 'A'}, kKeyRight, kKeyLeft},
      {kDlgClearMarks, {31, 41}, {'Y', 'N'}, kKeyRight, kKeyLeft},
      {kDlgTreeRescan, {26, 36}, {'Y', 'N'}, kKeyRight, kKeyLeft},
      {kDlgDiskFull, {14, 30, 46}, {'Y', 'N', 'D'}, kKeyRight, kKeyLeft},
      {kDlgSameName, {11, 11, 11}, {'T', 'U', 'N'}, kKeyDown, kKeyUp},
      {kDlgOverwriteReadOnly, {20, 36}, {'Y', 'N'}, kKeyRight, kKeyLeft},
  };
  for (const Row& r : rows) {
    const ChoiceGroup& g = Dialog(r.no)->items.groups[0];
    // Must hold before the inner loop, which indexes the options by the length of the expected
    // list.
    ASSERT_EQ(g.optionCount, r.xs.size()) << "dialog " << r.no;
    EXPECT_EQ(g.nextOptionKey, r.next) << "dialog " << r.no;
    EXPECT_EQ(g.prevOptionKey, r.prev) << "dialog " << r.no;
    for (size_t i = 0; i < r.xs.size(); ++i) {
      EXPECT_EQ(g.options[i].x, r.xs[i]) << "dialog " << r.no << " option " << i;
      EXPECT_EQ(g.options[i].hotKey, Letter(r.keys[i]) >> 8) << "dialog " << r.no << " option " << i;
    }
  }
  const ChoiceGroup& info = Dialog(kDlgDriveInfo)->items.groups[0];
  EXPECT_EQ(info.options[0].x, 35);
  EXPECT_EQ(info.options[0].y, 14);
  // Compares addresses: the drive information dialog needs its own record because its option lies
  // at another place.
  EXPECT_NE(&info, Dialog(kDlgDone)->items.groups);
}

}  // namespace
}  // namespace zol::test
