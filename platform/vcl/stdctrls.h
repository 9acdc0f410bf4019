// The standard controls the forms use: push button, check box, group box.
#pragma once

#include "controls.h"

class TButton : public TWinControl {
public:
    explicit TButton(TComponent* AOwner);

    TNotifyEvent OnClick;

    // What a mouse click, or Space on the focused button, does.
    void Click();

protected:
    void ShowCaption(const String& Text) override;
};

class TCheckBox : public TWinControl {
    bool GetChecked() const;
    void SetChecked(bool Value);

public:
    explicit TCheckBox(TComponent* AOwner);

    // What the box shows; ticking it is all a click does.
    TProperty<TCheckBox, bool, &TCheckBox::GetChecked, &TCheckBox::SetChecked> Checked{this};

protected:
    void ShowCaption(const String& Text) override;
};

class TGroupBox : public TWinControl {
public:
    explicit TGroupBox(TComponent* AOwner);

protected:
    void ShowCaption(const String& Text) override;
};
