// ZOLCUST.EXE: run without arguments, from the shell or from inside Zolix
// (where argument 0 is a DOS path, so the program finds itself through the
// host instead).
#include <string>

#include "cust/zolcust.h"
#include "platform/console/console.h"
#include "platform/hostfile/hostfile.h"

int main() {
  std::string out;
  int code = zol::RunZolcust(platform::OwnExecutablePath(), &out);
  platform::ConsoleWrite(out);
  return code;
}
