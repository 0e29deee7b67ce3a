#include "viewers/quickview.h"
#include "fileops/drive/driveinfo.h"
