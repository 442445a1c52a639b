// Esc: ask before leaving.
#include "errors/confirm_box.h"
#include "shell/commands.h"
#include "shell/screen.h"

namespace shell {

void AskQuit() {
  if (errors::ConfirmBox("Plovex", "Quit to DOS?", "[Y/N]")) RequestQuit();
}

}  // namespace shell
