// Waiting for a key: the clock in the bottom edge and the screen saver after
// SSTime minutes without a key. The wait sleeps in the keyboard BIOS until
// the next minute (when the clock must turn) or the saver's moment.
#include <cstdio>
#include <cstring>

#include "commands/handover.h"
#include "commands/macro_list.h"
#include "common/configblock.h"
#include "core/keycodes.h"
#include "core/loop/mainloop.h"
#include "core/loop/mainloop_parts.h"
#include "core/loop/screen_size.h"
#include "core/panelstate.h"
#include "fileops/drive/criterr.h"
#include "panel/filelist.h"
#include "panel/panes.h"
#include "platform/clock/clock.h"
#include "screen/keyboard.h"
#include "screen/textscreen.h"

namespace zol {

namespace {

constexpr int16_t kClockColumn = 74;

void DrawClock(uint32_t now) {
  platform::ClockTimeOfDay t = platform::ClockLocalTime(now);
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", t.hour, t.minute);
  PutText(kClockColumn, int16_t(g_Panel.fileHeight + 2), text);
}

// Minutes of idle time before the saver; 0 (and a negative value, which
// would start it again at once after every run) means never.
uint32_t SaverMinutes() {
  int16_t minutes = Cfg().SSTime;
  return minutes > 0 ? uint32_t(minutes) : 0;
}

// The hand-over of the screen saver; true when the run ends with it.
bool StartScreenSaver() {
  char saver[kCommandLen + 1];
  SettingText(saver, sizeof saver, Cfg().ScrSaver, kCommandLen);
  char text[sizeof g_Panel.programDir + kCommandLen + 1];
  std::snprintf(text, sizeof text, "%s%s", g_Panel.programDir, saver);
  HandOverFromLoop(kHandOverSaver, text);
  return g_Loop.handedOver;
}

// After a new layout both panes are shown again as at a start: read again
// (FEh gives the focus back to the file pane), with the file cursor kept on
// its entry, on a row the new pane height still has.
uint8_t ReReadForNewSize() {
  NoteFileCursor();
  if (g_FileList.cursorRow >= g_Panel.fileHeight) g_FileList.cursorRow = int16_t(g_Panel.fileHeight - 1);
  return g_Loop.activePane == kTreePane ? kCodeReRead : kCodeReReadReturn;
}

}  // namespace

bool IdleWait(uint16_t* key, uint16_t* shift) {
  LoopState& s = g_Loop;
  // Whatever comes after this key is a new action: a drive given up on is
  // asked about again.
  CritErrNewAction();
  const uint32_t minutes = SaverMinutes();
  s.saverDeadline = platform::ClockSeconds() + 60 * minutes;
  // Draw the clock at once: what ran since the last wait may have covered it.
  s.lastSecond = 0;
  for (;;) {
    uint16_t shiftNow = 0;
    const int16_t before = g_KeyRecorder.count;
    if (uint16_t k = ReadKey(&shiftNow, kKeyPoll)) {
      s.keyRecorded = g_KeyRecorder.recording && g_KeyRecorder.count != before;
      *key = k;
      *shift = shiftNow;
      return true;
    }
    if (FollowScreenSize()) {
      // The new layout starts from a cleared screen: the function-key row
      // is drawn afresh after the re-read, as after any layout.
      s.prevShift = kShiftUnknown;
      *key = uint16_t(ReReadForNewSize() << 8);
      *shift = 0;
      s.keyRecorded = false;
      return true;
    }
    MacroListFollow(shiftNow, s.prevShift);
    const uint32_t now = platform::ClockSeconds();
    if (now != s.lastSecond) {
      if (minutes && now >= s.saverDeadline) {
        if (StartScreenSaver()) {
          s.handedOver = true;
          return false;
        }
        // It came back: wait a whole period again rather than every second.
        s.saverDeadline = now + 60 * minutes;
      }
      DrawClock(now);
      s.lastSecond = now;
    }
    s.prevShift = shiftNow;
    uint32_t wake = platform::ClockNextMinute(now);
    if (minutes && s.saverDeadline < wake) wake = s.saverDeadline;
    platform::ClockWaitForKey(wake);
  }
}

}  // namespace zol
