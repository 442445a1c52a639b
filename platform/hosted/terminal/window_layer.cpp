#include "platform/hosted/terminal/window_layer.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace hosted {

using platform::Cell;
using platform::WindowDef;
using platform::WindowHandle;

namespace {
enum FrameChar { kTopLeft, kTop, kTopRight, kLeft, kRight, kBottomLeft, kBottom, kBottomRight };
}  // namespace

int WindowLayer::Window::InnerWidth() const {
  return std::max(0, Width() - 2 * Border());
}
int WindowLayer::Window::InnerHeight() const {
  return std::max(0, Height() - 2 * Border());
}

WindowLayer::WindowLayer(VideoMemory& video, uint32_t memoryBytes, FatalStop fatal)
    : video_(video), memoryBytes_(memoryBytes), fatal_(std::move(fatal)) {
  WindowDef def;
  def.x1 = 0;
  def.y1 = 0;
  def.x2 = kScreenColumns - 1;
  def.y2 = kScreenRows - 1;
  def.textFore = kBlankAttribute & 0x0F;
  def.textBack = kBlankAttribute >> 4;
  def.cursorShown = true;
  def.wrap = true;
  // The DOS screen was there before the program: it counts, but never fails.
  memoryInUse_ = 2 * kScreenColumns * kScreenRows;
  Window w;
  w.def = def;
  w.cells.resize(kScreenColumns * kScreenRows);
  for (int y = 0; y < kScreenRows; ++y) {
    for (int x = 0; x < kScreenColumns; ++x) w.cells[y * kScreenColumns + x] = video_.At(x, y);
  }
  const HardwareCursor& cursor = video_.Cursor();
  w.column = cursor.column + 1;
  w.row = cursor.row + 1;
  w.def.cursorShown = cursor.visible;
  windows_.emplace(kFullScreen, std::move(w));
  zOrder_.push_back(kFullScreen);
  recency_.push_back(kFullScreen);
  onView_.fill(kFullScreen);
  UpdateCursor();
}

WindowLayer::Window* WindowLayer::Find(WindowHandle h) {
  auto it = windows_.find(h);
  return it == windows_.end() ? nullptr : &it->second;
}

const WindowLayer::Window* WindowLayer::Find(WindowHandle h) const {
  auto it = windows_.find(h);
  return it == windows_.end() ? nullptr : &it->second;
}

void WindowLayer::Reserve(uint32_t cells, uint32_t released) {
  const uint64_t after = static_cast<uint64_t>(memoryInUse_) - released + 2ull * cells;
  if (after > memoryBytes_) fatal_(kOutOfMemory);
}

void WindowLayer::ClampDef(WindowDef& def) {
  def.x2 = std::min<uint8_t>(def.x2, kScreenColumns - 1);
  def.y2 = std::min<uint8_t>(def.y2, kScreenRows - 1);
  def.x1 = std::min(def.x1, def.x2);
  def.y1 = std::min(def.y1, def.y2);
  def.textFore &= 0x0F;
  def.textBack &= 0x0F;
  def.frameFore &= 0x0F;
  def.frameBack &= 0x0F;
}

WindowHandle WindowLayer::Open(const WindowDef& definition) {
  Window w;
  w.def = definition;
  ClampDef(w.def);
  const uint32_t cells = static_cast<uint32_t>(w.Width() * w.Height());
  Reserve(cells, 0);
  try {
    w.cells.assign(cells, Blank(w.TextAttribute()));
  } catch (const std::bad_alloc&) {
    fatal_(kOutOfMemory);
  }
  while (nextHandle_ == 0 || nextHandle_ == kFullScreen || windows_.count(nextHandle_) != 0) {
    ++nextHandle_;
  }
  const WindowHandle h = nextHandle_++;
  memoryInUse_ += 2 * cells;
  Window& placed = windows_.emplace(h, std::move(w)).first->second;
  zOrder_.push_back(h);
  // Drawn before it comes on view: its cells reach the screen in Restack.
  DrawFrame(h, placed);
  Restack(h);
  if (!placed.def.hidden) {
    current_ = h;
    Remember(h);
  }
  UpdateCursor();
  return h;
}

void WindowLayer::Close(WindowHandle h) {
  Window* w = Find(h);
  if (w == nullptr || h == kFullScreen) return;  // the DOS screen stays for good
  memoryInUse_ -= static_cast<uint32_t>(2 * w->cells.size());
  windows_.erase(h);
  zOrder_.erase(std::remove(zOrder_.begin(), zOrder_.end(), h), zOrder_.end());
  recency_.erase(std::remove(recency_.begin(), recency_.end(), h), recency_.end());
  Restack();
  if (current_ == h) FallBackFrom(h);
  UpdateCursor();
}

