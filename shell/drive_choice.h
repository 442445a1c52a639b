// F2: choose the drive of the active panel; F3: the DOS shell.
#pragma once

#include <cstdint>

namespace shell {

// Asks for the slide-in with its chirp: only the call at start-up.
void SetStartupFlag(bool on);
void ChooseDrive();

void DosShell();
// Finds a variable of the program's environment (the name compared with
// case). False when it is missing or its value does not fit 65 characters.
bool GetEnvironmentVariable(const char* name, char (&value)[66]);

}  // namespace shell
