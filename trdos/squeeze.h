// The squeeze: moves the live files of the disk of CurrentDrive down over
// the space of deleted files and of any other gap, packs their entries to
// the front of the catalogue and rebuilds the free-space figures.
//
// It works on the catalogue cache between a ReadCatalogue and a
// CloseCatalogue, and writes only file data; the caller writes the
// catalogue with CloseCatalogue(true).
//
// Before it moves anything it checks the layout: the live entries must lie
// in catalogue order without overlapping, the first at logical sector 16 or
// later, each ending within the disk. Otherwise status 14 and nothing
// changes (the caller closes with CloseCatalogue(false)).
//
// Files move in catalogue order, each at most once and always down, so no
// sector is written before it has been read. After each completed move the
// cache describes the disk: the moved file in its new slot at its new
// place, its old slot marked deleted, the files not yet reached at their
// old places. When a transfer fails (status 9, 11, 21 or 23 in TrdosStatus)
// the squeeze stops there with the cache in that state, its counts of
// entries and deleted entries recounted and CatalogueDirty set; only the
// file whose move broke off may be damaged. The caller should then still
// write the catalogue with CloseCatalogue(true): the catalogue on the disk
// no longer matches the data, and the cache does. On success the entries
// from the new end marker to slot 127 are all zero, deletedCount is 0 and
// the free run begins right after the last file.
#pragma once

#include <cstdint>

namespace trdos {

// Status 0, 21 with no catalogue or no disk kind, 14 for a layout it cannot
// trust, else the failing transfer's.
void Squeeze();

// Copies count sectors from source to destination (logical sectors of
// CurrentDrive) in chunks of at most 16 through TransferBuffer; stops at the
// first failing transfer. Safe for overlapping runs when destination lies
// below source.
void MoveSectors(uint16_t source, uint16_t destination, uint16_t count);

}  // namespace trdos
