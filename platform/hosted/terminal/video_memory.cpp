#include "platform/hosted/terminal/video_memory.h"

#include <algorithm>

namespace hosted {

VideoMemory::VideoMemory(uint8_t mode) : mode_(static_cast<uint8_t>(mode & 0x7F)) {
  Clear();
}

void VideoMemory::SetMode(uint8_t mode) {
  mode_ = static_cast<uint8_t>(mode & 0x7F);
  if ((mode & 0x80) == 0) Clear();
  cursor_ = HardwareCursor{};
}

void VideoMemory::Clear() {
  cells_.fill(platform::Cell{' ', kBlankAttribute});
}

bool VideoMemory::Clip(const platform::ScreenRect& rect, platform::ScreenRect& clipped) {
  clipped.left = rect.left;
  clipped.top = rect.top;
  clipped.right = std::min<uint8_t>(rect.right, kScreenColumns - 1);
  clipped.bottom = std::min<uint8_t>(rect.bottom, kScreenRows - 1);
  return clipped.left <= clipped.right && clipped.top <= clipped.bottom;
}

void VideoMemory::ScrollUp(const platform::ScreenRect& rect, uint8_t lines, uint8_t attribute) {
  platform::ScreenRect r;
  if (!Clip(rect, r)) return;
  const int height = r.bottom - r.top + 1;
  const int n = (lines == 0 || lines >= height) ? height : lines;
  for (int row = r.top; row <= r.bottom; ++row) {
    for (int column = r.left; column <= r.right; ++column) {
      const int from = row + n;
      Set(column, row, from <= r.bottom ? At(column, from) : platform::Cell{' ', attribute});
    }
  }
}

void VideoMemory::ScrollDown(const platform::ScreenRect& rect, uint8_t lines, uint8_t attribute) {
  platform::ScreenRect r;
  if (!Clip(rect, r)) return;
  const int height = r.bottom - r.top + 1;
  const int n = (lines == 0 || lines >= height) ? height : lines;
  for (int row = r.bottom; row >= r.top; --row) {
    for (int column = r.left; column <= r.right; ++column) {
      const int from = row - n;
      Set(column, row, from >= r.top ? At(column, from) : platform::Cell{' ', attribute});
    }
  }
}

}  // namespace hosted
