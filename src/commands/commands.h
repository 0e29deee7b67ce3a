// Commands and macros: the command templates with their $ tokens, the command
// list and the list file they are expanded into, the hand-over of the command
// list to the launcher, the extension associations, the macro list, and Pack
// and Unpack.
#pragma once
#include "commands/command_list.h"
#include "commands/handover.h"
#include "commands/associations.h"
#include "commands/macro_list.h"
#include "commands/pack.h"
