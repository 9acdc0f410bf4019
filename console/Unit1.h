// The main window: three relay boxes and a send button, and a timer that
// sends the counting pattern. Its handlers only read their boxes and call
// one operation of relay_control each. The T classes are the widget set's,
// the Visual Component Library's names, which platform/vcl/ stands in for.
#pragma once

#include "classes.h"
#include "controls.h"
#include "extctrls.h"
#include "forms.h"
#include "stdctrls.h"

class TForm1 : public TForm {
public:  // the form's controls and handlers, named as the constructor in Unit1.cpp makes them
    TButton* Button1;
    TGroupBox* GroupBox1;
    TCheckBox* CheckBox1;
    TCheckBox* CheckBox2;
    TCheckBox* CheckBox3;
    TTimer* Timer1;
    TButton* Button2;
    TButton* Button3;
    void FormCreate(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void Button1Click(TObject* Sender);
    void Timer1Timer(TObject* Sender);
    void Button2Click(TObject* Sender);
    void Button3Click(TObject* Sender);

public:
    explicit TForm1(TComponent* Owner);
};

extern TForm1* Form1;
