// Text crosses into USER32 through the wide-character calls: the widget set
// keeps UTF-8, so "für" is shown as it is written, whatever the code page.
#pragma once

#include <string>

#include <windows.h>

std::wstring Widen(const std::string& Utf8);

void ShowWindowText(HWND Window, const std::string& Utf8);
