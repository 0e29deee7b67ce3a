// The viewers: the quick viewer over the tree pane and the help viewer.
#pragma once

#include "viewers/helpviewer.h"
#include "viewers/quickview.h"
