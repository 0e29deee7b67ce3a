// A program for the launcher's tests: appends what it got to $ARGDUMP_OUT as
// one record of NUL-separated fields ("ARGDUMP", the working directory, the
// argument count, every argument), and prints "argdump:" with its arguments.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  std::string rec = "ARGDUMP";
  rec += '\0';
  char cwd[4096] = {};
  if (getcwd(cwd, sizeof cwd)) rec += cwd;
  rec += '\0';
  rec += std::to_string(argc);
  rec += '\0';
  for (int i = 0; i < argc; ++i) {
    rec += argv[i];
    rec += '\0';
  }
  if (const char* out = std::getenv("ARGDUMP_OUT")) {
    if (FILE* f = std::fopen(out, "ab")) {
      std::fwrite(rec.data(), 1, rec.size(), f);
      std::fclose(f);
    }
  }
  std::printf("argdump:");
  for (int i = 1; i < argc; ++i) std::printf(" %s", argv[i]);
  std::printf("\n");
  return 0;
}
