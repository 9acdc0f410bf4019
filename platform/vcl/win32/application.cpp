#include "extctrls.h"
#include "forms.h"
#include "win32_toolkit.h"

namespace {

TApplication TheApplication(nullptr);

// Every timer of every form, wherever it hangs in the ownership tree.
void StopTimers(TComponent& Component)
{
    for (int i = 0; i < Component.ComponentCount(); ++i) {
        TComponent* owned = Component.Components(i);
        if (auto* timer = dynamic_cast<TTimer*>(owned))
            timer->Enabled = false;
        StopTimers(*owned);
    }
}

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

TApplication* Application = &TheApplication;

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {}

TApplication::~TApplication()
{
    DestroyComponents();
    toolkit_.reset();
}

void TApplication::Initialize()
{
    if (!toolkit_)
        toolkit_ = std::make_unique<TWin32Toolkit>();
}

void TApplication::FormCreated(TForm* Form)
{
    if (!mainForm_) {
        mainForm_ = Form;
        terminated_ = false;  // a new main form, a new run
    }
    Form->DoCreate();
}

void TApplication::ComponentRemoved(TComponent* AComponent)
{
    if (AComponent == mainForm_)
        mainForm_ = nullptr;
}

void TApplication::Run()
{
    if (!mainForm_)
        return;
    RunMessageLoop();
    // The program ends with Run: the forms go, then what they shared.
    DestroyComponents();
    toolkit_.reset();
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

void TApplication::Terminate()
{
    terminated_ = true;
    StopTimers(*this);
    // Only a running loop is told: the quit message would wait for the next one.
    if (running_)
        PostQuitMessage(0);
}
