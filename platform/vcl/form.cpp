#include "forms.h"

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

    // Whatever else it says, a main form that closes ends the program. The
    // program has no other form: one that is not the main form only hides.
    if (isMainForm)
        Application->Terminate();
    return true;
}
