// The DOS critical-error handler (interrupt vector 24h). When DOS meets a
// device error while it serves the program (a drive not ready, a
// write-protected disk, a read or write fault) it calls the handler, which
// names the error in an alert box and asks Abort, Retry, Ignore or Fail.
// Abort ends the program through its termination chain, exit code 0; DOS
// never gets an Abort, which would end the program behind the chain.
#pragma once

#include <cstdint>

#include "errors/error_messages.h"

namespace errors {

// The box's text for the device error code DOS passes (low byte of DI).
const char* CriticalErrorText(uint8_t code);

// What DOS gets for the user's choice, given the answers AH allows: an
// Ignore or Retry that DOS does not allow becomes Fail; a Fail that it
// does not allow becomes Abort, which the program carries out itself.
ErrorAction AllowedAnswer(ErrorAction choice, uint8_t ah);

// Entered only by DOS, as interrupt 24h: AX and DI as DOS passes them;
// returns the answer for AL (0 Ignore, 1 Retry, 3 Fail).
uint8_t CriticalErrorHandler(uint16_t ax, uint16_t di);

// Module body, after the colour scheme is chosen: the handler into vector
// 24h. `prompt` is the program's line 2 of the box (kPlovexPrompt or
// kFormatterPrompt). DOS puts the old vector back when the program ends.
void InitErrorReporting(const char* prompt);

}  // namespace errors
