// Copy from PC-DOS to TR-DOS: the file under the PC-DOS panel's cursor
// becomes a new file on the TR-DOS disk, named in a dialog. Nothing reaches
// the disk's catalogue before the copy has ended well; data sectors written
// before a failure lie in free space and belong to no entry.
#include <cstring>

#include "errors/alert_window.h"
#include "errors/confirm_box.h"
#include "errors/error_messages.h"
#include "panels/panels.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/runtime.h"
#include "platform/windows.h"
#include "shell/colour_scheme.h"
#include "shell/dialog_window.h"
#include "shell/line_editor.h"
#include "transfer/archive.h"
#include "transfer/copy_command.h"
#include "transfer/cursor_file.h"
#include "transfer/disk_refusal.h"
#include "transfer/pc_names.h"
#include "transfer/tasword.h"
#include "trdos/file_operations.h"
#include "trdos/trdos.h"

namespace transfer {

namespace {

constexpr uint32_t kMaxFileBytes = 65280;     // 255 sectors
constexpr uint16_t kMaxTaswordBytes = 20480;  // 320 lines of 64 characters
constexpr char kTooLong[] = "File too long to copy";

// The PC file and what the new TR-DOS file gets from it.
struct Source {
  PcPath name;
  platform::FileHandle file;
  trdos::EntryHead record;  // name, type, start and length of the new entry
  uint16_t dataSize;        // the bytes to store; Tasword counts as it goes
};

// The box for a file that is no archive file (or one no TR-DOS file fits).
void RefuseArchive(const char* name) {
  ShowRefusal(" This is not a TR-DOS archive file", name);
}

bool PrepareArchive(Source& s) {
  ArchiveHeader header;
  auto* bytes = reinterpret_cast<uint8_t*>(&header);
  std::memset(bytes, 0, sizeof header);
  const uint16_t first = platform::ReadFile(s.file, bytes, kArchiveChecksummed);
  if (!errors::DosResultOk()) return false;
  const uint16_t second =
      platform::ReadFile(s.file, bytes + kArchiveChecksummed,
                         static_cast<uint16_t>(kArchiveHeaderSize - kArchiveChecksummed));
  if (!errors::DosResultOk()) return false;
  if (!IsArchiveHeader(header, static_cast<uint16_t>(first + second))) {
    RefuseArchive(s.name);
    return false;
  }
  const uint32_t size = platform::FileSize(s.file);
  if (!errors::DosResultOk()) return false;
  if (!ArchiveDataToCopy(header, size - kArchiveHeaderSize, s.dataSize)) {
    RefuseArchive(s.name);
    return false;
  }
  std::memcpy(&s.record, bytes, sizeof s.record);
  // A first byte 1 is the catalogue's mark of a deleted file.
  if (static_cast<uint8_t>(s.record.name[0]) == trdos::kDeleted) s.record.name[0] = '_';
  return true;
}

// Transparent and Tasword: the first 8 characters of the PC name, type C,
// start 0.
void PlainRecord(Source& s) {
  for (uint16_t i = 0; i < trdos::kNameLength && s.name[i] != 0; ++i) s.record.name[i] = s.name[i];
  s.record.type = 'C';
}

bool PrepareTransparent(Source& s) {
  PlainRecord(s);
  uint32_t size = platform::FileSize(s.file);
  if (!errors::DosResultOk()) return false;
  if (size > kMaxFileBytes) {
    if (!errors::ConfirmBox(kTooLong, s.name, "Truncate?")) return false;
    size = kMaxFileBytes;
  }
  s.dataSize = static_cast<uint16_t>(size);
  s.record.length.Set(s.dataSize);
  return true;
}

bool Prepare(CopyMode mode, Source& s) {
  switch (mode) {
    case CopyMode::Archive:
      return PrepareArchive(s);
    case CopyMode::Transparent:
      return PrepareTransparent(s);
    case CopyMode::Tasword:
      PlainRecord(s);
      return true;
  }
  return false;
}

// The next chunk of data in TransferBuffer: n bytes to write, remaining
// bytes still to come (n included). False after a failure that has been
// shown or a question answered no; stop when the copy is to end here with
// what has been stored.
struct Chunk {
  uint16_t n;
  uint16_t remaining;
  bool stop;
};

bool NextChunk(CopyMode mode, Source& s, Chunk& c) {
  uint8_t* buffer = trdos::TransferBuffer();
  if (mode != CopyMode::Tasword) {
    c.n = c.remaining < trdos::kTransferBufferBytes ? c.remaining : trdos::kTransferBufferBytes;
    if (c.n == 0) return true;
    const uint16_t got = platform::ReadFile(s.file, buffer, c.n);
    if (!errors::DosResultOk()) return false;
    // The size was known before: a shorter read is no state to go on from.
    if (got < c.n) platform::FatalStop("DOS internal error");
    return true;
  }
  const uint16_t produced = TaswordEncode(buffer, trdos::kTransferBufferBytes);
  const uint16_t error = TaswordFileError();
  if (error != 0) {
    errors::ShowDosError(error);
    return false;
  }
  const uint16_t length = s.record.length.Get();
  const auto total = static_cast<uint16_t>(length + produced);
  if (total > kMaxTaswordBytes || total < length) {
    if (!errors::ConfirmBox(kTooLong, s.name, "Truncate and store?")) return false;
    c.stop = true;
    return true;
  }
  s.record.length.Set(total);
  s.dataSize = total;
  c.remaining = produced;
  c.n = produced;
  return true;
}

// From ReadCatalogue to CloseCatalogue. Every failure has been shown when
// it returns false; the catalogue on the disk is then as it was.
bool StoreFile(CopyMode mode, Source& s, const char* name) {
  trdos::ReadCatalogue(panels::TrDosDrive());
  if (trdos::TrdosStatus() != trdos::status::kSuccess) {
    trdos::CloseCatalogue(false);
    return false;
  }
  if (RefusedForUnknownDiskType()) return false;
  if (trdos::FindEntry(s.record.type, name) != trdos::kNoEntry &&
      !shell::AskOverwrite(name, kTrDosNameLength)) {
    trdos::CloseCatalogue(false);
    return false;
  }
  const uint16_t index = trdos::CreateEntry(s.record.type, name);
  if (trdos::TrdosStatus() != trdos::status::kSuccess) {
    trdos::CloseCatalogue(false);
    return false;
  }
  const auto entry = static_cast<uint8_t>(index);

  Chunk c{0, s.dataSize, false};
  uint16_t sector = 0;
  uint16_t stored = 0;
  bool early = false;
  for (;;) {
    if (!NextChunk(mode, s, c)) {
      trdos::CloseCatalogue(false);
      return false;
    }
    if (c.stop || c.remaining == 0) break;
    if (shell::EscapePressed()) {
      early = true;
      break;
    }
    trdos::WriteFileData(entry, sector, c.n, trdos::TransferBuffer());
    if (trdos::TrdosStatus() != trdos::status::kSuccess) {
      trdos::CloseCatalogue(false);
      return false;
    }
    c.remaining = static_cast<uint16_t>(c.remaining - c.n);
    sector = static_cast<uint16_t>(sector + c.n / trdos::kSectorBytes);
    stored = static_cast<uint16_t>(stored + c.n);
  }

  platform::CloseFile(s.file);
  if (!errors::DosResultOk()) {
    trdos::CloseCatalogue(false);
    return false;
  }
  // Ended early, the entry claims no bytes that its sectors do not hold.
  if (early && s.record.length.Get() > stored) s.record.length.Set(stored);
  trdos::SetEntryParams(entry, s.record);
  trdos::CloseCatalogue(true);
  return trdos::TrdosStatus() == trdos::status::kSuccess;
}

}  // namespace

void CopyToTrDos(CopyMode mode) {
  const panels::PcEntry* entry = CursorPcFile();
  if (entry == nullptr) return;
  Source s = {};
  for (uint16_t i = 0; i < sizeof entry->name && entry->name[i] != 0; ++i) {
    s.name[i] = entry->name[i];
  }
  platform::OpenFile(s.file, s.name);
  if (mode == CopyMode::Tasword) TaswordBegin(s.file);
  if (!errors::DosResultOk()) return;
  if (!Prepare(mode, s)) {
    platform::CloseFile(s.file);
    return;
  }

  TrDosName name;
  TrimmedName(s.record, name);
  const platform::WindowHandle dialog = shell::OpenDialogWindow(29, 10, 67, 14);
  platform::WriteText(" Copy from \"");
  platform::WriteText(s.name);
  platform::WriteText("\" to TR-DOS");
  platform::GotoXY(25, 3);
  platform::WriteChar('<');
  platform::WriteChar(s.record.type);
  platform::WriteChar('>');
  shell::EditLine(3, 15, name, kTrDosNameLength, shell::Colours().keyLabelBack);
  if (name[0] == 0) {
    platform::CloseFile(s.file);
    platform::CloseWindow(dialog);
    return;
  }
  shell::PadRight(name, kTrDosNameLength);

  if (StoreFile(mode, s, name)) panels::RefreshPanel(panels::kTrDosPanel);
  if (s.file.open) platform::CloseFile(s.file);
  platform::CloseWindow(dialog);
}

}  // namespace transfer
