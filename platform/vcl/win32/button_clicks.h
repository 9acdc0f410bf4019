// A push button tells its parent window that it was clicked; the form's
// window hands that on here.
#pragma once

#include <windows.h>

// Runs the OnClick of the button behind Window, if it is one of ours.
void DispatchClick(HWND Window);
