// A TR-DOS file found again: a command takes a file's catalogue bytes
// first (from the panel, or from its command line) and reads the catalogue
// from the disk later.
#pragma once

#include <cstdint>
#include <cstring>

#include "trdos/disk_layout.h"
#include "trdos/trdos.h"

namespace transfer {

// After ReadCatalogue: the index of the file on the disk now in the drive,
// found by its 8 name bytes as they stand and its type (the first entry
// alike, as the layer's own look-ups take it). kNoEntry when the disk does
// not hold it (any more: it was changed without a reread).
//
// `place` is the index the entry had when the command took it (the panel's,
// kNoEntry when unknown). Disks made by other tools can hold several files
// of one name and type; of those, the one still at that place is the one
// the user chose.
inline uint16_t FindFileAgain(const trdos::EntryHead& head, uint16_t place = trdos::kNoEntry) {
  const uint16_t first = trdos::FindEntryBytes(head.type, head.name);
  if (first == trdos::kNoEntry || place == trdos::kNoEntry || place <= first ||
      place >= trdos::kCatalogueEntries) {
    return first;
  }
  trdos::EntryHead there;
  for (uint16_t i = static_cast<uint16_t>(first + 1); i <= place; ++i) {
    trdos::GetEntry(static_cast<uint8_t>(i), there);
    // The catalogue ends before that place.
    if (static_cast<uint8_t>(there.name[0]) == trdos::kEndMarker) return first;
  }
  const bool same =
      there.type == head.type && std::memcmp(there.name, head.name, trdos::kNameLength) == 0;
  return same ? place : first;
}

}  // namespace transfer
