// Reads the catalogue of an image back and checks that it describes what is
// on the disk: the shared judge of images (support/image_check.h) finds it
// settled, and every live file holds its own data (the pattern of the
// fixture it was made with).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "support/image_check.h"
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
  const test_support::ImageReport judged = test_support::CheckImage(image);
  DiskReport report;
  report.endSlot = judged.endSlot;
  report.problems = judged.problems;
  report.problems.insert(report.problems.end(), judged.slack.begin(), judged.slack.end());
  for (const test_support::ImageFile& f : judged.files) {
    const std::string name = Trimmed(f.entry.head.name);
    report.live.push_back(name);
    const auto tag = tags.find(name);
    if (tag == tags.end()) {
      report.problems.push_back(name + ": not a file of the fixture");
    } else if (name != damaged && f.data != Pattern(tag->second, f.entry.sectorCount)) {
      report.problems.push_back(name + ": data not found at sector " +
                                std::to_string(f.entry.FirstLogicalSector()));
    }
  }
  return report;
}

inline std::string Problems(const DiskReport& report) {
  std::string text;
  for (const std::string& p : report.problems) text += p + "; ";
  return text;
}

}  // namespace trdos_test
