// Arbitrary screen cells through the terminal renderer: 80 x 25 cells of
// character and attribute and the cursor, then the cells of a second frame
// drawn over the first. Whatever the cells, the output holds no control
// sequence that came from a cell: every escape sequence is one of the
// renderer's own (cursor position, colours, cursor shown or hidden), every
// other byte is part of a printable UTF-8 character, never a C0 or C1
// control or DEL. And a terminal that follows the output shows each frame:
// every cell its code page 437 glyph in its colours.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/hosted/terminal/cp437.h"
#include "platform/hosted/terminal/terminal_renderer.h"
#include "platform/hosted/terminal/video_memory.h"

namespace {

using hosted::kScreenColumns;
using hosted::kScreenRows;

constexpr size_t kFrameBytes = kScreenColumns * kScreenRows * 2;

// What a terminal shows: the glyph and the colour sequence in force when it
// was written, cell by cell.
struct Terminal {
  struct Cell {
    std::string glyph;
    std::string colours;
  };
  std::vector<Cell> cells = std::vector<Cell>(kScreenColumns * kScreenRows);
  int column = 0;
  int row = 0;
  std::string colours;

  // Follows the output; a finding for anything that is not the renderer's.
  void Follow(const std::string& out) {
    size_t i = 0;
    while (i < out.size()) {
      const auto b = static_cast<uint8_t>(out[i]);
      if (b == 0x1B) {
        i = Sequence(out, i);
        continue;
      }
      const size_t length = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
      if (length == 0 || i + length > out.size()) fuzz::Finding("a broken UTF-8 character");
      char32_t code = length == 1 ? b : b & (0x7F >> length);
      for (size_t k = 1; k < length; ++k) {
        const auto next = static_cast<uint8_t>(out[i + k]);
        if ((next & 0xC0) != 0x80) fuzz::Finding("a broken UTF-8 character");
        code = code << 6 | (next & 0x3F);
      }
      if (code < 0x20 || code == 0x7F || (code >= 0x80 && code <= 0x9F)) {
        fuzz::Finding("a control character in the output: " + std::to_string(code));
      }
      if (column >= kScreenColumns || row >= kScreenRows) fuzz::Finding("a glyph past the screen");
      cells[row * kScreenColumns + column] = {out.substr(i, length), colours};
      ++column;
      i += length;
    }
  }

  // The renderer's sequences: CSI row;col H, CSI 0;fg;bg m, CSI ?25h/l.
  size_t Sequence(const std::string& out, size_t at) {
    fuzz::Expect(at + 2 < out.size() && out[at + 1] == '[', "an escape that is no CSI");
    size_t end = at + 2;
    while (end < out.size() &&
           ((out[end] >= '0' && out[end] <= '9') || out[end] == ';' || out[end] == '?')) {
      ++end;
    }
    fuzz::Expect(end < out.size(), "an unfinished sequence");
    const std::string params = out.substr(at + 2, end - at - 2);
    const char final = out[end];
    if (final == 'H') {
      const size_t semicolon = params.find(';');
      fuzz::Expect(semicolon != std::string::npos, "a cursor move without a column");
      row = std::stoi(params.substr(0, semicolon)) - 1;
      column = std::stoi(params.substr(semicolon + 1)) - 1;
      fuzz::Expect(row >= 0 && row < kScreenRows && column >= 0 && column < kScreenColumns,
                   "a cursor move off the screen");
    } else if (final == 'm') {
      colours = out.substr(at, end + 1 - at);
    } else {
      fuzz::Expect((final == 'h' || final == 'l') && params == "?25",
                   "a sequence that is not the renderer's: " + out.substr(at, end + 1 - at));
    }
    return end + 1;
  }
};

void Fill(hosted::VideoMemory& video, const uint8_t* cells, size_t size) {
  for (int i = 0; i < kScreenColumns * kScreenRows; ++i) {
    const size_t at = static_cast<size_t>(i) * 2;
    const platform::Cell cell{at < size ? cells[at] : uint8_t{0x20},
                              at + 1 < size ? cells[at + 1] : uint8_t{0x07}};
    video.Set(i % kScreenColumns, i / kScreenColumns, cell);
  }
}

void ExpectShown(const Terminal& terminal, const hosted::VideoMemory& video) {
  static const std::vector<std::string> colours = [] {
    std::vector<std::string> all;
    for (int a = 0; a < 256; ++a) {
      all.push_back(hosted::TerminalRenderer::ColourSequence(static_cast<uint8_t>(a)));
    }
    return all;
  }();
  for (int i = 0; i < kScreenColumns * kScreenRows; ++i) {
    const platform::Cell cell = video.At(i % kScreenColumns, i / kScreenColumns);
    std::string glyph;
    hosted::CodePage437::AppendUtf8(cell.character, glyph);
    const Terminal::Cell& shown = terminal.cells[static_cast<size_t>(i)];
    if (shown.glyph != glyph) fuzz::Finding("cell " + std::to_string(i) + " shows another glyph");
    if (shown.colours != colours[cell.attribute]) {
      fuzz::Finding("cell " + std::to_string(i) + " shows other colours");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 3 * kFrameBytes) return 0;
  hosted::VideoMemory video(3);
  hosted::TerminalRenderer renderer;
  Terminal terminal;
  Fill(video, data, size);
  if (size >= kFrameBytes + 3) {
    const uint8_t* c = data + kFrameBytes;
    video.SetCursor({static_cast<uint8_t>(c[0] % kScreenColumns),
                     static_cast<uint8_t>(c[1] % kScreenRows), (c[2] & 1) != 0});
  }
  terminal.Follow(renderer.Render(video));
  ExpectShown(terminal, video);
  // A second frame over the first: only what changed goes out.
  if (size > kFrameBytes + 3) {
    const uint8_t* second = data + kFrameBytes + 3;
    const size_t rest = size - kFrameBytes - 3;
    for (size_t i = 0; i + 1 < rest && i / 2 < kScreenColumns * kScreenRows; i += 2) {
      const int cell = static_cast<int>(i / 2);
      video.Set(cell % kScreenColumns, cell / kScreenColumns, {second[i], second[i + 1]});
    }
    terminal.Follow(renderer.Render(video));
    ExpectShown(terminal, video);
  }
  return 0;
}
