// The top-level window behind a form: hands its close requests, its
// buttons' clicks and the end of the session to the form, and the focus to
// its first control.
#pragma once

#include <windows.h>

class TForm;

class FormWindow {
public:
    // Hidden until the form is shown.
    static HWND Create();

private:
    static LRESULT CALLBACK Procedure(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);
    static LRESULT HandleMessage(TForm& Form, UINT Message, WPARAM WParam, LPARAM LParam);
};
