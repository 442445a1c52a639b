// What sets the two formatter programs apart. They are one program; each
// build hands its own record to RunFormatter.
#pragma once

#include <cstdint>

#include "floppy/track_formatting.h"

namespace formatter {

// FormatChoice: the option of the command line.
enum class FormatChoice : uint8_t {
  Max = 0,
  Single40 = 1,
  Double40 = 2,
  Single80 = 3,
  Double80 = 4
};
inline constexpr uint8_t kFormatChoices = 5;

constexpr uint8_t FormatBit(FormatChoice choice) {
  return static_cast<uint8_t>(1u << static_cast<uint8_t>(choice));
}

struct Build {
  const char* usageLine;               // the second line of the usage text
  uint8_t class0DriveType;             // the BIOS drive type taken as class 0
  uint8_t class0Formats;               // FormatBit of each format accepted on class 0
  const floppy::SectorOrder& sectors;  // the physical order of the sector numbers
};

// plvinit: interleave 2; a 1.44 MB drive (class 0) takes 80D only.
extern const Build kPlvinit;
// plvquick: consecutive sectors; a 360 KB drive (class 0) takes 40S and 40D.
extern const Build kPlvquick;

// The program: the module bodies in the order of use (floppy layer, colour
// selection, critical-error handler, track layer), then FormatterMain.
void RunFormatter(const Build& build);

// The two programs' entry points.
void PlvinitMain();
void PlvquickMain();

}  // namespace formatter
