// The formatter program: checks the drive once, then formats, verifies and
// labels one disk after another with the same drive and format until the
// user answers no. It writes plain lines into the full-screen window.
#pragma once

#include <cstdint>

#include "formatter/build.h"

namespace formatter {

// BIOS interrupt 13h function 08h: the drive type, or 0 when the BIOS
// knows no such floppy drive.
uint8_t GetBiosDriveType(uint8_t drive);

// The main sequence, after the module bodies.
void FormatterMain(const Build& build);

}  // namespace formatter