void WindowLayer::ShowOnTop(WindowHandle h) {
  Window* w = Find(h);
  if (w == nullptr) return;
  w->def.hidden = false;
  Raise(h);
  Restack();
  current_ = h;
  Remember(h);
  UpdateCursor();
}

void WindowLayer::Select(WindowHandle h) {
  if (Find(h) == nullptr) return;
  current_ = h;
  Remember(h);
  UpdateCursor();
}

void WindowLayer::Hide(WindowHandle h) {
  Window* w = Find(h);
  if (w == nullptr || w->def.hidden) return;
  w->def.hidden = true;
  Restack();
  if (current_ == h) FallBackFrom(h);
  UpdateCursor();
}

void WindowLayer::Raise(WindowHandle h) {
  zOrder_.erase(std::remove(zOrder_.begin(), zOrder_.end(), h), zOrder_.end());
  zOrder_.push_back(h);
}

void WindowLayer::Remember(WindowHandle h) {
  recency_.erase(std::remove(recency_.begin(), recency_.end(), h), recency_.end());
  recency_.push_back(h);
}

void WindowLayer::FallBackFrom(WindowHandle h) {
  for (auto it = recency_.rbegin(); it != recency_.rend(); ++it) {
    const Window* w = Find(*it);
    if (*it != h && w != nullptr && !w->def.hidden) {
      current_ = *it;
      Remember(*it);
      return;
    }
  }
  current_ = kFullScreen;
}

void WindowLayer::SetTitle(WindowHandle h, const char* title, platform::TitlePlace place) {
  Window* w = Find(h);
  if (w == nullptr) return;
  w->title = title != nullptr ? title : "";
  w->titlePlace = place;
  DrawFrame(h, *w);
}

void WindowLayer::SetFrame(WindowHandle h, const uint8_t chars[8], uint8_t fore, uint8_t back) {
  Window* w = Find(h);
  if (w == nullptr) return;
  std::memcpy(w->def.frame, chars, sizeof w->def.frame);
  w->def.frameFore = fore & 0x0F;
  w->def.frameBack = back & 0x0F;
  DrawFrame(h, *w);
}

void WindowLayer::DrawFrame(WindowHandle h, Window& w) {
  if (!w.def.framed) return;
  const int width = w.Width();
  const int height = w.Height();
  const uint8_t attribute = w.FrameAttribute();
  auto put = [&](int dx, int dy, FrameChar which) {
    Put(h, w, dx, dy, Cell{w.def.frame[which], attribute});
  };
  for (int dx = 1; dx < width - 1; ++dx) {
    put(dx, 0, kTop);
    if (height > 1) put(dx, height - 1, kBottom);
  }
  for (int dy = 1; dy < height - 1; ++dy) {
    put(0, dy, kLeft);
    if (width > 1) put(width - 1, dy, kRight);
  }
  put(0, 0, kTopLeft);
  if (width > 1) put(width - 1, 0, kTopRight);
  if (height > 1) {
    put(0, height - 1, kBottomLeft);
    if (width > 1) put(width - 1, height - 1, kBottomRight);
  }
  const int innerWidth = w.InnerWidth();
  const int length = std::min<int>(static_cast<int>(w.title.size()), innerWidth);
  if (length == 0) return;
  int start = 1;  // the column of the frame line right after the corner
  if (w.titlePlace == platform::TitlePlace::Centre) start = (innerWidth - length) / 2 + 1;
  if (w.titlePlace == platform::TitlePlace::Right) start = width - 1 - length;
  for (int i = 0; i < length; ++i) {
    Put(h, w, start + i, 0, Cell{static_cast<uint8_t>(w.title[i]), attribute});
  }
}

