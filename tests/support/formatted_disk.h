// What a formatter leaves on an image, and plovex reading the image back:
// the information sector's figures, and the TR-DOS panel of plovex on that
// disk.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/hosted/pc/machine_config.h"
#include "support/plovex_run.h"
#include "support/temp_dir.h"
#include "trdos/disk_layout.h"

namespace formatter_test {

struct SystemTrack {
  uint8_t diskType;
  uint16_t freeSectors;
  std::string label;  // 8 characters
};

// Checks logical track 0 of an image as a new disk holds it: an empty
// catalogue, the information sector of the format, and nothing else.
inline void ExpectEmptyDisk(const std::vector<uint8_t>& image, const SystemTrack& want) {
  ASSERT_GE(image.size(), 4096u);
  const std::vector<uint8_t> catalogue(image.begin(), image.begin() + 8 * 256);
  EXPECT_EQ(catalogue, std::vector<uint8_t>(8 * 256, 0));
  std::vector<uint8_t> info(256, 0);
  info[0xE1] = 0;
  info[0xE2] = 1;
  info[0xE3] = want.diskType;
  info[0xE5] = static_cast<uint8_t>(want.freeSectors & 0xFF);
  info[0xE6] = static_cast<uint8_t>(want.freeSectors >> 8);
  info[0xE7] = 0x10;
  for (int i = 0xEA; i <= 0xF2; ++i) info[static_cast<size_t>(i)] = ' ';
  for (size_t i = 0; i < 8; ++i) info[0xF5 + i] = static_cast<uint8_t>(want.label[i]);
  EXPECT_EQ(std::vector<uint8_t>(image.begin() + 8 * 256, image.begin() + 9 * 256), info);
  EXPECT_EQ(std::vector<uint8_t>(image.begin() + 9 * 256, image.begin() + 16 * 256),
            std::vector<uint8_t>(7 * 256, 0));
}

// plovex with the image in drive A: of the given type: its TR-DOS panel
// shows no file and the free sectors of an empty disk.
inline void ExpectPlovexSeesAnEmptyDisk(const std::string& imagePath, hosted::FloppyType type,
                                        uint16_t freeSectors) {
  plovex_test::PlovexRun run([&](hosted::MachineConfig& c) {
    c.floppies[0] = hosted::FloppyDriveConfig{type, imagePath};
  });
  run.Start();
  EXPECT_EQ(run.Text(22, 47, 32), ("Free sec: " + std::to_string(freeSectors) + "; Del files: 0")
                                      .append(32, ' ')
                                      .substr(0, 32));
  EXPECT_EQ(run.Text(2, 47, 32), std::string(32, ' '));  // no entry
}

}  // namespace formatter_test
