// Reads the catalogue of an image back and checks that it describes what is
// on the disk: counts that agree with the entries, live files in catalogue
// order without overlap and within the disk, and every live file holding
// its own data (the pattern of the fixture it was made with).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "trd_fixture.h"

namespace trdos_test {

struct DiskReport {
  std::vector<std::string> live;  // names of the live entries in catalogue order, trimmed
  uint8_t endSlot = 0;            // slot of the end marker, or 128
  std::vector<std::string> problems;
};

inline std::string Trimmed(const char* name) {
  std::string s(name, trdos::kNameLength);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// tags: the fixture tag of each file by name. The file named `damaged` may
// hold other data (the one whose move broke off).
inline DiskReport CheckDisk(const std::vector<uint8_t>& image,
                            const std::map<std::string, uint8_t>& tags,
                            const std::string& damaged = "") {
  DiskReport report;
  const auto* entries = reinterpret_cast<const trdos::CatalogEntry*>(image.data());
  const auto& info = *reinterpret_cast<const trdos::DiskInfo*>(
      image.data() + trdos::kInfoSector * 256 + trdos::kDiskInfoOffset);
  const uint16_t capacity = CapacityOfType(info.diskType);
  auto problem = [&](const std::string& text) { report.problems.push_back(text); };

  uint8_t deleted = 0;
  uint32_t end = trdos::kFirstFileSector;
  uint8_t slot = 0;
  for (; slot < trdos::kCatalogueEntries && !entries[slot].IsEnd(); ++slot) {
    const trdos::CatalogEntry& e = entries[slot];
    if (e.IsDeleted()) {
      ++deleted;
      continue;
    }
    const std::string name = Trimmed(e.head.name);
    report.live.push_back(name);
    const uint16_t first = e.FirstLogicalSector();
    if (e.firstSector >= 16) problem(name + ": first sector out of its track");
    if (first < end) problem(name + ": overlaps the file before it");
    end = first + e.sectorCount;
    if (end > capacity) problem(name + ": runs past the disk");
    const auto tag = tags.find(name);
    if (tag == tags.end()) {
      problem(name + ": not a file of the fixture");
    } else if (name != damaged && end <= capacity &&
               Sectors(image, first, e.sectorCount) != Pattern(tag->second, e.sectorCount)) {
      problem(name + ": data not found at sector " + std::to_string(first));
    }
  }
  report.endSlot = slot;
  if (info.fileCount != slot) problem("fileCount " + std::to_string(info.fileCount));
  if (info.deletedCount != deleted) problem("deletedCount " + std::to_string(info.deletedCount));
  const uint16_t firstFree = info.FirstFreeLogicalSector();
  if (firstFree < end) problem("free run starts inside a file");
  if (info.freeSectors.Get() != capacity - firstFree) problem("freeSectors disagree");
  return report;
}

inline std::string Problems(const DiskReport& report) {
  std::string text;
  for (const std::string& p : report.problems) text += p + "; ";
  return text;
}

}  // namespace trdos_test
