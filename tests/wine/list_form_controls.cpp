// Lists what a running program's window "Form1" holds, as Windows sees it:
// each child window in Z order (the order Tab moves in), with its class, kind,
// caption, place in its parent, check state and whether it has the focus, then " @ x,y": the
// control's centre on the screen, for a test to click.
//
// usage: list-form-controls.exe [TITLE]     exit 1 when there is no such window
#include <cstdio>
#include <string>

#include <windows.h>

namespace {

std::string Utf8(const std::wstring& Wide)
{
    if (Wide.empty())
        return {};
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, Wide.data(), static_cast<int>(Wide.size()), nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, Wide.data(), static_cast<int>(Wide.size()), text.data(), size, nullptr, nullptr);
    return text;
}

std::string TextOf(HWND Window)
{
    wchar_t text[256] = {};
    GetWindowTextW(Window, text, 256);
    return Utf8(text);
}

std::string ClassOf(HWND Window)
{
    wchar_t name[64] = {};
    GetClassNameW(Window, name, 64);
    return Utf8(name);
}

const char* KindOf(HWND Window)
{
    if (ClassOf(Window) != "Button")
        return "-";
    switch (GetWindowLongW(Window, GWL_STYLE) & BS_TYPEMASK) {
    case BS_PUSHBUTTON:
    case BS_DEFPUSHBUTTON: return "push";
    case BS_AUTOCHECKBOX: return "autocheckbox";
    case BS_GROUPBOX: return "groupbox";
    default: return "other";
    }
}

const char* CheckOf(HWND Window)
{
    if (std::string(KindOf(Window)) != "autocheckbox")
        return "";
    return SendMessageW(Window, BM_GETCHECK, 0, 0) == BST_CHECKED ? " checked" : " unchecked";
}

// The focus belongs to the form's thread; another process asks for it so.
HWND FocusOf(HWND Form)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(Form, nullptr), &info))
        return nullptr;
    return info.hwndFocus;
}

void ListChildren(HWND Parent, HWND Focus, int Depth)
{
    for (HWND child = GetWindow(Parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT bounds{};
        GetWindowRect(child, &bounds);
        const POINT centre{(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2};
        MapWindowPoints(HWND_DESKTOP, Parent, reinterpret_cast<POINT*>(&bounds), 2);
        std::printf("%*s%s %s \"%s\" %ld,%ld %ldx%ld%s%s%s @ %ld,%ld\n", 2 * Depth, "", ClassOf(child).c_str(),
                    KindOf(child), TextOf(child).c_str(), bounds.left, bounds.top, bounds.right - bounds.left,
                    bounds.bottom - bounds.top, CheckOf(child), IsWindowVisible(child) ? "" : " hidden",
                    child == Focus ? " focused" : "", centre.x, centre.y);
        ListChildren(child, Focus, Depth + 1);
    }
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    const wchar_t* title = argc > 1 ? argv[1] : L"Form1";
    HWND form = FindWindowW(nullptr, title);
    if (!form) {
        std::fprintf(stderr, "no window \"%s\"\n", Utf8(title).c_str());
        return 1;
    }
    RECT bounds{};
    GetWindowRect(form, &bounds);
    std::printf("%s \"%s\" %ld,%ld %ldx%ld%s\n", ClassOf(form).c_str(), TextOf(form).c_str(), bounds.left, bounds.top,
                bounds.right - bounds.left, bounds.bottom - bounds.top, IsWindowVisible(form) ? "" : " hidden");
    ListChildren(form, FocusOf(form), 1);
    return 0;
}
