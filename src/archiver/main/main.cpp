/*
 * Hands the command line to ArchiverMain and returns its exit code.
 */
#include "archiver/archiver.h"

int main(int argc, char** argv) { return archiver::ArchiverMain(argc, argv); }
