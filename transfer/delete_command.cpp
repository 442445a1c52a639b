// F8: delete the file under the cursor of the active panel, after the
// question "Are you sure ?" (Enter, Y or y).
#include "errors/alert_window.h"
#include "errors/error_messages.h"
#include "panels/panels.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/windows.h"
#include "shell/dialog_window.h"
#include "transfer/cursor_file.h"
#include "transfer/disk_refusal.h"
#include "transfer/file_dialogs.h"
#include "transfer/pc_names.h"
#include "transfer/rename_delete.h"
#include "trdos/file_operations.h"
#include "trdos/trdos.h"

namespace transfer {

namespace {

void DeleteTrDosFile() {
  trdos::EntryHead head;
  if (!CursorTrDosFile(head)) return;

  const platform::WindowHandle dialog = shell::OpenDialogWindow(29, 10, 64, 15);
  platform::GotoXY(10, 1);
  platform::WriteText("Delete TR-DOS");
  WriteTrDosFileName(head);
  platform::GotoXY(10, 4);
  platform::WriteText("Are you sure ?");
  if (!errors::ReadYesNoKey()) {
    platform::CloseWindow(dialog);
    return;
  }

  trdos::ReadCatalogue(panels::TrDosDrive());
  if (trdos::TrdosStatus() != trdos::status::kSuccess) {
    trdos::CloseCatalogue(false);
    platform::CloseWindow(dialog);
    return;
  }
  if (RefusedForUnknownDiskType()) {
    platform::CloseWindow(dialog);
    return;
  }
  const uint16_t index = FindFileAgain(head);
  if (index == trdos::kNoEntry) {
    platform::CloseWindow(dialog);
    FileGoneFromDisk();
    return;
  }
  // The entry is marked and counted; its sectors stay until a squeeze.
  trdos::DeleteEntryAt(index);
  trdos::CloseCatalogue(true);
  platform::CloseWindow(dialog);
  panels::RedrawPanel();
}

void DeletePcFile() {
  const panels::PcEntry* entry = CursorPcFile();
  if (entry == nullptr) return;
  char display[kDisplayPathCapacity];
  BuildDisplayPath(entry->name, display);

  const platform::WindowHandle dialog = shell::OpenDialogWindow(4, 10, 75, 15);
  platform::GotoXY(29, 1);
  platform::WriteText("Delete PC-DOS");
  WriteDisplayPath(display);
  platform::GotoXY(28, 4);
  platform::WriteText("Are you sure ?");
  if (!errors::ReadYesNoKey()) {
    platform::CloseWindow(dialog);
    return;
  }
  platform::EraseFile(entry->name);
  const bool erased = errors::DosResultOk();
  platform::CloseWindow(dialog);
  if (erased) panels::RedrawPanel();
}

}  // namespace

void DeleteFile() {
  if (panels::ActivePanel() == panels::kTrDosPanel) {
    DeleteTrDosFile();
  } else {
    DeletePcFile();
  }
}

}  // namespace transfer
