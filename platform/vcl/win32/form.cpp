#include "form_window.h"
#include "forms.h"
#include "window_text.h"

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner, FormWindow::Create()) {}

void TForm::ShowCaption(const String& Text) { ShowWindowText(Handle(), Text); }

void TForm::Show()
{
    ShowWindow(Handle(), SW_SHOW);
    UpdateWindow(Handle());
}

void TForm::Close() { SendMessageW(Handle(), WM_CLOSE, 0, 0); }

void TForm::DoCreate()
{
    if (OnCreate)
        OnCreate(this);
}

bool TForm::CloseQueried()
{
    const bool isMainForm = Application->MainForm() == this;
    // The program is ending already: OnClose has had its say once.
    if (isMainForm && Application->Terminated())
        return true;

    TCloseAction Action = caHide;
    if (OnClose)
        OnClose(this, Action);
    if (Action == caNone)
        return false;

    // Whatever else it says, a main form that closes ends the program.
    if (isMainForm) {
        Application->Terminate();
        return true;
    }
    switch (Action) {
    case caMinimize:
        ShowWindow(Handle(), SW_MINIMIZE);
        return false;
    case caFree:
        // Not from inside its own close message.
        FormWindow::FreeLater(*this);
        return true;
    default:
        return true;
    }
}
