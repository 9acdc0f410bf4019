// Which control a native window belongs to, kept in the window itself, so a
// message finds its control without a table beside the windows.
#pragma once

#include <windows.h>

class TControl;

// nullptr unbinds: messages that come while a control is being destroyed
// then find no control.
void BindWindow(HWND Window, TControl* Control);

TControl* ControlOf(HWND Window);
