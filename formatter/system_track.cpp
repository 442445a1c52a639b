#include "formatter/system_track.h"

#include <cstring>

#include "floppy/track_formatting.h"
#include "trdos/disk_layout.h"

namespace formatter {

namespace {

constexpr uint16_t kInfoOffset =
    trdos::kInfoSector * trdos::kSectorBytes + trdos::kDiskInfoOffset;  // 0x8E1

// By FormatChoice; MAX is replaced before it is looked up.
constexpr DiskFormat kFormats[kFormatChoices] = {{0, 0, 0, 0},
                                                 {40, 1, 0x19, 624},
                                                 {40, 2, 0x17, 1264},
                                                 {80, 1, 0x18, 1264},
                                                 {80, 2, 0x16, 2544}};

// The names of the choices, cut into pieces of three.
constexpr char kChoiceNames[] = "MAX40S40D80S80D";
constexpr uint8_t kChoiceNameLength = 3;

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsChoiceName(const char* text, uint8_t index) {
  const char* name = kChoiceNames + kChoiceNameLength * index;
  for (uint8_t k = 0; k < kChoiceNameLength; ++k) {
    if (Upper(text[k]) != name[k]) return false;
  }
  return text[kChoiceNameLength] == 0;
}

}  // namespace

const DiskFormat& FormatOf(FormatChoice choice) {
  return kFormats[static_cast<uint8_t>(choice)];
}

bool FormatChoiceNamed(const char* text, FormatChoice& choice) {
  for (uint8_t i = 0; i < kFormatChoices; ++i) {
    if (IsChoiceName(text, i)) {
      choice = static_cast<FormatChoice>(i);
      return true;
    }
  }
  return false;
}

void BuildSystemTrack(uint8_t* track, const DiskFormat& format, const char* label8) {
  std::memset(track, 0, floppy::kTrackBytes);
  trdos::DiskInfo info;
  std::memset(&info, 0, sizeof info);
  info.firstFreeSector = 0;
  info.firstFreeTrack = 1;
  info.diskType = format.diskType;
  info.freeSectors.Set(format.freeSectors);
  info.trdosId = trdos::kTrdosId;
  std::memset(info.blanks, ' ', sizeof info.blanks);
  std::memcpy(info.diskLabel, label8, sizeof info.diskLabel);
  std::memcpy(track + kInfoOffset, &info, sizeof info);
}

}  // namespace formatter
