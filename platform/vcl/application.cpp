#include "extctrls.h"
#include "forms.h"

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

}  // namespace

TApplication* Application = &TheApplication;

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
    // The program ends with Run: the forms go, then what they shared, before
    // main returns.
    DestroyComponents();
    FreeToolkit();
}

void TApplication::Terminate()
{
    terminated_ = true;
    StopTimers(*this);
    // Only a running loop is told: the word would wait for the next one.
    if (running_)
        QuitMessageLoop();
}

void TApplication::CloseWithoutToolkit()
{
    running_ = false;  // no loop to tell
    if (mainForm_)
        mainForm_->CloseQueried();
}
