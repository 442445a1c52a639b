// What the terminal named by TERM can do, from the terminfo database.
#pragma once

#include <string>

namespace hosted {

// Can the terminal of that TERM put the cursor anywhere on the screen? False
// for "" and "dumb" and any terminfo entry without cursor addressing; true
// for a terminal the database does not know (whatever runs today speaks the
// ANSI sequences).
bool CanPlaceCursor(const std::string& term);

}  // namespace hosted
