/*
 * Creates, titles, shows and closes a form through its native window.
 */
#include "form_window.h"
#include "forms.h"
#include "window_text.h"

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner, FormWindow::Create()) {}

void TForm::ShowCaption(const String& Text)
{
    ShowWindowText(Handle(), Text);
}

void TForm::Show()
{
    ShowWindow(Handle(), SW_SHOW);
    UpdateWindow(Handle());
}

void TForm::Close()
{
    // SendMessageW returns only once WM_CLOSE has been handled, so the form has decided by then.
    SendMessageW(Handle(), WM_CLOSE, 0, 0);
}
