#include "transfer/cursor_file.h"

#include <cstring>

#include "platform/dos.h"
#include "shell/line_editor.h"
#include "trdos/trdos.h"

namespace transfer {

bool CursorTrDosFile(uint16_t& catalogueIndex, trdos::EntryHead& head) {
  const panels::Panel& p = panels::GetPanel(panels::kTrDosPanel);
  if (p.count == 0) return false;
  catalogueIndex = panels::TrDosEntryAt(p.cursor);
  trdos::GetEntry(static_cast<uint8_t>(catalogueIndex), head);
  return true;
}

const panels::PcEntry* CursorPcFile() {
  const panels::Panel& p = panels::GetPanel(panels::kPcPanel);
  const panels::PcEntry* e = panels::PcEntryAt(p.cursor);
  if (e == nullptr || (e->attribute & platform::attribute::kDirectory) != 0) return nullptr;
  return e;
}

uint16_t FindFileAgain(uint16_t catalogueIndex, const trdos::EntryHead& head) {
  uint16_t first = trdos::kNoEntry;
  for (uint8_t i = 0; i < trdos::kCatalogueEntries; ++i) {
    trdos::EntryHead e{};
    trdos::GetEntry(i, e);
    if (static_cast<uint8_t>(e.name[0]) == trdos::kEndMarker) break;
    if (e.type != head.type || std::memcmp(e.name, head.name, trdos::kNameLength) != 0) continue;
    if (i == catalogueIndex) return i;
    if (first == trdos::kNoEntry) first = i;
  }
  return first;
}

void FileGoneFromDisk() {
  trdos::CloseCatalogue(false);
  panels::RedrawPanel();
}

void TrimmedName(const trdos::EntryHead& head, TrDosName& out) {
  std::memcpy(out, head.name, kTrDosNameLength);
  out[kTrDosNameLength] = 0;
  shell::TrimRight(out, kTrDosNameLength);
}

}  // namespace transfer
