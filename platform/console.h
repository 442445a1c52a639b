// Console output into the current window, and keyboard input through DOS.
#pragma once

#include <cstdint>

namespace platform {

// Every byte is shown as its code page 437 glyph; no byte acts as a
// control. Only WriteLineEnd moves to the start of the next line.
void WriteText(const char* text);                    // up to the first zero byte
void WriteTextN(const char* text, uint16_t length);  // exactly length bytes
void WriteChar(char c);
void WriteLineEnd();
// Moves the cursor one column back, as a backspace does on the DOS console;
// at the first column it stays.
void WriteBackspace();
// Unsigned decimal, right-aligned in width columns (0: as many as needed).
void WriteNumber(uint32_t value, uint8_t width);

// DOS 0Bh: is a key waiting?
bool KeyAvailable();
// DOS 08h: waits for a key, no echo. An extended key arrives as 0 followed
// by its scan code.
uint8_t ReadKey();
// Reads a line of at most maxChars characters with echo, ended by Enter;
// zero-terminated (buffer holds maxChars + 1). Returns its length.
uint16_t ReadLine(char* buffer, uint16_t maxChars);

}  // namespace platform
