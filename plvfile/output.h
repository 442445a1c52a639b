// What plvfile writes: its text on standard output and its messages on
// standard error, through the platform's standard handles. Lines end as
// the standard handles end them (LF on a host, CR LF on DOS).
#pragma once

#include <cstdint>

namespace plvfile {

// Standard output, gathered and written a line at a time.
void Out(const char* text);
void OutBytes(const char* bytes, uint16_t count);
void OutChar(char c);
// Unsigned decimal, right-aligned in width columns (0: as many as needed).
void OutNumber(uint32_t value, uint8_t width);
// Blanks up to `column`, counted from 0 at the start of the line.
void OutPadTo(uint16_t column);
void OutLine();
// Writes what is gathered; false when standard output could not take it.
bool FlushOut();

// "plvfile: " and the parts that are not null, each after ": ", on
// standard error as one line.
void Message(const char* a, const char* b = nullptr, const char* c = nullptr,
             const char* d = nullptr);
// Texts on standard error as one line, as they stand.
void ErrorLine(const char* a, const char* b = nullptr, const char* c = nullptr);

}  // namespace plvfile
