#include "core/loop/entry.h"

int main(int argc, char** argv) { return zol::ZolMain(argc, argv); }
