// A terminal in memory that follows what a program writes to it: 80 x 25
// cells of UTF-8 glyphs with the colour sequence each was written in, and
// the cursor. Strict, it takes only the sequences the terminal renderer
// sends (cursor position, colours, cursor shown or hidden) and printable
// characters, and records the first thing it met that is not one of them;
// lenient, it also passes over the sequences a terminal session sends when
// it begins and ends (alternate screen, wrap, the kitty keyboard protocol,
// its queries).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

class TerminalScreen {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  struct Cell {
    std::string glyph = " ";
    std::string colours;
  };

  explicit TerminalScreen(bool strict) : strict_(strict) {}

  // Follows more output; an incomplete sequence or character at the end
  // waits for the next bytes.
  void Feed(const std::string& bytes) {
    pending_ += bytes;
    size_t i = 0;
    while (i < pending_.size()) {
      const size_t used = Next(i);
      if (used == 0) break;  // incomplete
      i += used;
    }
    pending_.erase(0, i);
  }

  // What the terminal shows in a row, glyphs only.
  std::string Row(int row) const {
    std::string text;
    for (int c = 0; c < kColumns; ++c) text += cells_[row * kColumns + c].glyph;
    return text;
  }
  std::string Text() const {
    std::string text;
    for (int r = 0; r < kRows; ++r) text += Row(r) + "\n";
    return text;
  }
  const Cell& At(int column, int row) const { return cells_[row * kColumns + column]; }
  // The first thing a strict screen met that the renderer never sends.
  const std::string& Error() const { return error_; }

 private:
  void Fault(const std::string& what) {
    if (error_.empty()) error_ = what;
  }

  // Takes the sequence or character at i; its length, 0 when incomplete.
  size_t Next(size_t i) {
    const auto b = static_cast<uint8_t>(pending_[i]);
    if (b == 0x1B) return Escape(i);
    const size_t length = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
    if (length == 0) {
      Fault("a broken UTF-8 character");
      return 1;
    }
    if (i + length > pending_.size()) return 0;
    char32_t code = length == 1 ? b : b & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<uint8_t>(pending_[i + k]);
      if ((next & 0xC0) != 0x80) Fault("a broken UTF-8 character");
      code = code << 6 | (next & 0x3F);
    }
    if (code < 0x20 || code == 0x7F || (code >= 0x80 && code <= 0x9F)) {
      Fault("a control character: " + std::to_string(code));
    } else if (column_ >= kColumns || row_ >= kRows) {
      Fault("a glyph past the screen");
    } else {
      cells_[row_ * kColumns + column_] = {pending_.substr(i, length), colours_};
      ++column_;
    }
    return length;
  }

  size_t Escape(size_t at) {
    if (at + 1 >= pending_.size()) return 0;
    const char kind = pending_[at + 1];
    if (kind == '%' && !strict_) return at + 2 < pending_.size() ? 3 : 0;  // ESC % G
    if (kind != '[') {
      Fault("an escape that is no CSI");
      return 2;
    }
    size_t end = at + 2;
    while (end < pending_.size() && pending_[end] >= 0x20 && pending_[end] < 0x40) ++end;
    if (end >= pending_.size()) return 0;
    const std::string params = pending_.substr(at + 2, end - at - 2);
    const char final = pending_[end];
    const std::string whole = pending_.substr(at, end + 1 - at);
    if (final == 'H') {
      const size_t semicolon = params.find(';');
      if (semicolon == std::string::npos) {
        Fault("a cursor move without a column");
      } else {
        row_ = std::stoi("0" + params.substr(0, semicolon)) - 1;
        column_ = std::stoi("0" + params.substr(semicolon + 1)) - 1;
        if (row_ < 0 || row_ >= kRows || column_ < 0 || column_ >= kColumns) {
          Fault("a cursor move off the screen");
        }
      }
    } else if (final == 'm') {
      colours_ = whole;
    } else if ((final == 'h' || final == 'l') && params == "?25") {
      // the cursor shown or hidden
    } else if (!strict_ &&
               (final == 'h' || final == 'l' || final == 'u' || final == 'c' || final == 'J')) {
      if (params == "?1049" || final == 'J') cells_.assign(cells_.size(), Cell{});
    } else {
      Fault("a sequence the renderer does not send: " + whole.substr(1));
    }
    return end + 1 - at;
  }

  bool strict_;
  std::string pending_;
  std::vector<Cell> cells_ = std::vector<Cell>(kColumns * kRows);
  int column_ = 0;
  int row_ = 0;
  std::string colours_;
  std::string error_;
};

}  // namespace test_support
