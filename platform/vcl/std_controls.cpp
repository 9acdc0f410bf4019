/*
 * Runs a button's OnClick handler, or does nothing when none is set.
 */
#include "stdctrls.h"

void TButton::Click()
{
    if (OnClick)
        OnClick(this);
}
