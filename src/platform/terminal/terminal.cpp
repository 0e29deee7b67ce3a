#include "platform/terminal/terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/console/console.h"
#include "platform/kbdbios/kbdbios.h"
#include "platform/kbdbios/key_script.h"
#include "platform/memory/machine_tick.h"
#include "platform/terminal/cell_glyphs.h"
#include "platform/terminal/heap_release.h"
#include "platform/memory/code_pages.h"
#include "platform/terminal/silent_terminals.h"
#include "platform/terminal/terminal_keys.h"
#include "platform/terminal/terminal_restore.h"
#include "platform/terminal/terminal_screen.h"
#include "platform/vram/vram.h"

namespace platform {
namespace {

constexpr int kNeedRows = kTextMinRows;
constexpr int kNeedColumns = kTextColumns;
constexpr int kHeadlessRows = 25;
// How long the terminal may take to answer the keyboard-protocol query
// (not waited for where that terminal type gave no answer before).
constexpr int kQueryMs = 300;
// Disambiguate, report event types, alternate keys, all keys as escape codes,
// associated text: presses and releases of every key, modifiers included.
constexpr char kKittyPush[] = "\x1b[>31u";
constexpr char kKittyPop[] = "\x1b[<u";
constexpr int kMaxBellsPerFlush = 3;

int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Asks the script first and the terminal once it has ended; every poll shows
// the program's screen first.
struct Chain : KbdSource {
  bool Poll(int timeout_ms) override;
};

struct Session {
  bool open = false;
  bool shown = false;
  int in_fd = -1;
  int out_fd = -1;
  bool own_fd = false;
  bool kitty = false;
  bool too_small = false;
  int rows = kHeadlessRows;
  int cols = kTextColumns;
  std::unique_ptr<KeyScriptSource> script;
  std::unique_ptr<TerminalKeys> keys;
  Chain chain;
  std::vector<uint16_t> snap_codes, snap_attrs;
  uint8_t snap_looking[kMaxRenderRows] = {};  // of the snapshot's rows: see RenderCells
  std::vector<TermCell> cells;
  bool dirty = true;
  bool cursor_shown = false;
  int cursor_x = -1, cursor_y = -1;
  int64_t last_flush = 0;
  // The queries sent at the opening whose answers are not taken yet: the
  // program sets itself up meanwhile, and they are taken before the first
  // frame is drawn (TakeAnswers).
  bool answers_pending = false;
  bool queries_sent = false;
  bool silent_type = false;  // remembered as answering nothing: not waited for
  int64_t answers_deadline = 0;
};

Session& G() {
  static Session s;
  return s;
}

int ClampRows(int rows) { return rows < kTextMinRows ? kTextMinRows : rows > kTextMaxRows ? kTextMaxRows : rows; }

bool TerminalSize(int fd, int* rows, int* cols) {
  struct winsize ws;
  if (ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return false;
  *rows = ws.ws_row;
  *cols = ws.ws_col;
  return true;
}

bool TooSmall(int rows, int cols) { return rows < kNeedRows || cols < kNeedColumns; }

// Wide characters need a locale; a plain C locale gets UTF-8, which is what
// terminals speak nowadays.
void ChooseLocale() {
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  if (std::strcmp(codeset, "ANSI_X3.4-1968") == 0 || std::strcmp(codeset, "US-ASCII") == 0) {
    if (!std::setlocale(LC_CTYPE, "C.UTF-8")) std::setlocale(LC_CTYPE, "C.utf8");
  }
}

void WriteRaw(int fd, const char* s) {
  size_t n = std::strlen(s);
  while (n > 0) {
    ssize_t w = write(fd, s, n);
    if (w <= 0) return;
    s += w;
    n -= size_t(w);
  }
}

// The terminal's keys from now on in the kitty protocol.
void UseKitty(Session& g) {
  WriteRaw(g.out_fd, kKittyPush);
  g.kitty = true;
  g.keys->SetKitty(true);
  RestoreSetBytes(kKittyPop + ScreenRestoreBytes());
}

// What the terminal answered to the opening's queries, waited for until
// their deadline; `apply` uses it (margins, the kitty protocol), a closing
// only takes the bytes off the terminal.
void TakeAnswers(Session& g, bool apply) {
  if (!g.answers_pending) return;
  g.answers_pending = false;
  const TerminalKeys::Answers answers =
      g.queries_sent ? g.keys->AwaitAnswers(g.answers_deadline) : TerminalKeys::Answers{};
  const char* term = std::getenv("TERM");
  if (!answers.answered && !g.silent_type && term) RememberSilentTerminalType(term);
  if (!apply) return;
  // Margins first: their reset joins the bytes that restore the terminal,
  // which the kitty protocol's (now or when its answer comes late) wraps.
  if (g.keys->Margins() && ScreenUseMargins()) RestoreSetBytes(ScreenRestoreBytes());
  if (answers.kitty) UseKitty(g);
}

bool Chain::Poll(int timeout_ms) {
  const uint32_t wakes = KbdWakeCount();
  TerminalFlush();
  if (timeout_ms != 0) {
    // The first wait comes once the first frame is out: the start's own
    // code is not needed again, what a key needs comes back with the key;
    // the start's freed memory goes back at once, later memory at a pause.
    static bool code_released = false;
    static HeapAtWaits heap;
    if (!code_released && G().shown) {
      code_released = true;
      heap.ReleaseNow(KbdTakenCount());
      ReleaseCodePages();
    } else {
      timeout_ms = heap.Begin(KbdTakenCount(), NowMs(), timeout_ms).timeout_ms;
    }
  }
  // A new size is news for the program: it is told now, not after the wait.
  if (KbdWakeCount() != wakes) timeout_ms = 0;
  Session& g = G();
  const bool alive = g.script ? g.script->Poll(timeout_ms) : g.keys && g.keys->Poll(timeout_ms);
  if (g.keys && g.keys->TakeLateKitty() && !g.kitty) UseKitty(g);
  return alive;
}

void AtExit() { TerminalClose(); }

int Fail(const std::string& why) {
  std::fflush(stdout);
  std::fprintf(stderr, "zol: %s\n", why.c_str());
  return 1;
}

// Shared by both ways of opening: the key script, then (unless headless)
// the terminal on in_fd/out_fd.
int OpenSession(bool headless, int in_fd, int out_fd, bool own_fd) {
  TerminalClose();
  Session& g = G();
  std::string error;
  g.script = KeyScriptSource::FromEnvironment(&error);
  if (!error.empty()) {
    if (own_fd) close(in_fd);
    return Fail(error);
  }
  if (headless) {
    if (!g.script) g.script = KeyScriptSource::FromText("", &error);  // ends at the first wait
    ConsoleAttachDisplay(false);
    ConsoleSetTerminalRows(kHeadlessRows);
    KbdSetSource(&g.chain);
    g.open = true;
    return 0;
  }
  int rows = 0, cols = 0;
  if (!TerminalSize(out_fd, &rows, &cols)) rows = kHeadlessRows, cols = kTextColumns;
  if (TooSmall(rows, cols)) {
    g.script.reset();
    if (own_fd) close(in_fd);
    std::string need = std::to_string(kNeedColumns) + " x " + std::to_string(kNeedRows);
    std::string have = std::to_string(cols) + " x " + std::to_string(rows);
    return Fail("端末が小さすぎます (" + need + " 以上が必要、今は " + have + ")\nzol: terminal too small: need " +
                need + ", have " + have);
  }
  ChooseLocale();
  RestoreArm(out_fd, "");  // the modes as they are now, before the screen changes them
  if (!ScreenOpen(in_fd, out_fd, &error)) {
    RestoreDisarm();
    g.script.reset();
    if (own_fd) close(in_fd);
    return Fail(error);
  }
  RestoreSetBytes(ScreenRestoreBytes());
  g.in_fd = in_fd;
  g.out_fd = out_fd;
  g.own_fd = own_fd;
  g.rows = rows;
  g.cols = cols;
  g.keys = std::make_unique<TerminalKeys>(in_fd);
  if (g.script) g.script->SetFallback(g.keys.get());
  ConsoleAttachDisplay(true);
  ConsoleSetTerminalRows(ClampRows(rows));
  SetMachineTickHook(TerminalTick);
  KbdSetSource(&g.chain);
  static bool registered = false;
  if (!registered) registered = std::atexit(AtExit) == 0;
  g.open = true;
  g.shown = true;
  TerminalRedraw();
  TerminalFlush();
  // Asked once the screen is ours; the round trip to the terminal overlaps
  // the program's own start instead of holding it up.
  const std::string term = std::getenv("TERM");  // ScreenOpen has refused a missing one
  g.silent_type = IsSilentTerminalType(term);
  g.queries_sent = g.keys->SendQueries(out_fd);
  g.answers_deadline = NowMs() + (g.silent_type ? 0 : kQueryMs);
  g.answers_pending = true;
  return 0;
}

}  // namespace

int TerminalOpen() {
  const char* mode = std::getenv("ZOL_TERMINAL");
  if (mode && std::strcmp(mode, "none") == 0) return OpenSession(true, -1, -1, false);
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
    return OpenSession(false, STDIN_FILENO, STDOUT_FILENO, false);
  }
  // Standard input or output redirected: the controlling terminal, if any.
  int fd = open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return Fail("not a terminal (set ZOL_TERMINAL=none to run without one)");
  return OpenSession(false, fd, fd, true);
}

int TerminalOpenDevice(int in_fd, int out_fd) { return OpenSession(false, in_fd, out_fd, false); }

void TerminalClose() {
  Session& g = G();
  if (!g.open) return;
  TakeAnswers(g, false);  // never left for the shell to read
  if (KbdGetSource() == &g.chain) KbdSetSource(nullptr);
  if (g.shown) {
    SetMachineTickHook(nullptr);
    if (g.kitty) WriteRaw(g.out_fd, kKittyPop);
    ScreenClose();
    RestoreModes();
    RestoreDisarm();
    ConsoleAttachDisplay(false);
    if (g.own_fd) close(g.in_fd);
  }
  g.keys.reset();
  g.script.reset();
  g.open = g.shown = g.kitty = g.too_small = g.own_fd = false;
  g.in_fd = g.out_fd = -1;
  g.snap_codes.clear();
  g.snap_attrs.clear();
  g.dirty = true;
  g.cursor_x = g.cursor_y = -1;
}

void TerminalRedraw() {
  G().dirty = true;
  ScreenInvalidate();
}

void TerminalFlush() {
  Session& g = G();
  if (!g.shown) return;
  TakeAnswers(g, true);
  g.last_flush = NowMs();
  bool resized = RestoreTakeResize();
  if (RestoreTakeContinued()) {  // back from a stop: the terminal is ours again
    ScreenResume();
    if (g.kitty) WriteRaw(g.out_fd, kKittyPush);
    RestoreRearm();
    resized = true;  // it may have changed meanwhile
  }
  if (resized) {
    int rows, cols;
    if (TerminalSize(g.out_fd, &rows, &cols)) {
      g.rows = rows;
      g.cols = cols;
      ScreenResize(rows, cols);
      ConsoleSetTerminalRows(ClampRows(rows));
      KbdWake();  // the program lays its screen out again at its next wait
    }
    g.dirty = true;
  }
  int bells = ConsoleTakeBells();
  for (int i = 0; i < bells && i < kMaxBellsPerFlush; ++i) ScreenBell();

  bool small = TooSmall(g.rows, g.cols);
  if (small != g.too_small) {
    g.too_small = small;
    g.dirty = true;
  }
  if (g.too_small) {
    if (g.dirty) ScreenDrawTooSmall(g.rows, g.cols, kNeedRows, kNeedColumns);
    if (g.dirty || bells) ScreenUpdate();
    g.dirty = false;
    return;
  }

  int rows = g.rows < kTextMaxRows ? g.rows : kTextMaxRows;
  size_t n = size_t(rows) * kTextColumns;
  const uint16_t* codes = TextCodePlane();
  const uint16_t* attrs = TextAttrPlane();
  // Only the rows that may show otherwise are rendered again, and passed
  // on as changed, unless the cells kept are not those of the planes kept.
  const bool whole = g.dirty || g.snap_codes.size() != n || g.cells.size() != n;
  static_assert(kTextMaxRows <= kMaxRenderRows, "a flag for every row");
  bool rendered[kMaxRenderRows];
  bool planes_changed = whole;
  if (!whole) {
    planes_changed = RenderChangedCells(codes, attrs, g.snap_codes.data(), g.snap_attrs.data(), rows,
                                        g.cells.data(), LocaleGlyphWidth, rendered, g.snap_looking);
  }
  const ConsoleState& con = Console();
  bool cursor_changed = con.cursor_shown != g.cursor_shown || con.cursor_x != g.cursor_x ||
                        con.cursor_y != g.cursor_y;
  if (!planes_changed && !cursor_changed && !bells) return;
  if (planes_changed) {
    if (whole) {
      g.cells.resize(n);
      RenderCells(codes, attrs, rows, g.cells.data(), LocaleGlyphWidth, g.snap_looking);
      g.snap_codes.assign(codes, codes + n);
      g.snap_attrs.assign(attrs, attrs + n);
    } else {
      for (int y = 0; y < rows; ++y) {
        if (!rendered[y]) continue;
        const size_t at = size_t(y) * kTextColumns;
        std::memcpy(g.snap_codes.data() + at, codes + at, kTextColumns * sizeof(uint16_t));
        std::memcpy(g.snap_attrs.data() + at, attrs + at, kTextColumns * sizeof(uint16_t));
      }
    }
    ScreenDrawCells(g.cells.data(), rows, whole ? nullptr : rendered);
  }
  g.cursor_shown = con.cursor_shown;
  g.cursor_x = con.cursor_x;
  g.cursor_y = con.cursor_y;
  ScreenSetCursor(con.cursor_shown, con.cursor_x, con.cursor_y);
  ScreenUpdate();
  g.dirty = false;
}

void TerminalTick() {
  Session& g = G();
  if (g.shown && NowMs() - g.last_flush >= kFlushIntervalMs) TerminalFlush();
}

bool TerminalShown() { return G().shown; }
bool TerminalKittyKeys() {
  Session& g = G();
  if (g.shown) TakeAnswers(g, true);
  return g.kitty;
}

}  // namespace platform
