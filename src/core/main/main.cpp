#include "core/entry.h"

int main(int argc, char** argv) { return zol::ZolMain(argc, argv); }
