#include "platform/hosted/terminal/line_console.h"

#include "platform/hosted/terminal/cp437.h"
#include "platform/hosted/terminal/window_layer.h"

namespace hosted {

namespace {

std::string Glyphs(const std::vector<uint8_t>& bytes, size_t from, size_t to) {
  std::string text;
  for (size_t i = from; i < to && i < bytes.size(); ++i) CodePage437::AppendUtf8(bytes[i], text);
  return text;
}

}  // namespace

void LineConsole::Send(const std::string& bytes) {
  if (!bytes.empty()) out_.Write(bytes);
}

void LineConsole::SendPending() {
  if (sent_ < line_.size()) Send(Glyphs(line_, sent_, line_.size()));
  sent_ = line_.size();
}

void LineConsole::NewLine() {
  Send(terminal_ ? "\r\n" : "\n");
  line_.clear();
  column_ = 0;
  sent_ = 0;
}

void LineConsole::Glyph(uint8_t c) {
  if (column_ < sent_) {
    // Over text that went out already: step back to it there.
    Send(std::string(sent_ - column_, '\b'));
    sent_ = column_;
  }
  if (column_ < line_.size()) {
    line_[column_] = c;
  } else {
    line_.push_back(c);
  }
  ++column_;
  if (terminal_) SendPending();
}

void LineConsole::LineEnd() {
  SendPending();
  NewLine();
}

void LineConsole::Back() {
  if (column_ == 0) return;
  --column_;
  if (terminal_) {
    Send("\b");
    sent_ = column_;
  }
}

void LineConsole::EraseBack() {
  if (column_ == 0) return;
  --column_;
  if (column_ < sent_) {
    Send(terminal_ ? "\b \b" : "\b");
    sent_ = column_;
  }
  line_.resize(column_);
}

void LineConsole::ShowWindow(const WindowLayer& windows) {
  platform::WindowDef def;
  if (!windows.GetDef(windows.Current(), def)) return;
  const int width = def.x2 - def.x1 + 1 - (def.framed ? 2 : 0);
  const int height = def.y2 - def.y1 + 1 - (def.framed ? 2 : 0);
  std::string text;
  for (int row = 1; row <= height; ++row) {
    std::vector<platform::Cell> cells(static_cast<size_t>(std::max(width, 0)));
    windows.ReadCells(static_cast<uint8_t>(row), 1, cells.data(),
                      static_cast<uint8_t>(cells.size()));
    std::vector<uint8_t> glyphs;
    for (const platform::Cell& cell : cells) glyphs.push_back(cell.character);
    size_t first = 0;
    size_t last = glyphs.size();
    while (first < last && (glyphs[first] == ' ' || glyphs[first] == 0)) ++first;
    while (last > first && (glyphs[last - 1] == ' ' || glyphs[last - 1] == 0)) --last;
    if (first < last) text += Glyphs(glyphs, first, last) + (terminal_ ? "\r\n" : "\n");
  }
  if (text.empty() || text == shownWindow_) return;
  shownWindow_ = text;
  // The box stands on lines of its own; the program's line goes on after it.
  if (!line_.empty()) {
    SendPending();
    NewLine();
  }
  Send(text);
}

void LineConsole::Flush(const WindowLayer& windows) {
  SendPending();
  if (windows.Current() == windows.FullScreen()) {
    shownWindow_.clear();
  } else {
    ShowWindow(windows);
  }
}

void LineConsole::Finish() {
  SendPending();
  if (!line_.empty()) NewLine();
}

}  // namespace hosted
