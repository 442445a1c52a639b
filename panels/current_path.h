// The current DOS drive and directory as one text, and its shortened form.
#pragma once

#include <cstdint>

namespace panels {

// "C:\" and up to 63 characters below the root.
inline constexpr uint16_t kPathLength = 66;
using PathText = char[kPathLength + 1];

// Drive letter, colon, backslash and the current directory of that drive.
void GetCurrentPath(PathText& path);

// Shortens a text longer than width to its first width/2 - 1 characters, two
// dots and its last width - width/2 - 1 characters.
void AbbreviatePath(char* text, uint16_t width);

}  // namespace panels
