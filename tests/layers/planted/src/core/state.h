#pragma once
#include "dialogs/dialog_engine.h"
