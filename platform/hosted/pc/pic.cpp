#include "platform/hosted/pc/pic.h"

#include "platform/hosted/pc/port_bus.h"

namespace hosted {

void Pic::Attach(PortBus& bus) {
  bus.MapWrite(0x20, [this](uint8_t v) { WriteCommand(v); });
  bus.MapRead(0x20, [this] { return irr_; });
  bus.MapWrite(0x21, [this](uint8_t v) { imr_ = v; });
  bus.MapRead(0x21, [this] { return imr_; });
}

void Pic::SetLine(uint8_t irq, bool high) {
  const uint8_t bit = static_cast<uint8_t>(1u << irq);
  const bool wasHigh = (lines_ & bit) != 0;
  if (high) {
    lines_ |= bit;
    if (!wasHigh) irr_ |= bit;
  } else {
    lines_ &= static_cast<uint8_t>(~bit);
  }
}

std::optional<uint8_t> Pic::Acknowledge() {
  for (uint8_t irq = 0; irq < 8; ++irq) {
    const uint8_t bit = static_cast<uint8_t>(1u << irq);
    // A request at or below an interrupt in service waits for its EOI.
    if (isr_ & bit) return std::nullopt;
    if ((irr_ & bit) && !(imr_ & bit)) {
      irr_ &= static_cast<uint8_t>(~bit);
      isr_ |= bit;
      return static_cast<uint8_t>(kVectorBase + irq);
    }
  }
  return std::nullopt;
}

void Pic::WriteCommand(uint8_t value) {
  if (value == 0x20) {  // non-specific EOI: the highest priority in service
    for (uint8_t irq = 0; irq < 8; ++irq) {
      const uint8_t bit = static_cast<uint8_t>(1u << irq);
      if (isr_ & bit) {
        isr_ &= static_cast<uint8_t>(~bit);
        return;
      }
    }
    ++spuriousEois_;
  } else if ((value & 0xF8) == 0x60) {  // specific EOI
    isr_ &= static_cast<uint8_t>(~(1u << (value & 7)));
  }
}

}  // namespace hosted
