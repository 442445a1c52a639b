#include "transfer/squeeze_command.h"

#include "errors/alert_window.h"
#include "errors/confirm_box.h"
#include "panels/panels.h"
#include "platform/console.h"
#include "platform/windows.h"
#include "shell/dialog_window.h"
#include "transfer/file_dialogs.h"
#include "trdos/squeeze.h"
#include "trdos/trdos.h"

namespace transfer {

namespace {

// A line of the box below, centred in its 34 columns.
void WriteCentred(uint8_t row, const char* text) {
  const uint16_t length = errors::TextLength(text);
  platform::GotoXY(static_cast<uint8_t>((35 - length) / 2), row);
  platform::WriteText(text);
}

// After a squeeze that stopped on a file whose sectors could not be read:
// which file, and that nothing of it has changed.
void ShowUnreadableFile(const trdos::EntryHead& head) {
  const platform::WindowHandle box = errors::OpenAlertWindow(22, 10, 57, 14);
  WriteCentred(1, "Squeeze stopped: can not read");
  WriteTrDosFileName(head);
  WriteCentred(3, "The file is where it was");
  errors::WaitForAnyKey();
  platform::CloseWindow(box);
}

}  // namespace

void SqueezeDisk() {
  if (!errors::ConfirmBox("SQUEEZE TR-DOS disk", "Are you sure ?", "[Y/N]")) return;
  // One text row: the window keeps row 2 on it.
  const platform::WindowHandle dialog = shell::OpenDialogWindow(20, 8, 60, 10);
  platform::GotoXY(8, 2);
  platform::WriteText(" Will be patient as while");

  trdos::ReadCatalogue(panels::TrDosDrive());
  if (trdos::TrdosStatus() != trdos::status::kSuccess) {
    trdos::CloseCatalogue(false);
    platform::CloseWindow(dialog);
    return;
  }
  trdos::Squeeze();
  // Also after a failure part-way: the files moved so far no longer lie
  // where the disk's catalogue expects them, and the cache says where they
  // are. A squeeze that refused the layout changed nothing and writes
  // nothing.
  const bool changed = trdos::CatalogueDirty();
  trdos::EntryHead unreadable;
  const bool stopped = trdos::SqueezeStoppedOn(unreadable);
  trdos::CloseCatalogue(true);
  const uint8_t closed = trdos::TrdosStatus();
  platform::CloseWindow(dialog);
  if (stopped) ShowUnreadableFile(unreadable);
  if (!changed || closed != trdos::status::kSuccess) return;
  panels::RefreshPanel(panels::kTrDosPanel);
}

}  // namespace transfer
