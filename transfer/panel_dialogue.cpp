// The panel commands' side of the dialogue: boxes on the screen, answers
// from the keyboard.
#include "errors/alert_window.h"
#include "errors/confirm_box.h"
#include "errors/error_messages.h"
#include "platform/console.h"
#include "platform/windows.h"
#include "shell/colour_scheme.h"
#include "shell/dialog_window.h"
#include "shell/line_editor.h"
#include "transfer/dialogue.h"
#include "transfer/pc_names.h"

namespace transfer {

namespace {

// The box for a file that is no archive file (or one no TR-DOS file fits).
void RefuseArchive(const char* name) {
  const platform::WindowHandle box = shell::OpenDialogWindow(20, 10, 56, 14);
  platform::WriteText(" This is not a TR-DOS archive file");
  const uint16_t length = shell::TextLength(name, kPcPathLength);
  platform::GotoXY(static_cast<uint8_t>((36 - length) / 2), 3);
  platform::SetTextColour(shell::Colours().highlightFore);
  platform::WriteText(name);
  errors::WaitForAnyKey();
  platform::CloseWindow(box);
}

bool AskTruncate(const char* name, const char* question) {
  return errors::ConfirmBox("File too long to copy", name, question);
}

constexpr Dialogue kPanels = {errors::DosResultOk, errors::ShowDosError, RefuseArchive,
                              AskTruncate,         shell::AskOverwrite,  shell::EscapePressed};

}  // namespace

const Dialogue& PanelDialogue() {
  return kPanels;
}

}  // namespace transfer
