#include "forms.h"
#include "start_options.h"
#include "win32_toolkit.h"

namespace {

// Tab, the arrow keys and Space move the focus and press buttons as in a
// dialog; everything else goes to its window.
void DispatchToWindow(MSG& Message)
{
    const bool isKey = Message.message >= WM_KEYFIRST && Message.message <= WM_KEYLAST;
    HWND topLevel = Message.hwnd ? GetAncestor(Message.hwnd, GA_ROOT) : nullptr;
    if (isKey && topLevel && IsDialogMessageW(topLevel, &Message))
        return;
    TranslateMessage(&Message);
    DispatchMessageW(&Message);
}

}  // namespace

// Here, where the toolkit's type is whole: the application owns it.
TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {}

TApplication::~TApplication()
{
    DestroyComponents();
    toolkit_.reset();
}

void TApplication::Initialize()
{
    AnswerStartOptions();
    if (!toolkit_)
        toolkit_ = std::make_unique<TWin32Toolkit>();
}

void TApplication::RunMessageLoop()
{
    mainForm_->Show();
    if (terminated_)
        return;
    running_ = true;
    MSG Message;
    while (GetMessageW(&Message, nullptr, 0, 0) > 0)
        DispatchToWindow(Message);
    running_ = false;
}

void TApplication::QuitMessageLoop()
{
    PostQuitMessage(0);
}

void TApplication::FreeToolkit()
{
    toolkit_.reset();
}
