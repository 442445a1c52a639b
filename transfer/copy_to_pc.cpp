// Copy from TR-DOS to PC-DOS: the file under the TR-DOS panel's cursor into
// a PC file, named in a dialog. The TR-DOS disk is only read.
#include "errors/error_messages.h"
#include "panels/current_path.h"
#include "panels/panels.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/windows.h"
#include "shell/colour_scheme.h"
#include "shell/dialog_window.h"
#include "shell/line_editor.h"
#include "transfer/archive.h"
#include "transfer/copy_command.h"
#include "transfer/cursor_file.h"
#include "transfer/pc_names.h"
#include "transfer/staged_file.h"
#include "transfer/tasword.h"
#include "trdos/file_operations.h"
#include "trdos/trdos.h"

namespace transfer {

namespace {

constexpr uint8_t kFieldRow = 3;
constexpr uint8_t kFieldColumn = 5;

// The header in two writes: the 15 bytes the checksum covers, then the
// checksum.
bool WriteArchiveHeader(platform::FileHandle& file, const trdos::EntryHead& head,
                        uint16_t dataSize) {
  ArchiveHeader header;
  BuildArchiveHeader(header, reinterpret_cast<const uint8_t*>(&head), dataSize);
  const auto* bytes = reinterpret_cast<const uint8_t*>(&header);
  platform::WriteFile(file, bytes, kArchiveChecksummed);
  if (!errors::DosResultOk()) return false;
  platform::WriteFile(file, bytes + kArchiveChecksummed,
                      static_cast<uint16_t>(kArchiveHeaderSize - kArchiveChecksummed));
  return errors::DosResultOk();
}

// The header of a copy that Esc ended early, written again over the first
// one, so that it announces the sectors that are there.
bool RewriteArchiveHeader(StagedFile& staged, const trdos::EntryHead& head, uint16_t dataSize) {
  platform::CloseFile(staged.file);
  if (!errors::DosResultOk()) return false;
  platform::OpenFile(staged.file, staged.temporary);
  if (!errors::DosResultOk()) return false;
  return WriteArchiveHeader(staged.file, head, dataSize);
}

// What the converter met, shown as the file layer's own failures are.
bool TaswordWritesOk() {
  const uint16_t error = TaswordFileError();
  if (error == 0) return true;
  errors::ShowDosError(error);
  return false;
}

enum class Outcome : uint8_t { Copied, Failed, FileGone };

// From ReadCatalogue to CloseCatalogue: the sectors of the file into the
// staged PC file, chunk by chunk. Every failure has been shown when it
// returns.
Outcome MoveData(CopyMode mode, trdos::EntryHead head, StagedFile& staged) {
  trdos::ReadCatalogue(panels::TrDosDrive());
  if (trdos::TrdosStatus() != trdos::status::kSuccess) {
    trdos::CloseCatalogue(false);
    return Outcome::Failed;
  }
  const uint16_t index = FindFileAgain(head);
  if (index == trdos::kNoEntry) return Outcome::FileGone;
  const auto entry = static_cast<uint8_t>(index);
  trdos::GetEntry(entry, head);  // the disk's own start and length
  const uint16_t dataSize = trdos::FileSizeBytes(entry);
  if (mode == CopyMode::Archive && !WriteArchiveHeader(staged.file, head, dataSize)) {
    trdos::CloseCatalogue(false);
    return Outcome::Failed;
  }

  uint8_t* buffer = trdos::TransferBuffer();
  uint16_t remaining = dataSize;
  uint16_t sector = 0;
  while (remaining > 0) {
    if (shell::EscapePressed()) break;
    const uint16_t n =
        remaining < trdos::kTransferBufferBytes ? remaining : trdos::kTransferBufferBytes;
    trdos::ReadFileData(entry, sector, n, buffer);
    bool ok = trdos::TrdosStatus() == trdos::status::kSuccess;
    if (ok && mode == CopyMode::Tasword) {
      TaswordDecode(buffer, n);
      ok = TaswordWritesOk();
    } else if (ok) {
      platform::WriteFile(staged.file, buffer, n);
      ok = errors::DosResultOk();
    }
    if (!ok) {
      trdos::CloseCatalogue(false);
      return Outcome::Failed;
    }
    remaining = static_cast<uint16_t>(remaining - n);
    sector = static_cast<uint16_t>(sector + n / trdos::kSectorBytes);
  }
  trdos::CloseCatalogue(true);  // nothing changed: the drive is only released

  if (mode == CopyMode::Tasword) {
    TaswordFlushLine();
    if (!TaswordWritesOk()) return Outcome::Failed;
  }
  const auto stored = static_cast<uint16_t>(dataSize - remaining);
  if (mode == CopyMode::Archive && stored != dataSize &&
      !RewriteArchiveHeader(staged, head, stored)) {
    return Outcome::Failed;
  }
  return Outcome::Copied;
}

}  // namespace

void CopyToPcDos(CopyMode mode) {
  trdos::EntryHead head;
  if (!CursorTrDosFile(head)) return;
  TrDosName shown;
  TrimmedName(head, shown);

  PcPath target = {};
  panels::PathText path;
  panels::GetCurrentPath(path);
  if (mode == CopyMode::Archive) {
    ArchiveFileName(path, head.name, head.type, target, kPcPathLength);
  } else {
    PlainFileName(path, head.name, head.type, target, kPcPathLength);
  }
  shell::TrimRight(target, kPcPathLength);

  const platform::WindowHandle dialog = shell::OpenDialogWindow(2, 10, 77, 14);
  platform::WriteText("Copy from TR-DOS \"");
  platform::WriteText(shown);
  platform::WriteChar('<');
  platform::WriteChar(head.type);
  platform::WriteText(">\" to PC-DOS:");
  platform::WriteLineEnd();
  shell::EditLine(kFieldRow, kFieldColumn, target, kPcPathLength, shell::Colours().keyLabelBack);
  if (target[0] == 0) {
    platform::CloseWindow(dialog);
    return;
  }

  const bool exists = platform::FileExists(target);
  if (!errors::DosResultOk() || (exists && !shell::AskOverwrite(target, kPcPathLength))) {
    platform::CloseWindow(dialog);
    return;
  }
  StagedFile staged;
  if (!BeginStagedFile(staged, target)) {
    platform::CloseWindow(dialog);
    return;
  }
  if (mode == CopyMode::Tasword) TaswordBegin(staged.file);

  const Outcome outcome = MoveData(mode, head, staged);
  if (outcome != Outcome::Copied) {
    DiscardStagedFile(staged);
    platform::CloseWindow(dialog);
    if (outcome == Outcome::FileGone) FileGoneFromDisk();
    return;
  }
  if (FinishStagedFile(staged)) panels::RefreshPanel(panels::kPcPanel);
  platform::CloseWindow(dialog);
}

}  // namespace transfer
