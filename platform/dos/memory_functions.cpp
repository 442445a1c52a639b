// What the compiler calls without being asked: the memory functions, and the
// C++ run-time hooks of a program that never throws, never deletes and ends
// through DOS. There is no C library behind them.
#include <cstddef>
#include <cstdint>

#include "platform/runtime.h"

extern "C" {

void* memcpy(void* to, const void* from, size_t count) {
  void* d = to;
  __asm__ volatile("addr32 rep movsb" : "+D"(d), "+S"(from), "+c"(count) : : "memory");
  return to;
}

void* memmove(void* to, const void* from, size_t count) {
  const auto* f = static_cast<const uint8_t*>(from);
  auto* t = static_cast<uint8_t*>(to);
  if (t <= f || t >= f + count) return memcpy(to, from, count);
  // Overlapping with the target above: from the end down.
  const uint8_t* fromEnd = f + count - 1;
  uint8_t* toEnd = t + count - 1;
  __asm__ volatile("std\n\taddr32 rep movsb\n\tcld"
                   : "+D"(toEnd), "+S"(fromEnd), "+c"(count)
                   :
                   : "memory");
  return to;
}

void* memset(void* to, int value, size_t count) {
  void* d = to;
  __asm__ volatile("addr32 rep stosb" : "+D"(d), "+c"(count) : "a"(value) : "memory");
  return to;
}

int memcmp(const void* a, const void* b, size_t count) {
  const auto* x = static_cast<const uint8_t*>(a);
  const auto* y = static_cast<const uint8_t*>(b);
  for (size_t i = 0; i < count; ++i) {
    if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
  }
  return 0;
}

// Static objects are never destroyed: the program ends through DOS.
void* __dso_handle = nullptr;
int __cxa_atexit(void (*)(void*), void*, void*) {
  return 0;
}

void __cxa_pure_virtual() {
  platform::FatalStop("Fatal error: pure virtual call");
}

}  // extern "C"

// Deleting destructors name these; nothing of the program deletes.
void operator delete(void*) noexcept {
  platform::FatalStop("Storage, Fatal error : Invalid dispose");
}
void operator delete(void*, size_t) noexcept {
  platform::FatalStop("Storage, Fatal error : Invalid dispose");
}
