#include "tree/dirtree.h"
