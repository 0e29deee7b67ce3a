#include "../panel/ok.h"
