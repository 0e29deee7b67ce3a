#include "panel/ok.h"
#include "core/panelstate.h"
#include "platform/dos/dos.h"
#include <vector>
#include "beside.h"
