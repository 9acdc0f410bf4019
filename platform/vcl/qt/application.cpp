#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QWidget>

#include "companion_windows.h"
#include "display_check.h"
#include "display_loss.h"
#include "forms.h"
#include "process_room.h"
#include "program_end.h"
#include "start_options.h"
#include "standard_streams.h"
#include "screen_fit.h"
#include "signal_taking.h"
#include "termination_signals.h"
#include "x_server.h"

namespace {

TBounds BoundsOf(const TForm& Form)
{
    return {Form.Left, Form.Top, Form.Width, Form.Height};
}

void Say(const char* Words)
{
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, Words);
}

// From the toolkit's making to its freeing. A signal that comes while the main
// form is still being made, its port opening, waits in its pipe and closes the
// form as soon as the loop runs, instead of ending the program with the port open.
std::unique_ptr<TerminationSignals>& CloseOnSignals()
{
    static std::unique_ptr<TerminationSignals> caught;
    return caught;
}

// CloseAtOnce closes the main form without the toolkit.
void CatchTerminationSignals(void (*CloseAtOnce)())
{
    if (CloseOnSignals())
        return;
    CloseOnSignals() = std::make_unique<TerminationSignals>(
        [] {
            if (TForm* Main = Application->MainForm())
                Main->Close();
            else
                Application->Terminate();
        },
        CloseAtOnce);
}

}  // namespace

// Here, where the toolkit's type is whole: the application owns it.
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
    // Before the X connection and the port are opened, so that neither takes
    // the number of a closed standard stream.
    OpenClosedStandardStreams();
    // Words on standard error are a courtesy: a reader that went away
    // (`| head -1`) must not end the program before its port is closed.
    TakeSignal(SIGPIPE, SIG_IGN);
    // A test harness may have made the application object already.
    if (toolkit_ || QCoreApplication::instance())
        return;
    AnswerStartOptions();
    // Before the port opens: what the window cannot do without.
    ExitUnlessTheProcessHasRoom();
    ExitUnlessThereIsADisplay();
    EndWhenQtGetsNoThread(+[] { Application->CloseWithoutToolkit(); });
    // The program takes nothing from its command line; Qt gets only its name.
    static int argc = 1;
    static char* argv[] = {program_invocation_name, nullptr};
    toolkit_ = std::make_unique<QApplication>(argc, argv);
    LetGoOfTheDisplayCheck();
    // The main form decides when the program ends, not the last window shown.
    QApplication::setQuitOnLastWindowClosed(false);
    CatchTerminationSignals(+[] { Application->CloseWithoutToolkit(); });
}

void TApplication::RunMessageLoop()
{
    // The form's place is its own, unless the screen has no room for it there.
    KeepOnScreen(*mainForm_->Handle(), QSize(mainForm_->Width, mainForm_->Height));
    mainForm_->Show();
    const auto companions = MakeCompanionWindows(BoundsOf(*mainForm_));
    for (const auto& window : companions)
        window->show();

    // Where a test harness made the toolkit, the signals are caught from here on.
    CatchTerminationSignals(+[] { Application->CloseWithoutToolkit(); });
    TDestroyedWindowWatch closeWhenDestroyed(*mainForm_->Handle(), [this] {
        Say("the main window was destroyed by another X client - it closes as its close box would");
        if (mainForm_)
            mainForm_->Close();
    });
    // Qt's exit(1) comes from deep inside the loop: nothing of Qt may run
    // after the form's close, so the program ends right there.
    TExitDuringMessageLoop closeWhenTheDisplayGoes([this] {
        // Another client can close the connection of a server that runs on (xkill).
        Say(XServerAnswers() ? "another X client closed the program's connection to the display (as xkill does) - "
                               "the window closes as its close box would"
                             : "the display went away - the window closes as its close box would");
        CloseWithoutToolkit();
        std::fflush(nullptr);
        std::_Exit(EXIT_FAILURE);
    });
    if (!terminated_) {
        running_ = true;
        QApplication::exec();
        running_ = false;
    }
}

void TApplication::QuitMessageLoop()
{
    QApplication::exit(0);
}

// Qt needs its application object gone before static destruction, and the
// signals' notifier needs it until then.
// A signal other than SIGTERM, SIGINT and SIGHUP ends the program by itself.
void TApplication::FreeToolkit()
{
    const int endingSignal = TerminationSignals::EndingSignal();
    CloseOnSignals().reset();
    toolkit_.reset();
    if (endingSignal != 0)
        EndBySignal(endingSignal);
}
