// Timer channel 2 and port 61h: the PC speaker. Tones are recorded with
// their frequency and their length on the virtual clock.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/hosted/pc/clock.h"

namespace hosted {

class Board;

struct Tone {
  uint32_t frequencyHz;
  Nanos start;
  Nanos duration;
};

class Speaker {
 public:
  explicit Speaker(Board& board);

  const std::vector<Tone>& Tones() const { return tones_; }
  bool Sounding() const { return sounding_; }

 private:
  void WriteMode(uint8_t value);
  void WriteCounter(uint8_t value);
  void WritePortB(uint8_t value);
  void Start();
  void Stop();

  Board& board_;
  uint16_t divisor_ = 0;
  bool lowByteNext_ = true;
  uint8_t portB_ = 0;
  bool sounding_ = false;
  Tone current_{};
  std::vector<Tone> tones_;
};

}  // namespace hosted
