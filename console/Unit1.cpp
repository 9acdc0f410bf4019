#include "Unit1.h"

#include "relay_control.h"

TForm1* Form1 = nullptr;

namespace {

struct ControlLayout {
    TWinControl* Control;
    TWinControl* Parent;
    int Left, Top, Width, Height;
    const char* Caption;
    int TabOrder;
};

}  // namespace

// The window's make-up: the controls, where they sit, what they say, and
// which handler each event calls.
TForm1::TForm1(TComponent* Owner) : TForm(Owner)
{
    SetBounds(376, 463, 193, 243);
    Caption = "Form1";

    Button1 = new TButton(this);
    GroupBox1 = new TGroupBox(this);
    CheckBox1 = new TCheckBox(this);
    CheckBox2 = new TCheckBox(this);
    CheckBox3 = new TCheckBox(this);
    Timer1 = new TTimer(this);
    Button2 = new TButton(this);
    Button3 = new TButton(this);

    // clang-format off
    const ControlLayout Layout[] = {
        // control   parent     left  top  width height  caption                      tab order
        {GroupBox1, this,       8,    8,   161,  105,   "Byte für Relaiskarte",      1},
        {CheckBox1, GroupBox1,  16,   24,  97,   17,    "Relais 1",                  0},
        {CheckBox2, GroupBox1,  16,   48,  97,   17,    "Relais 2",                  1},
        {CheckBox3, GroupBox1,  16,   72,  97,   17,    "Relais 3",                  2},
        {Button1,   this,       8,    120, 161,  25,    "Send Byte zur Relaiskarte", 0},
        {Button2,   this,       8,    152, 161,  25,    "Timer ON",                  2},
        {Button3,   this,       8,    184, 161,  25,    "Timer OFF",                 3},
    };
    // clang-format on
    for (const ControlLayout& Item : Layout) {
        Item.Control->Parent = Item.Parent;
        Item.Control->SetBounds(Item.Left, Item.Top, Item.Width, Item.Height);
        Item.Control->Caption = Item.Caption;
    }
    // A tab order counts among the siblings already there, so it goes last.
    for (const ControlLayout& Item : Layout)
        Item.Control->TabOrder = Item.TabOrder;

    Timer1->Interval = 500;
    Timer1->Enabled = false;

    OnCreate = Bind(this, &TForm1::FormCreate);
    OnClose = Bind(this, &TForm1::FormClose);
    Button1->OnClick = Bind(this, &TForm1::Button1Click);
    Timer1->OnTimer = Bind(this, &TForm1::Timer1Timer);
    Button2->OnClick = Bind(this, &TForm1::Button2Click);
    Button3->OnClick = Bind(this, &TForm1::Button3Click);
}

void TForm1::FormCreate(TObject* /*Sender*/)
{
    StartRelayConsole();
}

void TForm1::FormClose(TObject* /*Sender*/, TCloseAction& /*Action*/)
{
    ShutDownRelayConsole();
}

void TForm1::Button1Click(TObject* /*Sender*/)
{
    SendRelayState(CheckBox1->Checked, CheckBox2->Checked, CheckBox3->Checked);
}

void TForm1::Timer1Timer(TObject* /*Sender*/)
{
    SendCountingStep();
}

void TForm1::Button2Click(TObject* /*Sender*/)
{
    Timer1->Enabled = true;
}

void TForm1::Button3Click(TObject* /*Sender*/)
{
    Timer1->Enabled = false;
}