void WindowLayer::Move(WindowHandle h, uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2) {
  Window* w = Find(h);
  if (w == nullptr) return;
  WindowDef def = w->def;
  def.x1 = x1;
  def.y1 = y1;
  def.x2 = x2;
  def.y2 = y2;
  ClampDef(def);
  const int width = def.x2 - def.x1 + 1;
  const int height = def.y2 - def.y1 + 1;
  if (width != w->Width() || height != w->Height()) {
    // A new size keeps the text area's top left corner and what fits of it.
    const uint32_t cells = static_cast<uint32_t>(width * height);
    Reserve(cells, static_cast<uint32_t>(2 * w->cells.size()));
    Window resized;
    resized.def = def;
    resized.title = w->title;
    resized.titlePlace = w->titlePlace;
    try {
      resized.cells.assign(cells, Blank(w->TextAttribute()));
    } catch (const std::bad_alloc&) {
      fatal_(kOutOfMemory);
    }
    const int border = w->Border();
    const int columns = std::min(w->InnerWidth(), resized.InnerWidth());
    const int rows = std::min(w->InnerHeight(), resized.InnerHeight());
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < columns; ++c) {
        resized.cells[(r + border) * width + c + border] =
            w->cells[(r + border) * w->Width() + c + border];
      }
    }
    resized.column = std::min(w->column, resized.InnerWidth() + 1);
    resized.row = std::clamp(w->row, 1, std::max(1, resized.InnerHeight()));
    memoryInUse_ = memoryInUse_ - static_cast<uint32_t>(2 * w->cells.size()) + 2 * cells;
    *w = std::move(resized);
    // Off view while the frame is drawn; Restack puts every cell on the screen.
    const bool hidden = w->def.hidden;
    w->def.hidden = true;
    Restack();
    DrawFrame(h, *w);
    w->def.hidden = hidden;
  } else {
    w->def = def;
  }
  Restack(h);
  UpdateCursor();
}

bool WindowLayer::GetDef(WindowHandle h, WindowDef& def) const {
  const Window* w = Find(h);
  if (w == nullptr) return false;
  def = w->def;
  return true;
}

void WindowLayer::Recapture(WindowHandle h) {
  Window* w = Find(h);
  if (w == nullptr) return;
  for (int dy = 0; dy < w->Height(); ++dy) {
    for (int dx = 0; dx < w->Width(); ++dx) {
      const int x = w->def.x1 + dx;
      const int y = w->def.y1 + dy;
      if (onView_[y * kScreenColumns + x] == h) w->cells[dy * w->Width() + dx] = video_.At(x, y);
    }
  }
}

void WindowLayer::Restack(WindowHandle redraw) {
  std::array<WindowHandle, kScreenColumns * kScreenRows> next{};
  for (WindowHandle h : zOrder_) {
    const Window& w = windows_.at(h);
    if (w.def.hidden) continue;
    for (int y = w.def.y1; y <= w.def.y2; ++y) {
      for (int x = w.def.x1; x <= w.def.x2; ++x) next[y * kScreenColumns + x] = h;
    }
  }
  for (int y = 0; y < kScreenRows; ++y) {
    for (int x = 0; x < kScreenColumns; ++x) {
      const int i = y * kScreenColumns + x;
      if (next[i] == onView_[i] && (next[i] != redraw || redraw == 0)) continue;
      onView_[i] = next[i];
      const Window* w = Find(next[i]);
      if (w == nullptr) {
        video_.Set(x, y, Blank(kBlankAttribute));
      } else {
        video_.Set(x, y, w->cells[(y - w->def.y1) * w->Width() + (x - w->def.x1)]);
      }
    }
  }
}

void WindowLayer::Put(WindowHandle h, Window& w, int dx, int dy, Cell cell) {
  if (dx < 0 || dy < 0 || dx >= w.Width() || dy >= w.Height()) return;
  w.cells[dy * w.Width() + dx] = cell;
  const int x = w.def.x1 + dx;
  const int y = w.def.y1 + dy;
  if (onView_[y * kScreenColumns + x] == h) video_.Set(x, y, cell);
}

void WindowLayer::PutInner(WindowHandle h, Window& w, int column, int row, Cell cell) {
  if (column < 1 || row < 1 || column > w.InnerWidth() || row > w.InnerHeight()) return;
  Put(h, w, w.Border() + column - 1, w.Border() + row - 1, cell);
}

void WindowLayer::ScreenCleared() {
  Window& full = windows_.at(kFullScreen);
  std::fill(full.cells.begin(), full.cells.end(), Blank(kBlankAttribute));
  full.column = 1;
  full.row = 1;
  onView_.fill(0);
  video_.Clear();
  Restack();
  UpdateCursor();
}

void WindowLayer::UpdateCursor() {
  const Window* w = CurrentWindow();
  HardwareCursor cursor = video_.Cursor();
  const bool hasText = w != nullptr && w->InnerWidth() > 0 && w->InnerHeight() > 0;
  cursor.visible = hasText && !w->def.hidden && w->def.cursorShown;
  if (hasText) {
    const int column = std::min(w->column, w->InnerWidth());
    cursor.column = static_cast<uint8_t>(w->def.x1 + w->Border() + column - 1);
    cursor.row = static_cast<uint8_t>(w->def.y1 + w->Border() + w->row - 1);
  }
  video_.SetCursor(cursor);
}

}  // namespace hosted
