#include "platform/hosted/pc/speaker.h"

#include "platform/hosted/pc/board.h"

namespace hosted {

Speaker::Speaker(Board& board) : board_(board) {
  PortBus& bus = board.Ports();
  bus.MapWrite(0x43, [this](uint8_t v) { WriteMode(v); });
  bus.MapWrite(0x42, [this](uint8_t v) { WriteCounter(v); });
  bus.MapWrite(0x61, [this](uint8_t v) { WritePortB(v); });
  bus.MapRead(0x61, [this] { return portB_; });
}

void Speaker::WriteMode(uint8_t value) {
  // Only channel 2 (bits 7-6 = 10) with low-then-high access matters here.
  if ((value & 0xC0) == 0x80) lowByteNext_ = true;
}

void Speaker::WriteCounter(uint8_t value) {
  if (lowByteNext_) {
    divisor_ = static_cast<uint16_t>((divisor_ & 0xFF00) | value);
  } else {
    divisor_ = static_cast<uint16_t>((divisor_ & 0x00FF) | (value << 8));
    if (sounding_) {  // a new divisor while sounding starts a new tone
      Stop();
      Start();
    }
  }
  lowByteNext_ = !lowByteNext_;
}

void Speaker::WritePortB(uint8_t value) {
  portB_ = value;
  const bool on = (value & 3) == 3;
  if (on && !sounding_) Start();
  if (!on && sounding_) Stop();
}

void Speaker::Start() {
  sounding_ = true;
  const uint32_t d = divisor_ == 0 ? 65536u : divisor_;
  current_ = Tone{static_cast<uint32_t>((kPitHz + d / 2) / d), board_.Time().Now(), 0};
}

void Speaker::Stop() {
  sounding_ = false;
  current_.duration = board_.Time().Now() - current_.start;
  tones_.push_back(current_);
}

}  // namespace hosted
