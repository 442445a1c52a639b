// Line input with echo, as DOS buffered input works: printable characters
// are echoed up to the limit, Backspace takes the last one back, Esc the
// whole line, Enter ends it (and ends the line on the screen). Other
// controls and extended keys are ignored.
#pragma once

#include <cstdint>

namespace platform_common {

// eraseBack blanks the glyph before the cursor and stands there.
uint16_t ReadEchoedLine(char* buffer, uint16_t maxChars, void (*eraseBack)());

}  // namespace platform_common
