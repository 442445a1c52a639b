// The formats of a new TR-DOS disk and its logical track 0 as the
// formatters write it: an empty catalogue and the disk information of the
// format. plvinit, plvquick and plvfile's new make their disks with it.
#pragma once

#include <cstdint>

#include "formatter/build.h"

namespace formatter {

struct DiskFormat {
  uint8_t cylinders;
  uint8_t sides;
  uint8_t diskType;
  uint16_t freeSectors;  // all but the 16 sectors of logical track 0
};

// The format of a choice; Max has none of its own and gives all zeros.
const DiskFormat& FormatOf(FormatChoice choice);

// The choice a name gives, whole and in any case: MAX, 40S, 40D, 80S or
// 80D. False for any other text.
bool FormatChoiceNamed(const char* text, FormatChoice& choice);

// Logical track 0 of a new disk of that format into track (4096 bytes):
// sectors 1-8 and 10-16 zero, sector 9 the information sector with the
// label (8 bytes, blank-padded).
void BuildSystemTrack(uint8_t* track, const DiskFormat& format, const char* label8);

}  // namespace formatter
