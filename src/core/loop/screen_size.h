// Following the terminal's size: the terminal keeps the console work area's
// rows to it, and the main loop looks at them whenever it waits for a key.
#pragma once

namespace zol {

// When the display's rows no longer give the layout's screen rows: the
// screen laid out again for them and the empty frame drawn, as at a start;
// true then. The panes are the caller's to show again.
bool FollowScreenSize();

}  // namespace zol
