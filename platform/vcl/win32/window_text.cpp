/*
 * Converts UTF-8 to UTF-16 for window captions, measuring first and converting second.
 */
#include "window_text.h"

std::wstring Widen(const std::string& Utf8)
{
    // MultiByteToWideChar treats a length of zero as an error, so empty text returns early.
    if (Utf8.empty())
        return {};
    const int size = static_cast<int>(Utf8.size());
    const int wideSize = MultiByteToWideChar(CP_UTF8, 0, Utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(wideSize), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, Utf8.data(), size, wide.data(), wideSize);
    return wide;
}

void ShowWindowText(HWND Window, const std::string& Utf8)
{
    SetWindowTextW(Window, Widen(Utf8).c_str());
}
