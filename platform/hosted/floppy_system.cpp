#include "platform/hosted/floppy_system.h"

#include "platform/hosted/machine.h"

namespace hosted {

FloppySystem::FloppySystem(Machine& machine) : machine_(machine) { (void)machine_; }
FloppySystem::~FloppySystem() = default;

}  // namespace hosted
