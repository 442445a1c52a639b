#include "platform/hosted/display.h"

#include "platform/hosted/machine.h"

namespace hosted {

Display::Display(Machine& machine) : machine_(machine) { (void)machine_; }
Display::~Display() = default;

}  // namespace hosted
