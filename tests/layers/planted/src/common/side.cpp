#include "saver/saver.h"
