#include "control_windows.h"
#include "controls.h"
#include "win32_toolkit.h"

namespace {

// Where a window sits in its parent's client area; a form's parent is the screen.
RECT BoundsInParent(HWND Window)
{
    RECT bounds{};
    GetWindowRect(Window, &bounds);
    if (GetWindowLongW(Window, GWL_STYLE) & WS_CHILD)
        MapWindowPoints(HWND_DESKTOP, GetParent(Window), reinterpret_cast<POINT*>(&bounds), 2);
    return bounds;
}

void MoveTo(HWND Window, int Left, int Top, int Width, int Height)
{
    MoveWindow(Window, Left, Top, Width, Height, TRUE);
}

}  // namespace

TControl::TControl(TComponent* AOwner, TNativeHandle Widget) : TComponent(AOwner), widget_(Widget)
{
    BindWindow(widget_, this);
    SendMessageW(widget_, WM_SETFONT, reinterpret_cast<WPARAM>(Toolkit().FormFont()), FALSE);
}

// Win32 windows have their outer size, frame and caption included, as TForm's
// Width and Height are: no frame to add or take away.
int TControl::GetLeft() const
{
    return static_cast<int>(BoundsInParent(widget_).left);
}
int TControl::GetTop() const
{
    return static_cast<int>(BoundsInParent(widget_).top);
}

int TControl::GetWidth() const
{
    const RECT bounds = BoundsInParent(widget_);
    return static_cast<int>(bounds.right - bounds.left);
}

int TControl::GetHeight() const
{
    const RECT bounds = BoundsInParent(widget_);
    return static_cast<int>(bounds.bottom - bounds.top);
}

void TControl::SetLeft(int Value)
{
    MoveTo(widget_, Value, Top, Width, Height);
}
void TControl::SetTop(int Value)
{
    MoveTo(widget_, Left, Value, Width, Height);
}
void TControl::SetWidth(int Value)
{
    MoveTo(widget_, Left, Top, Value, Height);
}
void TControl::SetHeight(int Value)
{
    MoveTo(widget_, Left, Top, Width, Value);
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    MoveTo(widget_, ALeft, ATop, AWidth, AHeight);
}

// A child window always has a parent: without one the control waits,
// hidden, in the toolkit's parking window.
void TControl::AttachNativeWindow(TWinControl* NewParent)
{
    ::SetParent(widget_, NewParent ? NewParent->Handle() : Toolkit().ParkingWindow());
    if (!NewParent)
        ShowWindow(widget_, SW_HIDE);
}

void TControl::ShowNativeWindow()
{
    ShowWindow(widget_, SW_SHOWNA);
}

void TControl::FreeNativeWindow()
{
    BindWindow(widget_, nullptr);
    DestroyWindow(widget_);
}
