#include "core/launcherblock.h"
#include "platform/memory/memory.h"
