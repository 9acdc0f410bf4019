#include "form_window.h"

#include "button_clicks.h"
#include "control_windows.h"
#include "forms.h"

namespace {

// The exe's own icon (resource 1) in the caption and on the task bar; the
// system's stock one for an exe built without resources.
HICON ProgramIcon(HINSTANCE Instance)
{
    if (HICON Own = LoadIconW(Instance, MAKEINTRESOURCEW(1)))
        return Own;
    return LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
}

const wchar_t* FormWindowClass(WNDPROC Procedure)
{
    static const wchar_t* const name = [Procedure] {
        WNDCLASSW windowClass{};
        windowClass.style = CS_DBLCLKS;
        windowClass.lpfnWndProc = Procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hIcon = ProgramIcon(windowClass.hInstance);
        windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);  // clBtnFace
        windowClass.lpszClassName = L"TForm";
        RegisterClassW(&windowClass);
        return windowClass.lpszClassName;
    }();
    return name;
}

}  // namespace

// No WS_CLIPCHILDREN: a group box does not paint its inside, the form does.
HWND FormWindow::Create()
{
    return CreateWindowExW(0, FormWindowClass(Procedure), L"", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

LRESULT CALLBACK FormWindow::Procedure(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam)
{
    // Messages before the form has bound its window, or after, are the system's.
    if (auto* form = static_cast<TForm*>(ControlOf(Window)))
        return HandleMessage(*form, Message, WParam, LParam);
    return DefWindowProcW(Window, Message, WParam, LParam);
}

LRESULT FormWindow::HandleMessage(TForm& Form, UINT Message, WPARAM WParam, LPARAM LParam)
{
    switch (Message) {
    case WM_CLOSE:
        // The close box, Alt+F4 and Close() all come here. The window is
        // hidden, not destroyed: the form owns it and frees it.
        if (Form.CloseQueried())
            ShowWindow(Form.Handle(), SW_HIDE);
        return 0;
    case WM_SETFOCUS:
        // An activated form hands the focus on to its first control in tab
        // order, as a dialog does.
        if (HWND first = GetNextDlgTabItem(Form.Handle(), nullptr, FALSE))
            SetFocus(first);
        return 0;
    case WM_COMMAND:
        if (HIWORD(WParam) == BN_CLICKED && LParam != 0)
            DispatchClick(reinterpret_cast<HWND>(LParam));
        return 0;
    case WM_ENDSESSION:
        // A log-off asks the form to close, so the port is closed before the
        // process is ended.
        if (WParam)
            Form.Close();
        return 0;
    default: return DefWindowProcW(Form.Handle(), Message, WParam, LParam);
    }
}
