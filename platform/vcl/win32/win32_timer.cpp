/*
 * Delivers timer ticks as WM_TIMER messages to a hidden message-only window, one window per timer
 * object. The object's address is kept in the window's user data, where the static Procedure finds
 * it again and calls onTick_. Ticks therefore arrive only while the creating thread dispatches
 * messages.
 */
#include "win32_timer.h"

namespace {

constexpr UINT_PTR TimerId = 1;

const wchar_t* TimerWindowClass(WNDPROC Procedure)
{
    // Registration runs on the first call only; later timers reuse the class name, a literal that
    // outlives the lambda.
    static const wchar_t* const name = [Procedure] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = Procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"TTimerWindow";
        RegisterClassW(&windowClass);
        return windowClass.lpszClassName;
    }();
    return name;
}

}  // namespace

TWin32Timer::TWin32Timer(std::function<void()> OnTick)
    : onTick_(std::move(OnTick)),
      window_(CreateWindowExW(0, TimerWindowClass(Procedure), L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              GetModuleHandleW(nullptr), nullptr))
{
    // Messages sent during CreateWindowExW arrive before this pointer is set; Procedure sees null
    // and gives them to DefWindowProcW.
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

TWin32Timer::~TWin32Timer()
{
    DestroyWindow(window_);
}

// SetTimer on a running timer starts its count again.
void TWin32Timer::Start(int Interval)
{
    running_ = true;
    SetTimer(window_, TimerId, static_cast<UINT>(Interval), nullptr);
}

void TWin32Timer::Stop()
{
    // Cleared as well as killing the timer, because KillTimer leaves a WM_TIMER already in the
    // queue.
    running_ = false;
    KillTimer(window_, TimerId);
}

LRESULT CALLBACK TWin32Timer::Procedure(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam)
{
    auto* timer = reinterpret_cast<TWin32Timer*>(GetWindowLongPtrW(Window, GWLP_USERDATA));
    if (Message != WM_TIMER || !timer)
        return DefWindowProcW(Window, Message, WParam, LParam);
    // A tick fetched just before Stop is dropped: stopped means silent.
    if (timer->running_ && timer->onTick_)
        timer->onTick_();
    return 0;
}
