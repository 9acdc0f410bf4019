#include "win32_toolkit.h"

#include "forms.h"

namespace {

TWin32Toolkit* current = nullptr;

// The controls' sizes are made for 8-point MS Sans Serif at 96 pixels per
// inch: 11 pixels from the top of the capitals to the bottom of the descenders.
HFONT MakeFormFont()
{
    return CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"MS Sans Serif");
}

}  // namespace

TWin32Toolkit::TWin32Toolkit()
    : parking_(CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, GetModuleHandleW(nullptr),
                               nullptr)),
      font_(MakeFormFont())
{
    current = this;
}

TWin32Toolkit::~TWin32Toolkit()
{
    current = nullptr;
    DestroyWindow(parking_);
    DeleteObject(font_);
}

TWin32Toolkit& Toolkit()
{
    if (!current)
        Application->Initialize();
    return *current;
}
