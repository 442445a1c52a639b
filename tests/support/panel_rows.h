// Expected panel lines and whole-screen snapshots for the tests that drive
// plovex: what a PC-DOS or TR-DOS entry line looks like, and where the
// panels lie on the screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/plovex_run.h"

namespace plovex_test {

// First inner screen column of each panel, and their inner widths.
inline constexpr int kPcColumn = 1;
inline constexpr int kPcWidth = 44;
inline constexpr int kTrDosColumn = 47;
inline constexpr int kTrDosWidth = 32;

// The colour scheme of the colour text modes.
inline constexpr uint8_t kPanelColours = 0x1B;
inline constexpr uint8_t kBarColours = 0x30;
inline constexpr uint8_t kDialogColours = 0x70;
inline constexpr uint8_t kDialogHighlight = 0x7E;

inline std::string RightAligned(uint32_t value, size_t width) {
  std::string digits = std::to_string(value);
  return std::string(width > digits.size() ? width - digits.size() : 0, ' ') + digits;
}

inline std::string PaddedTo(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

// A TR-DOS entry line: the 8 name bytes up to a zero byte, two blanks, the
// type (blank for 0), the length in columns 14-22 and the start in 24-31.
inline std::string TrDosLine(const std::string& name, char type, uint16_t length, uint16_t start) {
  std::string shown = name.substr(0, name.find('\0'));
  return PaddedTo(PaddedTo(shown, 8) + "  " + std::string(1, type == 0 ? ' ' : type) + "  " +
                      RightAligned(length, 9) + " " + RightAligned(start, 8),
                  kTrDosWidth);
}

// A PC-DOS line: columns 1-15 the name, 16-24 size or marker, 28-35 date,
// 38-43 time.
inline std::string PcLine(const std::string& name, const std::string& sizeOrMarker,
                          const std::string& date, const std::string& time) {
  return PaddedTo(PaddedTo(name, 15) + sizeOrMarker + "   " + date + "  " + time, kPcWidth);
}
inline std::string PcFileLine(const std::string& name, const std::string& ext, uint32_t size,
                              const std::string& date, const std::string& time) {
  return PcLine(PaddedTo(name, 8) + "  " + PaddedTo(ext, 3), RightAligned(size, 9), date, time);
}

// Every character and attribute of the screen.
struct ScreenShot {
  std::vector<std::string> rows;
  std::vector<std::vector<uint8_t>> attributes;
  bool operator==(const ScreenShot&) const = default;
};

inline ScreenShot Shot(PlovexRun& run) {
  ScreenShot s;
  for (int r = 0; r < 25; ++r) {
    s.rows.push_back(run.Row(r));
    s.attributes.push_back(run.Attributes(r));
  }
  return s;
}

// The attributes of a run of cells in one row.
inline std::vector<uint8_t> AttributesAt(PlovexRun& run, int row, int column, int length) {
  const std::vector<uint8_t> all = run.Attributes(row);
  return std::vector<uint8_t>(all.begin() + column, all.begin() + column + length);
}

}  // namespace plovex_test
