#include <cstdio>
#include <cstdlib>

#include "core/loop/entry.h"
#include "platform/memory/run_end.h"

int main(int argc, char** argv) {
  platform::HoldRunEnd();
  const int code = zol::ZolMain(argc, argv);
#ifdef __SANITIZE_ADDRESS__
  return code;  // the leak check runs at the normal end
#else
  // Everything is saved and the terminal given back by now: the caches of
  // names and attributes (thousands of entries) go with the process instead
  // of being taken apart one by one while the user waits for the prompt.
  std::fflush(nullptr);
  // The launcher goes on as soon as it has the word, while the process is
  // still being taken apart.
  platform::EndRun(code);
#endif
}
