// The one judge of a TR-DOS image after a command, a fault or a sudden end:
// does its catalogue agree with itself and with the disk, and which files
// did a command lose or change?
//
// Two kinds of findings. A problem is a catalogue that lies in a way some
// later command turns into lost data: a live file outside the disk or over
// another, a live file reaching past the first free position (the next copy
// writes over it), free figures that disagree with each other, entries
// beyond the file count (they cannot be read). Slack is what a broken
// catalogue write may leave behind harmlessly: free space lost past the
// last file, counts that lag behind the entries, an entry repeated byte for
// byte, two live files of one name and type. A disk after a command that
// ended as it meant to (or failed as it meant to) has neither; one after a
// sudden end may have slack, never a problem.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "trdos/disk_layout.h"

namespace test_support {

// A live file as an image's catalogue names it.
struct ImageFile {
  std::string key;  // the name with its trailing blanks dropped, a dot, the type
  trdos::CatalogEntry entry;
  std::vector<uint8_t> data;  // its sectors as the image holds them
};

struct ImageReport {
  uint16_t capacity = 0;
  uint8_t endSlot = 0;           // the end marker's slot, or 128
  std::vector<ImageFile> files;  // in catalogue order; a byte-for-byte repeat once
  std::vector<std::string> problems;
  std::vector<std::string> slack;

  bool Settled() const { return problems.empty() && slack.empty(); }
  std::string Text() const {
    std::string text;
    for (const std::string& p : problems) text += "problem: " + p + "\n";
    for (const std::string& s : slack) text += "slack: " + s + "\n";
    return text;
  }
};

inline std::string FileKey(const trdos::CatalogEntry& e) {
  std::string name(e.head.name, trdos::kNameLength);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name + "." + std::string(1, e.head.type);
}

inline ImageReport CheckImage(const std::vector<uint8_t>& image) {
  ImageReport r;
  constexpr size_t kCatalogue = sizeof(trdos::CatalogueImage);
  if (image.size() < kCatalogue) {
    r.problems.push_back("no catalogue: the image holds " + std::to_string(image.size()) +
                         " bytes");
    return r;
  }
  trdos::CatalogueImage catalogue;
  std::memcpy(&catalogue, image.data(), kCatalogue);
  const trdos::DiskInfo& info = catalogue.infoSector.info;
  const trdos::DiskKind kind = trdos::KindOfDiskType(info.diskType);
  r.capacity = kind == trdos::DiskKind::None ? 2560 : trdos::SectorsOnDisk(kind);
  auto problem = [&](const std::string& text) { r.problems.push_back(text); };
  auto slack = [&](const std::string& text) { r.slack.push_back(text); };
  if (info.trdosId != trdos::kTrdosId) problem("no TR-DOS id");
  if (kind == trdos::DiskKind::None) problem("disk type " + std::to_string(info.diskType));

  const uint32_t firstFree = info.FirstFreeLogicalSector();
  uint32_t liveEnd = trdos::kFirstFileSector;  // past the last live file
  uint32_t usedEnd = trdos::kFirstFileSector;  // past the last entry, deleted ones too
  uint8_t deleted = 0;
  uint8_t slot = 0;
  for (; slot < trdos::kCatalogueEntries && !catalogue.entries[slot].IsEnd(); ++slot) {
    const trdos::CatalogEntry& e = catalogue.entries[slot];
    const uint32_t first = e.FirstLogicalSector();
    const uint32_t end = first + e.sectorCount;
    if (end > usedEnd) usedEnd = end;
    if (e.IsDeleted()) {
      ++deleted;
      continue;
    }
    const std::string key = FileKey(e);
    bool repeat = false;
    for (const ImageFile& f : r.files) {
      if (std::memcmp(&f.entry, &e, sizeof e) == 0) {
        repeat = true;
      } else if (f.key == key) {
        slack("two live files " + key);
      }
    }
    if (repeat) {
      slack(key + " repeated byte for byte");
      continue;
    }
    if (e.firstSector >= trdos::kSectorsPerTrack) problem(key + ": first sector out of its track");
    if (first < liveEnd) problem(key + ": lies on the file before it or the system track");
    if (end > r.capacity) problem(key + ": runs past the disk");
    if (end > firstFree) problem(key + ": reaches past the first free position");
    liveEnd = end;
    ImageFile file{key, e, {}};
    if (end * trdos::kSectorBytes <= image.size()) {
      file.data.assign(image.begin() + long(first) * trdos::kSectorBytes,
                       image.begin() + long(end) * trdos::kSectorBytes);
    }
    r.files.push_back(std::move(file));
  }
  r.endSlot = slot;

  if (firstFree > r.capacity) problem("first free position beyond the disk");
  if (firstFree <= r.capacity && info.freeSectors.Get() != r.capacity - firstFree) {
    problem("freeSectors " + std::to_string(info.freeSectors.Get()) + " with the first free at " +
            std::to_string(firstFree));
  }
  if (info.fileCount < slot)
    problem("fileCount " + std::to_string(info.fileCount) + " below the " + std::to_string(slot) +
            " entries");
  if (info.fileCount > slot)
    slack("fileCount " + std::to_string(info.fileCount) + " above the " + std::to_string(slot) +
          " entries");
  if (info.deletedCount != deleted) {
    slack("deletedCount " + std::to_string(info.deletedCount) + " for " + std::to_string(deleted) +
          " deleted entries");
  }
  if (firstFree > usedEnd && firstFree <= r.capacity) {
    slack(std::to_string(firstFree - usedEnd) + " sectors lost past the last file");
  }
  return r;
}

// Against the image before a command: the files it lost or changed (name,
// type, start, length or bytes), and the files that came from nowhere,
// leaving out those the command was meant to change, make or remove. Where
// it moved a file does not matter.
inline std::vector<std::string> FilesLost(const ImageReport& before, const ImageReport& after,
                                          const std::vector<std::string>& changing = {}) {
  auto meant = [&](const std::string& key) {
    for (const std::string& c : changing) {
      if (c == key) return true;
    }
    return false;
  };
  auto same = [](const ImageFile& a, const ImageFile& b) {
    return std::memcmp(&a.entry.head, &b.entry.head, sizeof a.entry.head) == 0 && a.data == b.data;
  };
  std::vector<std::string> lost;
  std::vector<bool> matched(after.files.size(), false);
  for (const ImageFile& f : before.files) {
    if (meant(f.key)) continue;
    bool found = false;
    for (size_t i = 0; i < after.files.size() && !found; ++i) {
      if (!matched[i] && same(f, after.files[i])) found = matched[i] = true;
    }
    if (!found) lost.push_back(f.key + " lost or changed");
  }
  for (size_t i = 0; i < after.files.size(); ++i) {
    if (matched[i] || meant(after.files[i].key)) continue;
    // A second entry for a file that is there (what a broken write of a
    // copy that replaces a file leaves) is slack, not a new file.
    bool known = false;
    for (const ImageFile& f : before.files) known = known || same(f, after.files[i]);
    if (!known) lost.push_back(after.files[i].key + " came from nowhere");
  }
  return lost;
}

}  // namespace test_support
