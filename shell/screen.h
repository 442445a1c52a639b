// The screen: the PC-DOS and TR-DOS panel windows and the key bar, the help
// window (F1) and the quit question (Esc).
#pragma once

namespace shell {

// Binds F1, F10 and Esc and opens the three windows.
void DrawScreen();
// Draws the key bar for the shift state last seen.
void DrawKeyBar();
void ShowHelp();
void AskQuit();

}  // namespace shell
