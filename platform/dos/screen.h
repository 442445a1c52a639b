// The screen of the DOS programs: the window layer on text video memory
// (B800h, B000h in the monochrome mode 7) with the BIOS cursor.
#pragma once

#include <cstdint>

#include "platform/common/window_layer.h"

namespace dos {

using platform_common::CursorState;
using platform_common::kScreenColumns;
using platform_common::kScreenRows;
using platform_common::WindowLayer;

// Takes the screen and cursor that DOS left as the full-screen window.
void StartScreen();
WindowLayer& Windows();
// What the user sees now.
const platform::Cell* VideoCells();
// After a BIOS mode set: the screen is blank when `cleared`.
void ScreenModeChanged(bool cleared);

}  // namespace dos
