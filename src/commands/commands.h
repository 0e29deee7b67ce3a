// Commands and macros: the command templates with their $ tokens, the command
// list and the list file they are expanded into, and the hand-over of the
// command list to the launcher.
#pragma once
#include "commands/command_list.h"
#include "commands/handover.h"
