#include "core/panelstate.h"
