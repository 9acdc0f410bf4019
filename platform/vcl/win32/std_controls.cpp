#include "button_clicks.h"
#include "control_windows.h"
#include "stdctrls.h"
#include "win32_toolkit.h"
#include "window_text.h"

namespace {

// Buttons, check boxes and group boxes are all of the system's BUTTON class.
HWND MakeButtonWindow(DWORD Style, DWORD ExStyle = 0)
{
    return CreateWindowExW(ExStyle, L"BUTTON", L"", WS_CHILD | Style, 0, 0, 0, 0, Toolkit().ParkingWindow(), nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

WNDPROC systemButtonProcedure = nullptr;

// A button inside a group box tells the group box; the group box passes it
// on to the form, as a panel would.
LRESULT CALLBACK GroupBoxProcedure(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam)
{
    if (Message == WM_COMMAND)
        return SendMessageW(GetParent(Window), Message, WParam, LParam);
    return CallWindowProcW(systemButtonProcedure, Window, Message, WParam, LParam);
}

HWND MakeGroupBoxWindow()
{
    // A control parent: Tab goes on into the boxes inside it.
    HWND window = MakeButtonWindow(BS_GROUPBOX, WS_EX_CONTROLPARENT);
    systemButtonProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(GroupBoxProcedure)));
    return window;
}

}  // namespace

void DispatchClick(HWND Window)
{
    if (auto* button = dynamic_cast<TButton*>(ControlOf(Window)))
        button->Click();
}

// A mouse click, or Space on the focused button: either way BN_CLICKED.
TButton::TButton(TComponent* AOwner) : TWinControl(AOwner, MakeButtonWindow(BS_PUSHBUTTON | WS_TABSTOP)) {}

void TButton::ShowCaption(const String& Text)
{
    ShowWindowText(Handle(), Text);
}

// The system ticks the box on a click; nothing else happens.
TCheckBox::TCheckBox(TComponent* AOwner) : TWinControl(AOwner, MakeButtonWindow(BS_AUTOCHECKBOX | WS_TABSTOP)) {}

bool TCheckBox::GetChecked() const
{
    return SendMessageW(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void TCheckBox::SetChecked(bool Value)
{
    SendMessageW(Handle(), BM_SETCHECK, Value ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TCheckBox::ShowCaption(const String& Text)
{
    ShowWindowText(Handle(), Text);
}

TGroupBox::TGroupBox(TComponent* AOwner) : TWinControl(AOwner, MakeGroupBoxWindow()) {}

void TGroupBox::ShowCaption(const String& Text)
{
    ShowWindowText(Handle(), Text);
}
