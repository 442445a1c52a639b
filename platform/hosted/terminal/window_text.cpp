// The text of the current window: the cursor, colours, console glyphs and
// line ends, clearing, and rows of cells.
#include <algorithm>

#include "platform/hosted/terminal/window_layer.h"

namespace hosted {

using platform::Cell;
using platform::WindowHandle;

void WindowLayer::ScrollTextUp(WindowHandle h, Window& w) {
  const int border = w.Border();
  for (int row = 1; row <= w.InnerHeight(); ++row) {
    for (int column = 1; column <= w.InnerWidth(); ++column) {
      const Cell cell = row < w.InnerHeight()
                            ? w.cells[(row + border) * w.Width() + column - 1 + border]
                            : Blank(w.TextAttribute());
      PutInner(h, w, column, row, cell);
    }
  }
}

void WindowLayer::NextLine(WindowHandle h, Window& w) {
  if (w.row < w.InnerHeight()) {
    ++w.row;
  } else {
    ScrollTextUp(h, w);
  }
}

void WindowLayer::GotoXY(uint8_t column, uint8_t row) {
  Window* w = CurrentWindow();
  w->column = std::clamp<int>(column, 1, std::max(1, w->InnerWidth()));
  w->row = std::clamp<int>(row, 1, std::max(1, w->InnerHeight()));
  UpdateCursor();
}

uint8_t WindowLayer::CursorColumn() const {
  const Window* w = CurrentWindow();
  return static_cast<uint8_t>(std::clamp(w->column, 1, std::max(1, w->InnerWidth())));
}

uint8_t WindowLayer::CursorRow() const {
  return static_cast<uint8_t>(CurrentWindow()->row);
}

void WindowLayer::SetTextColour(uint8_t fore) {
  CurrentWindow()->def.textFore = fore & 0x0F;
}
void WindowLayer::SetBackColour(uint8_t back) {
  CurrentWindow()->def.textBack = back & 0x0F;
}

void WindowLayer::Clear() {
  Window& w = *CurrentWindow();
  for (int row = 1; row <= w.InnerHeight(); ++row) {
    for (int column = 1; column <= w.InnerWidth(); ++column) {
      PutInner(current_, w, column, row, Blank(w.TextAttribute()));
    }
  }
  w.column = 1;
  w.row = 1;
  UpdateCursor();
}

void WindowLayer::ClearToLineEnd() {
  Window& w = *CurrentWindow();
  for (int column = w.column; column <= w.InnerWidth(); ++column) {
    PutInner(current_, w, column, w.row, Blank(w.TextAttribute()));
  }
}

void WindowLayer::SetCursorVisible(bool shown) {
  CurrentWindow()->def.cursorShown = shown;
  UpdateCursor();
}

void WindowLayer::ReadCells(uint8_t row, uint8_t column, Cell* cells, uint8_t count) const {
  const Window& w = *CurrentWindow();
  if (w.InnerWidth() == 0 || w.InnerHeight() == 0) return;
  const int r = std::clamp<int>(row, 1, w.InnerHeight());
  const int c = std::clamp<int>(column, 1, w.InnerWidth());
  const int n = std::min<int>(count, w.InnerWidth() - c + 1);
  for (int i = 0; i < n; ++i) {
    cells[i] = w.cells[(r - 1 + w.Border()) * w.Width() + c - 1 + i + w.Border()];
  }
}

void WindowLayer::WriteCells(uint8_t row, uint8_t column, const Cell* cells, uint8_t count) {
  Window& w = *CurrentWindow();
  if (w.InnerWidth() == 0 || w.InnerHeight() == 0) return;
  const int r = std::clamp<int>(row, 1, w.InnerHeight());
  const int c = std::clamp<int>(column, 1, w.InnerWidth());
  const int n = std::min<int>(count, w.InnerWidth() - c + 1);
  for (int i = 0; i < n; ++i) PutInner(current_, w, c + i, r, cells[i]);
}

void WindowLayer::PutGlyph(uint8_t c) {
  Window& w = *CurrentWindow();
  if (w.InnerWidth() == 0 || w.InnerHeight() == 0) return;
  if (w.column > w.InnerWidth()) {
    if (!w.def.wrap) return;  // beyond the right edge: dropped
    w.column = 1;
    NextLine(current_, w);
  }
  PutInner(current_, w, w.column, w.row, Cell{c, w.TextAttribute()});
  ++w.column;
  UpdateCursor();
}

void WindowLayer::LineEnd() {
  Window& w = *CurrentWindow();
  if (w.InnerHeight() == 0) return;
  w.column = 1;
  NextLine(current_, w);
  UpdateCursor();
}

void WindowLayer::EraseBack() {
  Window& w = *CurrentWindow();
  if (w.column > 1) {
    w.column = std::min(w.column, w.InnerWidth() + 1) - 1;
  } else if (w.row > 1 && w.def.wrap) {
    --w.row;
    w.column = w.InnerWidth();
  } else {
    return;
  }
  PutInner(current_, w, w.column, w.row, Blank(w.TextAttribute()));
  UpdateCursor();
}

}  // namespace hosted
