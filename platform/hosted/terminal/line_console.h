// The front end of the formatters, which are line programs: what they write
// into the full-screen window goes out as lines of text that stay where
// they were written, on the terminal or in the file standard output was
// redirected to. Nothing takes the screen over.
//
// To a terminal the stream goes as it comes: glyphs, CR LF at a line end,
// a backspace where the program steps back (the F of a track side becomes
// its V or B in place). To a file only finished text goes: each line as it
// stands when it ends, so the progress line reads VVVV...; a prompt goes
// out when the program waits for its answer.
//
// A window over the full-screen one, the critical-error box, is shown as
// the lines of its text when the program waits for a key in it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/hosted/terminal/display.h"

namespace hosted {

class LineConsole : public LineOutput {
 public:
  LineConsole(TerminalSink& out, bool terminal) : out_(out), terminal_(terminal) {}

  void Glyph(uint8_t c) override;
  void LineEnd() override;
  void Back() override;
  void EraseBack() override;
  void Flush(const WindowLayer& windows) override;
  // The program has ended: the unfinished last line goes out too.
  void Finish();

 private:
  void Send(const std::string& bytes);
  void SendPending();
  void NewLine();
  void ShowWindow(const WindowLayer& windows);

  TerminalSink& out_;
  bool terminal_;
  // The line being written: its glyphs, the column the next one goes to,
  // and how many of them went out already.
  std::vector<uint8_t> line_;
  size_t column_ = 0;
  size_t sent_ = 0;
  std::string shownWindow_;  // the text of the window shown last
};

}  // namespace hosted
