#include "platform/dos/search.h"

#include "platform/dos/dos_call.h"

namespace dos {

namespace {

// The transfer area as DOS fills it.
struct TransferArea {
  uint8_t reserved[21];
  uint8_t attribute;
  uint8_t time[2];
  uint8_t date[2];
  uint8_t size[4];
  char name[13];
};
static_assert(sizeof(TransferArea) == 43);

TransferArea g_area;

uint16_t Little16(const uint8_t* b) {
  return static_cast<uint16_t>(b[0] | b[1] << 8);
}

}  // namespace

uint16_t Find(const char* pattern, uint8_t attributes, platform::SearchRecord& record, bool first) {
  InterruptRegisters r = DosRegisters(0x1A);
  PointDsDx(r, &g_area);
  CallDos(r);
  if (!first) {
    for (uint8_t i = 0; i < sizeof g_area.reserved; ++i) g_area.reserved[i] = record.reserved[i];
  }
  r = DosRegisters(first ? 0x4E : 0x4F);
  if (first) {
    r.ecx = attributes;
    PointDsDx(r, pattern);
  }
  const uint16_t error = CallDos(r);
  if (error != 0) return error;
  for (uint8_t i = 0; i < sizeof g_area.reserved; ++i) record.reserved[i] = g_area.reserved[i];
  record.attribute = g_area.attribute;
  record.time = Little16(g_area.time);
  record.date = Little16(g_area.date);
  record.size = uint32_t{Little16(g_area.size)} | uint32_t{Little16(g_area.size + 2)} << 16;
  for (uint8_t i = 0; i < sizeof record.name; ++i) record.name[i] = g_area.name[i];
  record.name[sizeof record.name - 1] = 0;
  return 0;
}

}  // namespace dos
