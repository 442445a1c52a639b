// The keyboard as DOS delivers it: one byte per character, 0 and a scan code
// for an extended key; the BIOS shift flags at 0040:0017.
//
// Keys come from the terminal front end or from a test. When the program
// waits for a key and none is queued, the keyboard asks its source to wait
// for input: the terminal blocks on the real keyboard, a test's harness
// takes control until more keys are typed.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>

namespace hosted {

class Board;
class Keyboard;

class KeySource {
 public:
  virtual ~KeySource() = default;
  // Called on the program's thread when the program waits for a key and
  // none is queued. Returns when input may have arrived.
  virtual void WaitForInput(Keyboard& keyboard) = 0;
  // A single look at the keyboard with none queued (Esc between two track
  // sides): what was typed meanwhile comes in, without waiting.
  virtual void Poll(Keyboard& /*keyboard*/) {}
};

class Keyboard {
 public:
  explicit Keyboard(Board& board);

  // Input (from any thread).
  void PushChar(uint8_t c);
  void PushExtended(uint8_t scanCode);
  // The shift flags (bit 0 right Shift, 1 left Shift, 2 Ctrl, 3 Alt) change
  // at this point of the input.
  void PushShiftFlags(uint8_t flags);

  void SetSource(KeySource* source) { source_ = source; }

  // DOS 0Bh, 08h and INT 16h function 2, as the platform calls them.
  bool KeyAvailable();
  uint8_t ReadKey();
  uint8_t ShiftFlags();
  // Was the byte read last the 0 that starts an extended key? Its second
  // byte is a scan code, never a character.
  bool AfterExtendedPrefix() const { return afterPrefix_; }

 private:
  struct Entry {
    bool isShift;
    uint8_t value;
  };
  // Applies shift changes at the head of the queue; true when a key byte
  // is at the head afterwards.
  bool ApplyShiftsAndPeek();
  void Wait();
  void Poll();

  Board& board_;
  KeySource* source_ = nullptr;
  mutable std::mutex mutex_;
  std::deque<Entry> queue_;
  uint64_t activityAtEmptyPoll_ = UINT64_MAX;
  bool afterPrefix_ = false;
};

}  // namespace hosted
