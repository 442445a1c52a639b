// The heap is DOS's memory (functions 48h and 49h): every block is a DOS
// memory block in conventional memory, and DOS's memory control block in the
// 16 bytes before it is the guard that tells a corrupt heap.
#include "platform/heap.h"

#include "platform/dos/dos_call.h"
#include "platform/dos/real_mode.h"
#include "platform/runtime.h"

namespace platform {

namespace {

constexpr uint16_t kControlBlocksDestroyed = 7;
constexpr uint32_t kMostParagraphs = 0xFFFF;

[[noreturn]] void CorruptHeap() {
  FatalStop("Storage, Fatal error : Corrupt heap");
}
[[noreturn]] void InvalidDispose() {
  FatalStop("Storage, Fatal error : Invalid dispose");
}

// DOS marks every block of the program with its program segment prefix.
uint16_t Owner(uint16_t segment) {
  return *static_cast<volatile uint16_t*>(dos::PointerAt((uint32_t{segment} - 1) * 16 + 1));
}
uint8_t Signature(uint16_t segment) {
  return *static_cast<volatile uint8_t*>(dos::PointerAt((uint32_t{segment} - 1) * 16));
}

}  // namespace

void* TryAllocate(uint32_t size) {
  const uint32_t paragraphs = size == 0 ? 1 : (size + 15) / 16;
  if (paragraphs > kMostParagraphs) return nullptr;
  dos::InterruptRegisters r = dos::DosRegisters(0x48);
  r.ebx = paragraphs;
  const uint16_t error = dos::CallDos(r);
  if (error == kControlBlocksDestroyed) CorruptHeap();
  if (error != 0) return nullptr;
  return dos::PointerAt(uint32_t{dos::Word(r.eax)} << 4);
}

void* Allocate(uint32_t size) {
  void* p = TryAllocate(size);
  if (p == nullptr) FatalStop("Storage, Fatal error : Heap overflow");
  return p;
}

void Release(void* block) {
  if (block == nullptr) InvalidDispose();
  const uint32_t physical = dos::PhysicalOf(block);
  if ((physical & 15) != 0 || physical < 16 || physical >= 0xA0000) InvalidDispose();
  const auto segment = static_cast<uint16_t>(physical >> 4);
  const uint8_t signature = Signature(segment);
  if (signature != 'M' && signature != 'Z') InvalidDispose();
  // Only blocks of the program's own; its environment and image are not.
  if (Owner(segment) != dos::PspSegment()) InvalidDispose();
  dos::InterruptRegisters r = dos::DosRegisters(0x49);
  r.es = segment;
  const uint16_t error = dos::CallDos(r);
  if (error == kControlBlocksDestroyed) CorruptHeap();
  if (error != 0) InvalidDispose();
}

}  // namespace platform
