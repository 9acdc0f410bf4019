/*
 * Keeps the control's pointer in the window's GWLP_USERDATA slot, cast to an integer and back.
 */
#include "control_windows.h"

void BindWindow(HWND Window, TControl* Control)
{
    SetWindowLongPtrW(Window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(Control));
}

TControl* ControlOf(HWND Window)
{
    return reinterpret_cast<TControl*>(GetWindowLongPtrW(Window, GWLP_USERDATA));
}
