#include "panels/pc_listing.h"

#include "platform/console.h"
#include "platform/dos.h"
#include "platform/heap.h"
#include "platform/runtime.h"
#include "platform/windows.h"

namespace panels {

namespace {

// Read-only, archive and directory: no hidden or system entries, no label.
constexpr uint8_t kSearchMask = 0x31;
// A list lives in one heap block of at most 64 KB.
constexpr uint16_t kMaxEntries = static_cast<uint16_t>(65535u / sizeof(PcEntry));

bool IsDot(const char* name) {
  return name[0] == '.' && name[1] == 0;
}
bool IsDotDot(const char* name) {
  return name[0] == '.' && name[1] == '.' && name[2] == 0;
}

PcEntry* Entries() {
  return static_cast<PcEntry*>(GetPanel(kPcPanel).entries);
}

// The sort's callbacks take 1-based indices.
bool LessByIndex(uint16_t a, uint16_t b) {
  return EntryLess(Entries()[a - 1], Entries()[b - 1]);
}
void SwapEntries(uint16_t a, uint16_t b) {
  PcEntry t = Entries()[a - 1];
  Entries()[a - 1] = Entries()[b - 1];
  Entries()[b - 1] = t;
}

uint16_t CountEntries() {
  platform::SearchRecord record;
  uint16_t count = 0;
  for (uint16_t error = platform::FindFirst("*.*", kSearchMask, record); error == 0;
       error = platform::FindNext(record)) {
    if (!IsDot(record.name) && count < kMaxEntries) ++count;
  }
  return count;
}

void TwoDigits(uint16_t value, char* out, char leading) {
  out[0] = value >= 10 ? static_cast<char>('0' + value / 10 % 10) : leading;
  out[1] = static_cast<char>('0' + value % 10);
}

}  // namespace

void ReadPcDirectory() {
  ReleaseList(kPcPanel);
  Panel& p = GetPanel(kPcPanel);

  const uint16_t counted = CountEntries();
  if (counted == 0) return;
  p.entries = platform::Allocate(counted * static_cast<uint32_t>(sizeof(PcEntry)));
  // The directory may change between the passes: the list holds exactly
  // what the second pass stored, never an unfilled entry.
  platform::SearchRecord record;
  uint16_t stored = 0;
  for (uint16_t error = platform::FindFirst("*.*", kSearchMask, record);
       error == 0 && stored < counted; error = platform::FindNext(record)) {
    if (IsDot(record.name)) continue;
    PcEntry& e = Entries()[stored++];
    e.attribute = record.attribute;
    e.time = record.time;
    e.date = record.date;
    e.size = record.size;
    for (int i = 0; i < 13; ++i) e.name[i] = record.name[i];
    e.name[12] = 0;
  }
  p.count = stored;
  if (stored == 0) {
    ReleaseList(kPcPanel);
    return;
  }
  if (stored > 1) platform::Sort(stored, LessByIndex, SwapEntries);
}

bool EntryLess(const PcEntry& a, const PcEntry& b) {
  const bool aDir = (a.attribute & platform::attribute::kDirectory) != 0;
  const bool bDir = (b.attribute & platform::attribute::kDirectory) != 0;
  if (aDir != bDir) return aDir;
  for (int i = 0;; ++i) {
    const auto ca = static_cast<uint8_t>(a.name[i]);
    const auto cb = static_cast<uint8_t>(b.name[i]);
    if (ca != cb) return ca < cb;
    if (ca == 0) return false;
  }
}

void FormatDate(uint16_t date, char out[9]) {
  TwoDigits(date & 0x1F, out, ' ');
  out[2] = '.';
  TwoDigits((date >> 5) & 0x0F, out + 3, '0');
  out[5] = '.';
  TwoDigits(static_cast<uint16_t>(((date >> 9) + 1980) % 100), out + 6, '0');
  out[8] = 0;
}

void FormatTime(uint16_t time, char out[7]) {
  out[0] = ' ';
  TwoDigits(time >> 11, out + 1, '0');
  out[3] = ':';
  TwoDigits((time >> 5) & 0x3F, out + 4, '0');
  out[6] = 0;
}

void FormatSize(uint32_t size, char out[10]) {
  if (size <= 999999999u) {
    platform::UnsignedToText(size, 9, out, 10);
    return;
  }
  platform::UnsignedToText(size / 1024u + (size % 1024u != 0 ? 1u : 0u), 8, out, 10);
  out[8] = 'K';
  out[9] = 0;
}

void DrawPcEntry(uint16_t k) {
  platform::GotoXY(1, platform::CursorRow());
  platform::ClearToLineEnd();
  const Panel& p = GetPanel(kPcPanel);
  if (k >= p.count) return;
  const PcEntry& e = Entries()[k];
  const uint8_t row = platform::CursorRow();
  const bool directory = (e.attribute & platform::attribute::kDirectory) != 0;
  if (directory) {
    platform::WriteText(e.name);
  } else {
    char parts[11];
    platform::ParseFileName(e.name, parts);
    platform::WriteTextN(parts, 8);
    platform::WriteText("  ");
    platform::WriteTextN(parts + 8, 3);
  }
  platform::GotoXY(16, row);
  if (directory) {
    platform::WriteText(IsDotDot(e.name) ? "<UP--DIR>" : "<SUB-DIR>");
  } else {
    char size[10];
    FormatSize(e.size, size);
    platform::WriteText(size);
  }
  char date[9];
  FormatDate(e.date, date);
  platform::GotoXY(28, row);
  platform::WriteText(date);
  char time[7];
  FormatTime(e.time, time);
  platform::GotoXY(38, row);
  platform::WriteText(time);
}

}  // namespace panels
