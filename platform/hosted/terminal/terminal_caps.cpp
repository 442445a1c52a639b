#include "platform/hosted/terminal/terminal_caps.h"

// term.h defines a macro for every capability name: it stays in this file.
#include <term.h>

namespace hosted {

bool CanPlaceCursor(const std::string& term) {
  if (term.empty() || term == "dumb") return false;
  // error 1: the entry was found; 0 (no such entry) and -1 (no database)
  // leave the question open. No descriptor: the terminal is not touched.
  int error = 0;
  if (setupterm(term.c_str(), -1, &error) != 0 || error != 1) return true;
  const char* address = tigetstr("cup");
  const bool can = address != nullptr && address != reinterpret_cast<const char*>(-1);
  del_curterm(cur_term);
  return can;
}

}  // namespace hosted
