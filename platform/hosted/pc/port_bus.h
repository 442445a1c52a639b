// The I/O port bus: devices register one handler per port and direction.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>

namespace hosted {

class PortBus {
 public:
  using Reader = std::function<uint8_t()>;
  using Writer = std::function<void(uint8_t)>;

  void MapRead(uint16_t port, Reader reader) { readers_[port] = std::move(reader); }
  void MapWrite(uint16_t port, Writer writer) { writers_[port] = std::move(writer); }

  // An unmapped port reads as FFh (nothing drives the bus) and ignores writes.
  uint8_t In(uint16_t port) const {
    auto it = readers_.find(port);
    return it == readers_.end() ? 0xFF : it->second();
  }
  void Out(uint16_t port, uint8_t value) const {
    auto it = writers_.find(port);
    if (it != writers_.end()) it->second(value);
  }

 private:
  std::unordered_map<uint16_t, Reader> readers_;
  std::unordered_map<uint16_t, Writer> writers_;
};

}  // namespace hosted
