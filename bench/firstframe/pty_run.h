// One start of a program in a pseudo-terminal of our own, timed from the
// moment it is started to its first complete frame, then asked to quit.
//
// "Complete" means: the screen rebuilt from the program's output passes the
// caller's test (the rows that must be there are there) AND the output has
// then been quiet for `quiet_ms`. The frame time is that of the last byte
// before the quiet, not the end of the quiet.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "terminal_answers.h"
#include "vt_screen.h"

namespace firstframe {

// Keys sent to end the program after the frame.
struct QuitStep {
  std::string keys;        // as a terminal without the kitty protocol sends them
  std::string kitty_keys;  // the same keys in the kitty encoding ("" = as keys)
  std::string wait_for;    // screen text to wait for (1 s at most) before the next step
};

struct RunPlan {
  std::vector<std::string> argv;  // argv[0] is a path
  std::vector<std::string> env;   // the whole environment
  std::string cwd;
  int rows = 25, cols = 80;
  Answering answering = Answering::kXterm;
  std::function<bool(const VtScreen&)> complete;
  int quiet_ms = 50;
  int timeout_ms = 10000;
  int settle_ms = 200;  // after the frame: watched for later changes, not timed
  // Keys sent one at a time after the frame (and settle_ms), each timed from
  // its sending to the last byte of output before key_quiet_ms of quiet.
  std::vector<std::string> keys;
  int key_quiet_ms = 30;
  std::vector<QuitStep> quit;
  int quit_ms = 2000;  // then it is killed
};

struct RunResult {
  bool framed = false;
  double first_byte_ms = -1;  // first output
  double shown_ms = -1;       // the test first passed
  double frame_ms = -1;       // the last byte before the quiet
  bool changed_later = false; // the screen changed within settle_ms after the frame
  bool ended = false;         // ended by itself after the quit keys
  bool killed = false;
  int status = -1;            // exit status, 128 + signal
  bool kitty_keys = false;    // it switched the kitty keyboard protocol on
  std::map<std::string, int> asked;
  std::vector<double> key_ms; // per key of RunPlan::keys (0 when nothing came)
  std::string screen;         // at the frame (after the keys), or when it failed
  std::string error;
};

RunResult RunOnce(const RunPlan& plan);

}  // namespace firstframe
