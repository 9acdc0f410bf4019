#include <cerrno>

#include <QApplication>
#include <QWidget>

#include "companion_windows.h"
#include "display_check.h"
#include "extctrls.h"
#include "forms.h"
#include "termination_signals.h"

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

TBounds BoundsOf(const TForm& Form) { return {Form.Left, Form.Top, Form.Width, Form.Height}; }

}  // namespace

TApplication* Application = &TheApplication;

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {}

TApplication::~TApplication()
{
    // Run() has freed everything by now. Forms still here go, but a toolkit
    // still here stays: Qt cannot be torn down once static destruction has
    // begun, and the process ends right after this anyway.
    DestroyComponents();
    (void)toolkit_.release();
}

void TApplication::Initialize()
{
    // A test harness may have made the application object already.
    if (toolkit_ || QCoreApplication::instance())
        return;
    ExitUnlessThereIsADisplay();
    // The program takes nothing from its command line; Qt gets only its name.
    static int argc = 1;
    static char* argv[] = {program_invocation_name, nullptr};
    toolkit_ = std::make_unique<QApplication>(argc, argv);
    // The main form decides when the program ends, not the last window shown.
    QApplication::setQuitOnLastWindowClosed(false);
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
    // The program ends with Run: the forms and then the toolkit go before
    // main returns, as Qt needs its application object gone before static
    // destruction.
    DestroyComponents();
    toolkit_.reset();
}

void TApplication::RunMessageLoop()
{
    mainForm_->Show();
    const auto companions = MakeCompanionWindows(BoundsOf(*mainForm_));
    for (const auto& window : companions)
        window->show();

    TerminationSignals closeOnSignals([this] {
        if (mainForm_)
            mainForm_->Close();
        else
            Terminate();
    });
    if (!terminated_) {
        running_ = true;
        QApplication::exec();
        running_ = false;
    }
}

void TApplication::Terminate()
{
    terminated_ = true;
    StopTimers(*this);
    // Only a running loop is told: Qt would keep the word for the next one.
    if (running_)
        QApplication::exit(0);
}
