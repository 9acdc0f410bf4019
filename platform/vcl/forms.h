// Forms and the application that runs them.
#pragma once

#include <memory>
#include <type_traits>

#include "controls.h"
#include "window_frame.h"

// What becomes of a form that is asked to close; its OnClose may change it.
// The main form stays open on caNone; on any other value the program ends.
enum TCloseAction { caNone, caHide, caFree, caMinimize };

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;

// A top-level window. Left, Top, Width and Height are its outer size, frame
// and caption bar included, as a form's SetBounds gives them.
class TForm : public TWinControl {
public:
    explicit TForm(TComponent* AOwner);

    TNotifyEvent OnCreate;  // runs once the form and its controls are made
    TCloseEvent OnClose;

    void Show();
    void Close();

protected:
    int FrameWidth() const override { return TWindowFrame::Width; }
    int FrameHeight() const override { return TWindowFrame::Height; }
    void ShowCaption(const String& Text) override;

private:
    friend class TApplication;
    friend class FormWindow;
    void DoCreate();
    bool CloseQueried();  // true when the window is to go
};

class TApplication : public TComponent {
public:
    explicit TApplication(TComponent* AOwner);
    ~TApplication() override;

    // Makes the toolkit's application object. Ends the program after
    // answering --help or --version, and, with a word on how to run it,
    // where there is no display to show a window on.
    void Initialize();

    // Makes a form owned by the application; the first one becomes the main
    // form. Reference is set before the form's OnCreate runs.
    template <class F>
    void CreateForm(F*& Reference)
    {
        static_assert(std::is_base_of_v<TForm, F>, "CreateForm makes forms");
        F* form = new F(this);
        Reference = form;
        FormCreated(form);
    }

    // Shows the main form and handles messages until the main form closes;
    // then frees the forms. The program ends after it.
    void Run();

    // Ends Run: no timer ticks from here on.
    void Terminate();

    bool Terminated() const { return terminated_; }
    TForm* MainForm() const { return mainForm_; }

protected:
    void ComponentRemoved(TComponent* AComponent) override;

private:
    void FormCreated(TForm* Form);

    // The backend's calls to its toolkit: shows the main form and handles
    // messages until Terminate; ends that loop; frees the toolkit.
    void RunMessageLoop();
    void QuitMessageLoop();
    void FreeToolkit();

    // The toolkit has lost its display and the program ends: the main form
    // closes as from its close box, and the toolkit is asked for nothing more.
    void CloseWithoutToolkit();

    std::unique_ptr<TNativeToolkit> toolkit_;
    TForm* mainForm_ = nullptr;
    bool terminated_ = false;
    bool running_ = false;
};

extern TApplication* Application;
