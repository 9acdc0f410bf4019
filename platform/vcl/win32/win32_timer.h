// A USER32 timer on a message-only window of its own. Destroying the window
// takes the timer with it, and no tick can come after.
#pragma once

#include <functional>

#include <windows.h>

class TWin32Timer {
public:
    explicit TWin32Timer(std::function<void()> OnTick);
    ~TWin32Timer();
    TWin32Timer(const TWin32Timer&) = delete;
    TWin32Timer& operator=(const TWin32Timer&) = delete;

    // The first tick comes one Interval from now.
    void Start(int Interval);
    void Stop();

private:
    static LRESULT CALLBACK Procedure(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);

    std::function<void()> onTick_;
    HWND window_;
    bool running_ = false;
};
