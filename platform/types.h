// Basic machine types shared by the platform interfaces.
#pragma once

#include <cstdint>

namespace platform {

// A real-mode address: physical address = segment * 16 + offset.
struct FarPtr {
  uint16_t segment = 0;
  uint16_t offset = 0;
};

inline constexpr uint32_t PhysicalAddress(FarPtr p) {
  return (static_cast<uint32_t>(p.segment) << 4) + p.offset;
}

inline constexpr bool operator==(FarPtr a, FarPtr b) {
  return a.segment == b.segment && a.offset == b.offset;
}

}  // namespace platform
