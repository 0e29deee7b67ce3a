// Dialogs: the records a dialog is described by, RunDialog and its key
// loops, the input histories, and the table of the file manager's dialogs.
#pragma once
#include "dialogs/catalogue.h"
#include "dialogs/dialog_engine.h"
#include "dialogs/dialog_records.h"
#include "dialogs/history.h"
