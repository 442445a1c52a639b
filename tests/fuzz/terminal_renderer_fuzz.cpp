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
#include "support/terminal_screen.h"

namespace {

using hosted::kScreenColumns;
using hosted::kScreenRows;

constexpr size_t kFrameBytes = kScreenColumns * kScreenRows * 2;

void Fill(hosted::VideoMemory& video, const uint8_t* cells, size_t size) {
  for (int i = 0; i < kScreenColumns * kScreenRows; ++i) {
    const size_t at = static_cast<size_t>(i) * 2;
    const platform::Cell cell{at < size ? cells[at] : uint8_t{0x20},
                              at + 1 < size ? cells[at + 1] : uint8_t{0x07}};
    video.Set(i % kScreenColumns, i / kScreenColumns, cell);
  }
}

void ExpectShown(const test_support::TerminalScreen& terminal, const hosted::VideoMemory& video) {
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
    const test_support::TerminalScreen::Cell& shown =
        terminal.At(i % kScreenColumns, i / kScreenColumns);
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
  test_support::TerminalScreen terminal(true);
  auto follow = [&terminal](const std::string& out) {
    terminal.Feed(out);
    if (!terminal.Error().empty()) fuzz::Finding(terminal.Error());
  };
  Fill(video, data, size);
  if (size >= kFrameBytes + 3) {
    const uint8_t* c = data + kFrameBytes;
    video.SetCursor({static_cast<uint8_t>(c[0] % kScreenColumns),
                     static_cast<uint8_t>(c[1] % kScreenRows), (c[2] & 1) != 0});
  }
  follow(renderer.Render(video));
  ExpectShown(terminal, video);
  // A second frame over the first: only what changed goes out.
  if (size > kFrameBytes + 3) {
    const uint8_t* second = data + kFrameBytes + 3;
    const size_t rest = size - kFrameBytes - 3;
    for (size_t i = 0; i + 1 < rest && i / 2 < kScreenColumns * kScreenRows; i += 2) {
      const int cell = static_cast<int>(i / 2);
      video.Set(cell % kScreenColumns, cell / kScreenColumns, {second[i], second[i + 1]});
    }
    follow(renderer.Render(video));
    ExpectShown(terminal, video);
  }
  return 0;
}
