#include "platform/hosted/dos_system.h"

#include "platform/hosted/machine.h"

namespace hosted {

DosSystem::DosSystem(Machine& machine) : machine_(machine) { (void)machine_; }
DosSystem::~DosSystem() = default;

}  // namespace hosted
