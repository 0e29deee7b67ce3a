// Directory tree and sort: the DirTree with its tree file, the tree pane and
// the list cursor, sorting of the file list, and the browser's keys.
#pragma once
#include "tree/browse.h"
#include "tree/dirtree.h"
#include "tree/listcursor.h"
#include "tree/nodepath.h"
#include "tree/scan.h"
#include "tree/sort.h"
#include "tree/treefile.h"
#include "tree/treeview.h"
