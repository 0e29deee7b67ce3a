// The viewers: the quick viewer over the tree pane (and, to come, the help viewer).
#pragma once

#include "viewers/quickview.h"
