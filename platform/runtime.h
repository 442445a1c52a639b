// The run time: delays, the termination chain, program end and small helpers.
#pragma once

#include <cstdint>

namespace platform {

// A calibrated busy wait.
void DelayMs(uint16_t milliseconds);

// Termination procedures form a chain: each is installed with the one
// installed before it, which it calls at its end. The chain runs, last
// installed first, at every end of the program.
using TerminationProc = void (*)();
TerminationProc InstallTerminationProc(TerminationProc proc);

// Ends the program through the termination chain (DOS function 4Ch).
[[noreturn]] void EndProgram(uint8_t exitCode);

// Shows the message, runs the termination chain and ends with exit code 1.
[[noreturn]] void FatalStop(const char* message);

// Sorts items 1..count ascending with the caller's comparison and exchange.
using SortLess = bool (*)(uint16_t a, uint16_t b);
using SortSwap = void (*)(uint16_t a, uint16_t b);
void Sort(uint16_t count, SortLess less, SortSwap swap);

// The command tail, split at blanks, control characters and commas.
uint8_t ParamCount();
// Copies parameter i (1-based) as a zero-terminated text; false when there
// is no such parameter.
bool ParamStr(uint8_t index, char* out, uint16_t capacity);

// The program's arguments one by one, as the command line gave them: on DOS
// the command tail split at blanks and tabs, a run in double quotes kept
// whole; on a host, the host's own arguments unchanged. ArgumentText copies
// argument i (1-based) as a zero-terminated text; false when there is no
// such argument or it does not fit into capacity bytes.
uint16_t ArgumentCount();
bool ArgumentText(uint16_t index, char* out, uint16_t capacity);

// Writes value in decimal, right-aligned in width columns (0: as many as it
// needs), zero-terminated. Returns the number of characters written.
uint16_t UnsignedToText(uint32_t value, uint8_t width, char* out, uint16_t capacity);

}  // namespace platform
