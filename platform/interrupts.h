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

// The DOS critical-error handler (vector 24h): gets AX and DI as DOS passes
// them (AH the kind of access and the answers allowed, AL the drive, the low
// byte of DI the error code) and returns the answer for AL (0 ignore,
// 1 retry, 3 fail).
using CriticalErrorHandler = uint8_t (*)(uint16_t ax, uint16_t di);

// The answers DOS allows, bits of AH on entry to the critical-error handler
// (DOS 3 and later).
namespace critical_allowed {
inline constexpr uint8_t kFail = 0x08;
inline constexpr uint8_t kRetry = 0x10;
inline constexpr uint8_t kIgnore = 0x20;
}  // namespace critical_allowed

FarPtr GetVector(uint8_t number);
void SetVector(uint8_t number, FarPtr address);

// The address to put into a vector for a handler of the program.
FarPtr HandlerAddress(InterruptHandler handler);
FarPtr CriticalHandlerAddress(CriticalErrorHandler handler);

}  // namespace platform
