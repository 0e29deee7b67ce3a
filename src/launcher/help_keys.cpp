// The keys of the file manager as `zol --help` lists them: the PC-98 key,
// and what to press on a terminal without the kitty keyboard protocol where
// that differs.
#include "launcher/options.h"

namespace launcher {

const char* KeysText() {
  return "\n"
         "keys (PC-98 names; \"legacy:\" what a terminal without the kitty keyboard\n"
         "protocol sends instead):\n"
         "  UP DOWN, ROLL UP ROLL DOWN  move the cursor (SHIFT: twice as far)\n"
         "                              legacy: PageDown = ROLL UP, PageUp = ROLL DOWN\n"
         "  LEFT RIGHT, TAB             tree pane / file pane\n"
         "  SPACE                       mark the cursor file and move down\n"
         "  HOME/CLR                    mark or unmark every file    legacy: Home\n"
         "  RETURN                      carry out a pending copy or move; open the file\n"
         "  ESC, Q                      quit (Y: back to the start directory, Q: stay here)\n"
         "  SHIFT+ESC, SHIFT+Q          clear every mark, cancel a pending operation\n"
         "                              legacy: SHIFT+Q (a terminal sends no SHIFT+ESC)\n"
         "  \\ (the YEN key)             to the root directory\n"
         "  L, f1                       choose the drive (a letter key chooses at once)\n"
         "  W, SHIFT+f6                 file pattern      SHIFT+: (legacy: *)  all files\n"
         "  I                           drive information\n"
         "  T, SHIFT+f1                 scan the tree again\n"
         "  SHIFT+V                     narrow tree pane on or off\n"
         "  @                           start or stop recording keys   _ replay them\n"
         "  C f3, M f5, SHIFT+R SHIFT+f7 copy, move, copy under new names\n"
         "  D DEL f4, R f7, A f2        delete, rename, attributes (SHIFT+D: remove a directory)\n"
         "  K SHIFT+f5, S f6            make a directory, sort\n"
         "  E f9, V f8, X f10, H SHIFT+f10  edit, view, execute, shell\n"
         "  P SHIFT+f8, U SHIFT+f9, F   pack, unpack, find files\n"
         "  HELP                        help              legacy: End or F11\n"
         "  CTRL+S ^ \\ ROLL UP/DOWN     search a directory in the tree (again)\n"
         "  CTRL+LEFT RIGHT UP DOWN     parent, next line, previous or next sibling in the tree\n"
         "  CTRL+T, CTRL+B              first or last entry (file pane), root or last node\n"
         "  CTRL+R                      reverse every mark of the directory\n"
         "  CTRL+C                      quitting with Y returns to this directory\n"
         "  CTRL+P                      from a SUBST drive to the directory it shows\n"
         "  CTRL+V                      quick view on or off\n"
         "  GRPH+A..Z, GRPH+RETURN      run a macro (SHIFT: the second set)\n"
         "                              legacy: Alt+key; F12 holds GRPH until pressed again,\n"
         "                              SHIFT+F12 holds GRPH+SHIFT (the small letters)\n"
         "  GRPH held                   the macro list (UP DOWN LEFT RIGHT move its cursor)\n"
         "A key that cannot act where it is pressed rings the bell.\n";
}

}  // namespace launcher
