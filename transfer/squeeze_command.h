// F7: squeeze the TR-DOS disk in the TR-DOS drive, whichever panel is
// active, after the question "Are you sure ?".
#pragma once

namespace transfer {

void SqueezeDisk();

}  // namespace transfer
