// The choice loop through RunDialog: hot keys with and without the SHIFT
// rule and the ending bit, wrapping, moving between groups, ESC.
#include <gtest/gtest.h>

#include "dialog_fixture.h"
#include "dialogs/catalogue.h"
#include "dialogs/dialog_engine.h"

namespace zol::test {

using namespace platform::keys;

namespace {

// Two groups on rows 1 and 2 of a 40 x 5 window; DOWN and UP move between them.
struct TwoGroups {
  // The key number alone does not settle a hot key. Options 1 and 2 share kKeyB, and the SHIFT
  // state picks between them, so B with SHIFT gives index 1 and B alone gives index 2.
  ChoiceOption first[3] = {
      {2, 1, kKeyA, kHotEnds, "a1"},
      {6, 1, kKeyB, kHotShifted, "a2"},            // SHIFT+B, goes on to the next group
      {10, 1, kKeyB, kHotPlain | kHotEnds, "a3"},  // B alone, ends
  };
  ChoiceOption second[2] = {
      {2, 2, kKeyC, 0, "b1"},
      {6, 2, kKeyD, kHotEnds, "b2"},
  };
  ChoiceGroup groups[2] = {
      {3, 0, 0, kKeyRight, kKeyLeft, first},
      {2, 0, 0, kKeyRight, kKeyLeft, second},
  };
  // Zero texts and two groups, so the options are all that is drawn inside the frame; the group
  // pointer can be set only in the constructor's body.
  DialogSpec dialog{kDialogChoice, 40, 5, 0, nullptr, 2, 0, kKeyDown, kKeyUp, {}};
  // The object points into itself: the groups point at its option arrays and the dialog at its
  // groups. A copy would still refer to the original's arrays, so build each instance in place.
  TwoGroups(int init0, int init1) {
    groups[0].initialOption = uint8_t(init0);
    groups[1].initialOption = uint8_t(init1);
    dialog.items.groups = groups;
  }
};

class ChoiceLoop : public DialogTest {};

TEST_F(ChoiceLoop, KeysAndTheAnswersTheyLeave) {
  const uint16_t A = Key(kKeyA, 'a'), B = Key(kKeyB, 'b'), C = Key(kKeyC, 'c'), D = Key(kKeyD, 'd');
  struct Case {
    const char* what;
    std::vector<Stroke> keys;
    // currentN is the option index left in group N. Both presets are 1, so a group that was not
    // touched reads 1. In the SHIFT+B row the first group stays at 1, focus passes to the second,
    // and RIGHT there wraps from its last index 1 to 0.
    int result, current0, current1;
  } cases[] = {
      {"RETURN keeps the presets", {{kReturn}}, 0, 1, 1},
      {"RIGHT steps and wraps to the first", {{kRight}, {kRight}, {kReturn}}, 0, 0, 1},
      {"LEFT wraps to the last", {{kLeft}, {kLeft}, {kReturn}}, 0, 2, 1},
      {"an ending hot key ends at once", {{A}}, 0, 0, 1},
      {"SHIFT+B matches the option that needs SHIFT and moves on", {{B, kShift}, {kRight}, {kReturn}}, 0, 1, 0},
      {"B without SHIFT matches the plain option, which ends", {{B}}, 0, 2, 1},
      {"a hot key of another group does nothing", {{C}, {D}, {kReturn}}, 0, 1, 1},
      {"DOWN moves to the next group", {{kDown}, {kRight}, {kReturn}}, 0, 1, 0},
      {"UP wraps to the last group", {{kUp}, {kRight}, {kReturn}}, 0, 1, 0},
      {"DOWN twice comes back to the first group", {{kDown}, {kDown}, {kRight}, {kReturn}}, 0, 2, 1},
      {"a hot key without the ending bit in the second group moves on", {{kDown}, {C}, {kLeft}, {kReturn}}, 0, 0, 0},
      {"ESC leaves the moved answer", {{kRight}, {kEsc}}, -1, 2, 1},
  };
  for (const Case& c : cases) {
    // A new dialog for each case, because RunDialog leaves its answer in currentOption.
    TwoGroups d(1, 1);
    KeyScript keys(c.keys);
    EXPECT_EQ(RunDialog(&d.dialog), c.result) << c.what;
    EXPECT_EQ(d.groups[0].currentOption, c.current0) << c.what;
    EXPECT_EQ(d.groups[1].currentOption, c.current1) << c.what;
    EXPECT_EQ(keys.used(), c.keys.size()) << c.what;
    // A dialog still waiting after its last key gets an ESC from the script, so this check tells a
    // scripted ending from that forced one.
    EXPECT_FALSE(keys.ranDry()) << c.what;
  }
}

TEST_F(ChoiceLoop, HighlightsFollowTheFocus) {
  TwoGroups d(1, 0);
  // Centring gives the origin: (80 - 40) / 2 = 20 and (25 - 5) / 2 = 10.
  const int ox = 20, oy = 10;  // a 40 x 5 window on 25 rows
  KeyScript keys({{kDown}, {Key(kKeyB, 'b'), kShift}, {kEsc}});
  std::vector<std::vector<uint16_t>> seen;
  // The hook runs before each key, so three keys give three snapshots: the opening state, the
  // state after DOWN and the state after SHIFT+B. The closing ESC is needed to see the effect of
  // SHIFT+B.
  keys.beforeKey = [&](size_t) {
    // One cell stands for each option, the first of its label: three on row 1, then two on row 2.
    seen.push_back({Attr(ox + 2, oy + 1), Attr(ox + 6, oy + 1), Attr(ox + 10, oy + 1), Attr(ox + 2, oy + 2),
                    Attr(ox + 6, oy + 2)});
  };
  RunDialog(&d.dialog);
  const uint16_t frame = Color(Color_DBFrame), cursor = Color(Color_DBCursor), set = Color(Color_DBCsrSet);
  ASSERT_EQ(seen.size(), 3u);
  // The cursor colour marks the current option of the group in focus, the set colour the current
  // option of the other group. With presets 1 and 0 these are the second and the fourth cell; DOWN
  // swaps the two colours and leaves the choices alone.
  EXPECT_EQ(seen[0], (std::vector<uint16_t>{frame, cursor, frame, set, frame}));  // at the start
  EXPECT_EQ(seen[1], (std::vector<uint16_t>{frame, set, frame, cursor, frame}));  // after DOWN
  // SHIFT+B in the second group is no hot key of it: nothing moves.
  EXPECT_EQ(seen[2], seen[1]);
  EXPECT_TRUE(AttrsAre(ox, oy + 1, 40, kAttrNormal));  // the window is gone again
  EXPECT_EQ(Cells(ox, oy + 1, 40), std::string(40, ' '));
}

TEST_F(ChoiceLoop, CatalogueAnswers) {
  struct Case {
    int no;
    std::vector<Stroke> keys;
    // The SameName rows fix the size of that group: DOWN twice from 0 reaches 2, and UP once from
    // 0 wraps to 2, so 2 is the last option.
    int result, current;
  } cases[] = {
      {kDlgQuit, {{Letter('q')}}, 0, 2},
      {kDlgQuit, {{kRight}, {kReturn}}, 0, 1},
      {kDlgOverwriteReadOnly, {{Letter('y')}}, 0, 0},
      {kDlgOverwriteReadOnly, {{Letter('n')}}, 0, 1},
      {kDlgSameName, {{kDown}, {kDown}, {kReturn}}, 0, 2},
      {kDlgSameName, {{kUp}, {kReturn}}, 0, 2},
      {kDlgDiskFull, {{Letter('d')}}, 0, 2},
      {kDlgDone, {{kReturn}}, 0, 0},
      {kDlgDelete, {{Letter('a')}}, 0, 2},
  };
  for (const Case& c : cases) {
    DialogSpec* d = Dialog(c.no);
    // Catalogue dialogs are reached through a pointer and appear in several rows, so the preset is
    // put back to 0 for each run; the steps in the table count from there.
    d->items.groups[0].initialOption = 0;
    KeyScript keys(c.keys);
    EXPECT_EQ(RunDialog(d), c.result) << "dialog " << c.no;
    EXPECT_EQ(d->items.groups[0].currentOption, c.current) << "dialog " << c.no;
  }
}

TEST_F(ChoiceLoop, WithoutGroupsAnyKeyAccepts) {
  DialogSpec dialog{kDialogChoice, 40, 5, 0, nullptr, 0, 0, kNoKey, kNoKey, {}};
  // With no group to answer, even ESC returns 0 here, where a dialog with groups returns -1.
  for (uint16_t key : {kEsc, Key(0x62), kReturn}) {
    KeyScript keys({{key}});
    EXPECT_EQ(RunDialog(&dialog), 0);
    EXPECT_EQ(keys.used(), 1u);
  }
}

}  // namespace
}  // namespace zol::test
