// The file panel: the file list of the current directory, its display with
// the path and status lines, and the marks kept across directories.
#pragma once
#include "panel/filelist.h"
#include "panel/filepane.h"
#include "panel/marks.h"
#include "panel/panes.h"
#include "panel/pattern.h"
#include "panel/textformat.h"
#include "panel/view.h"
