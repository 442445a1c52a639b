// The processor's interrupt flag and the interrupt vector table.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace platform {

void DisableInterrupts();  // CLI
void EnableInterrupts();   // STI

// A hardware or software interrupt handler: runs with interrupts disabled
// and returns with IRET.
using InterruptHandler = void (*)();

// The DOS critical-error handler (vector 24h): gets DI as DOS passes it and
// returns the answer for AL (0 ignore, 1 retry, 3 fail).
using CriticalErrorHandler = uint8_t (*)(uint16_t di);

FarPtr GetVector(uint8_t number);
void SetVector(uint8_t number, FarPtr address);

// The address to put into a vector for a handler of the program.
FarPtr HandlerAddress(InterruptHandler handler);
FarPtr CriticalHandlerAddress(CriticalErrorHandler handler);

}  // namespace platform
