// The top row and the drive dialog while a destination is asked for.
#include "fileops/driveselect_header.h"

#include "../support/browse_fixture.h"
#include "dialogs/catalogue.h"

namespace zol::test {
namespace {

using DriveSelectHeaderTest = BrowseTest;

// The added bits for temporary marks and renaming must not change the choice: both copy cases get
// the same dialog and prompt.
TEST_F(DriveSelectHeaderTest, EachPendingOperationNamesItsDestination) {
  struct Case {
    uint16_t pending;
    int dialog;
    const char* prompt;  // null: no header
  } cases[] = {
      {kPendingCopy | kPendingTempMark, kDlgCopyDrive, "     コピー先ディレクトリを指定して下さい。 "},
      {kPendingCopy | kPendingRename, kDlgCopyDrive, "     コピー先ディレクトリを指定して下さい。 "},
      {kPendingMove, kDlgMoveDrive, "      移動先ディレクトリを指定して下さい。  "},
      {kPendingUnpack, kDlgUnpackDrive, "      解凍先ディレクトリを指定して下さい。  "},
      {0, kDlgChangeDrive, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pending);
    // Removes the header of the case before; without this the last case, which draws none, would
    // find the old one.
    ClearRect(0, 0, 79, 0);
    EXPECT_EQ(DriveDialogFor(c.pending), c.dialog);
    EXPECT_EQ(DriveSelectHeader(c.pending), c.prompt != nullptr);
    if (!c.prompt) {
      EXPECT_EQ(RowText(0), std::string(80, ' '));
      continue;
    }
    // Every prompt takes 44 columns and the cancel hint 36, so the header covers all 80 and leaves
    // nothing of the old row.
    EXPECT_EQ(RowText(0), Sj(c.prompt) + Sj(" （ 中止：ＳＨＩＦＴ＋ＥＳＣ ）     "));
    for (int x = 0; x < 80; ++x) ASSERT_EQ(AttrAt(x, 0), Cfg().Colors[Color_Title] | kAttrBlink) << x;
  }
}

}  // namespace
}  // namespace zol::test
