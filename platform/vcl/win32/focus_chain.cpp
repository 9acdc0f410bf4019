#include <windows.h>

#include "controls.h"

// Tab moves through sibling windows in their Z order, and into a group box's
// children because it is a control parent: so the Z order is laid as the tab
// order, one parent at a time.
void TWinControl::UpdateFocusChain()
{
    HWND previous = HWND_TOP;
    for (TControl* child : controls_) {
        SetWindowPos(child->Handle(), previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        previous = child->Handle();
    }
}
