/*
 * Passes the command line and the settings block to LauncherMain and returns its result.
 */
#include "launcher/launcher.h"
#include "launcher/main/settings_block.h"

int main(int argc, char** argv) { return launcher::LauncherMain(argc, argv, launcher::ReadSettingsBlock()); }
