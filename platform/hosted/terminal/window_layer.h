// The text window layer over the video memory.
//
// Every window keeps its own content, frame and title included, in host
// memory. The screen is composed from the visible windows in their order
// from bottom to top: a cell shows the topmost visible window that covers
// it, or a blank where none does. So closing, hiding, raising or moving a
// window shows again whatever it covered, however many windows overlap.
//
// Writing into a window changes its content and, where the window is the
// one on view, the video memory; nothing else touches the screen. A BIOS
// scroll changes the video memory alone, and `Recapture` takes the result
// back into the window.
//
// The cursor of a window may stand one column past its right edge after the
// last column was written: the next glyph then goes to the next line (wrap
// on) or is dropped (wrap off). Line ends and wraps below the last row
// scroll the window's text area up.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/hosted/terminal/video_memory.h"
#include "platform/windows.h"

namespace hosted {

class WindowLayer {
 public:
  // Called with the run time's message when the memory for a window runs out;
  // does not return.
  using FatalStop = std::function<void(const char*)>;
  static constexpr const char* kOutOfMemory = "Storage, Fatal error : Heap overflow";

  // The full-screen window takes the present screen and hardware cursor and
  // becomes the current window. `memoryBytes` is what the content of all
  // open windows may take, two bytes a cell.
  WindowLayer(VideoMemory& video, uint32_t memoryBytes, FatalStop fatal);

  platform::WindowHandle Open(const platform::WindowDef& def);
  void Close(platform::WindowHandle h);
  void ShowOnTop(platform::WindowHandle h);
  void Select(platform::WindowHandle h);
  void Hide(platform::WindowHandle h);
  void SetTitle(platform::WindowHandle h, const char* title, platform::TitlePlace place);
  void SetFrame(platform::WindowHandle h, const uint8_t chars[8], uint8_t fore, uint8_t back);
  void Move(platform::WindowHandle h, uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2);
  bool GetDef(platform::WindowHandle h, platform::WindowDef& def) const;
  void Recapture(platform::WindowHandle h);
  platform::WindowHandle FullScreen() const { return kFullScreen; }
  platform::WindowHandle Current() const { return current_; }

  // On the current window; positions count from 1 inside the frame.
  void GotoXY(uint8_t column, uint8_t row);
  uint8_t CursorColumn() const;
  uint8_t CursorRow() const;
  void SetTextColour(uint8_t fore);
  void SetBackColour(uint8_t back);
  void Clear();
  void ClearToLineEnd();
  void SetCursorVisible(bool shown);
  void ReadCells(uint8_t row, uint8_t column, platform::Cell* cells, uint8_t count) const;
  void WriteCells(uint8_t row, uint8_t column, const platform::Cell* cells, uint8_t count);
  // Console output: one glyph at the cursor in the text colours; a line end.
  void PutGlyph(uint8_t c);
  void LineEnd();
  // Takes the glyph before the cursor back (line input): blank it and stand
  // there; at the start of a line of a wrapping window, the previous line's end.
  void EraseBack();

  // The screen was blanked under the windows (a video mode set): the
  // full-screen window takes the blank screen and the windows are drawn
  // again over it.
  void ScreenCleared();

  bool IsOpen(platform::WindowHandle h) const { return windows_.count(h) != 0; }
  size_t OpenCount() const { return windows_.size(); }
  uint32_t MemoryInUse() const { return memoryInUse_; }

 private:
  static constexpr platform::WindowHandle kFullScreen = 1;

  struct Window {
    platform::WindowDef def;
    std::vector<platform::Cell> cells;  // Width() x Height(), frame included
    std::string title;
    platform::TitlePlace titlePlace = platform::TitlePlace::Left;
    int column = 1;  // the cursor inside the frame; may be InnerWidth() + 1
    int row = 1;

    int Width() const { return def.x2 - def.x1 + 1; }
    int Height() const { return def.y2 - def.y1 + 1; }
    int Border() const { return def.framed ? 1 : 0; }
    int InnerWidth() const;
    int InnerHeight() const;
    uint8_t TextAttribute() const { return static_cast<uint8_t>(def.textBack << 4 | def.textFore); }
    uint8_t FrameAttribute() const {
      return static_cast<uint8_t>(def.frameBack << 4 | def.frameFore);
    }
  };

  Window* Find(platform::WindowHandle h);
  const Window* Find(platform::WindowHandle h) const;
  Window* CurrentWindow() { return Find(current_); }
  const Window* CurrentWindow() const { return Find(current_); }

  // Takes memory for `cells` cells on top of what is in use now less
  // `released`; a fatal stop when it is not there.
  void Reserve(uint32_t cells, uint32_t released);
  static void ClampDef(platform::WindowDef& def);
  static platform::Cell Blank(uint8_t attribute) { return platform::Cell{' ', attribute}; }

  // One cell of a window by its offset from the window's corner, frame
  // included: into the content and, where the window is on view, the screen.
  void Put(platform::WindowHandle h, Window& w, int dx, int dy, platform::Cell cell);
  void PutInner(platform::WindowHandle h, Window& w, int column, int row, platform::Cell cell);
  void DrawFrame(platform::WindowHandle h, Window& w);
  void ScrollTextUp(platform::WindowHandle h, Window& w);
  void NextLine(platform::WindowHandle h, Window& w);

  // Works out again which window is on view in every cell and redraws the
  // cells whose window changed, and those of `redraw` (a window that moved).
  void Restack(platform::WindowHandle redraw = 0);
  void Raise(platform::WindowHandle h);
  void Remember(platform::WindowHandle h);
  // The current window leaves view: the window current before it that is
  // still on view takes over, else the full-screen window.
  void FallBackFrom(platform::WindowHandle h);
  void UpdateCursor();

  VideoMemory& video_;
  uint32_t memoryBytes_;
  uint32_t memoryInUse_ = 0;
  FatalStop fatal_;
  std::map<platform::WindowHandle, Window> windows_;
  std::vector<platform::WindowHandle> zOrder_;   // bottom first
  std::vector<platform::WindowHandle> recency_;  // most recently current last
  std::array<platform::WindowHandle, kScreenColumns * kScreenRows> onView_{};
  platform::WindowHandle current_ = kFullScreen;
  platform::WindowHandle nextHandle_ = kFullScreen + 1;
};

}  // namespace hosted
