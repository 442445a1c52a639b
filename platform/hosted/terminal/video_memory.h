// The video memory of the text screen: 80 x 25 cells of character and
// attribute, the video mode and the hardware cursor, with the BIOS
// services that act on it directly (mode set, rectangle scroll).
//
// Modes 2, 3 and 7 are 80 x 25 text (3 colour, 2 and 7 monochrome). Any
// other mode number can be set and read back; the cells stay 80 x 25, which
// is all a program does in them before it switches to a text mode.
#pragma once

#include <array>
#include <cstdint>

#include "platform/bios.h"
#include "platform/windows.h"

namespace hosted {

inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;
inline constexpr uint8_t kBlankAttribute = 0x07;  // light grey on black

struct HardwareCursor {
  uint8_t column = 0;  // screen column and row from 0
  uint8_t row = 0;
  bool visible = true;
  bool operator==(const HardwareCursor&) const = default;
};

class VideoMemory {
 public:
  explicit VideoMemory(uint8_t mode);

  uint8_t Mode() const { return mode_; }
  // INT 10h function 0: the screen is cleared unless bit 7 of the mode is set.
  void SetMode(uint8_t mode);
  static bool IsTextMode(uint8_t mode) { return mode == 2 || mode == 3 || mode == 7; }

  platform::Cell At(int column, int row) const { return cells_[Index(column, row)]; }
  void Set(int column, int row, platform::Cell cell) { cells_[Index(column, row)] = cell; }
  // The cells row by row, for the window layer.
  platform::Cell* Cells() { return cells_.data(); }
  void Clear();

  const HardwareCursor& Cursor() const { return cursor_; }
  void SetCursor(const HardwareCursor& cursor) { cursor_ = cursor; }

  // INT 10h functions 6 and 7. Zero lines, or as many as the rectangle is
  // high, blank the whole rectangle.
  void ScrollUp(const platform::ScreenRect& rect, uint8_t lines, uint8_t attribute);
  void ScrollDown(const platform::ScreenRect& rect, uint8_t lines, uint8_t attribute);

 private:
  static int Index(int column, int row) { return row * kScreenColumns + column; }
  // The rectangle cut to the screen; false when nothing of it is left.
  static bool Clip(const platform::ScreenRect& rect, platform::ScreenRect& clipped);

  uint8_t mode_;
  std::array<platform::Cell, kScreenColumns * kScreenRows> cells_;
  HardwareCursor cursor_;
};

}  // namespace hosted
