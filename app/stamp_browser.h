// The stamp browser: a modal screen of the stamp library's previews, 20 to a page (pages
// 16 stamps apart, so a page's last row repeats the next page's first stamps), with a
// delete mark on each. It runs its own loop over the event pump until a stamp is chosen
// or the browser is left.
#pragma once

#include <cstdint>

// Returns the index in stamp_list of the stamp chosen with a left click or Enter, or -1
// (right click on a stamp, Enter elsewhere, Escape, or a window-close request).
int stamp_browser(uint32_t* buf);
