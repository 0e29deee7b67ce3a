// The key recorder's keys: the at-mark key starts and stops a recording,
// the underscore key plays it back.
#include "common/configblock.h"
#include "core/keycodes.h"
#include "core/loop/mainloop.h"
#include "core/loop/mainloop_parts.h"
#include "core/panelstate.h"
#include "platform/sjis/sjis.h"
#include "screen/keyboard.h"
#include "screen/textscreen.h"

namespace zol {

using namespace platform::keys;

uint8_t AtMarkKey() {
  KeyRecorder& rec = g_KeyRecorder;
  const int16_t lastRow = int16_t(g_Panel.screenRows - 1);
  if (rec.recording) {
    rec.recording = 0;
    // The key that stopped the recording went in as its last pair; its key
    // word ends the sequence there. A full buffer took no stop key, and its
    // last pair is a key the user recorded.
    if (g_Loop.keyRecorded && rec.count >= 2) rec.buffer[rec.count - 2] = 0;
    ClearRect(0, lastRow, 2, lastRow);
    return kCodeWait;
  }
  rec.recording = 1;
  rec.count = 0;
  PutTextAttr(0, lastRow, platform::Sj("ﾏｸﾛ"), Cfg().Colors[Color_Macro]);
  return kCodeWait;
}

uint8_t UnderscoreKey() {
  KeyRecorder& rec = g_KeyRecorder;
  if (rec.recording) return kKeyAtMark;
  rec.playback = rec.buffer;
  return kCodeWait;
}

}  // namespace zol
