// The platform's text window layer (platform/windows.h) over the one window
// layer of both platforms. Each platform gives the layer of its screen and
// learns of every change (a program that draws is doing something: the key
// script and the hosted clock need to know).
#pragma once

#include "platform/common/window_layer.h"

namespace platform_common {

// Defined by each platform.
WindowLayer& ScreenWindows();
void NoteScreenChange();

}  // namespace platform_common
