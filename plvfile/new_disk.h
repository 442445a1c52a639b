// A new empty TR-DOS disk in a drive, made as the formatters make one.
#pragma once

#include <cstdint>

#include "formatter/build.h"

namespace plvfile {

// Formats and verifies every track side of the format, at the rate the
// TR-DOS drive table holds for the drive, and writes its system track with
// the label (8 bytes, blank-padded). False when a track side could not be
// formatted or the system track not written, the message said, naming the
// image. Track sides that fail the verify are counted in badSides, as the
// formatters count them.
bool MakeNewDisk(uint8_t drive, formatter::FormatChoice choice, const char* label8,
                 const char* image, uint16_t& badSides);

}  // namespace plvfile
