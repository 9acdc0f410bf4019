// What every control of the application shares: the hidden window that holds
// controls not yet given a parent (a child window needs one from the start),
// and the forms' font.
#pragma once

#include <windows.h>

class TWin32Toolkit {
public:
    TWin32Toolkit();
    ~TWin32Toolkit();
    TWin32Toolkit(const TWin32Toolkit&) = delete;
    TWin32Toolkit& operator=(const TWin32Toolkit&) = delete;

    HWND ParkingWindow() const { return parking_; }
    HFONT FormFont() const { return font_; }

private:
    HWND parking_;
    HFONT font_;
};

// The application's toolkit; a control made before Application->Initialize
// initialises the application itself.
TWin32Toolkit& Toolkit();
