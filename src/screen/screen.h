// Screen and keyboard: text screen, windows and frames, key input.
#pragma once
#include "screen/keyboard.h"
#include "screen/textscreen.h"
#include "screen/window.h"
