#include "transfer/squeeze_command.h"

#include "errors/confirm_box.h"
#include "panels/panels.h"
#include "platform/console.h"
#include "platform/windows.h"
#include "shell/dialog_window.h"
#include "transfer/disk_refusal.h"
#include "trdos/squeeze.h"
#include "trdos/trdos.h"

namespace transfer {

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
  if (RefusedForUnknownDiskType()) {
    platform::CloseWindow(dialog);
    return;
  }
  trdos::Squeeze();
  // Also after a failure part-way: the files moved so far no longer lie
  // where the disk's catalogue expects them, and the cache says where they
  // are. A squeeze that refused the layout changed nothing and writes
  // nothing.
  const bool changed = trdos::CatalogueDirty();
  trdos::CloseCatalogue(true);
  platform::CloseWindow(dialog);
  if (!changed || trdos::TrdosStatus() != trdos::status::kSuccess) return;
  panels::RefreshPanel(panels::kTrDosPanel);
}

}  // namespace transfer
