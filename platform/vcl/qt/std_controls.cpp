/*
 * Puts the button, check box and group box on their Qt widgets and passes captions and the tick
 * through to them. Each constructor creates the widget type that its cast helper assumes, so the
 * two must change together. A press, by mouse or key, arrives as Qt's clicked signal and goes on
 * to Click().
 */
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>

#include "stdctrls.h"

namespace {

// A focused Windows button is pressed by Return and the keypad's Enter as
// well as by Space; Qt's answers Return only in a dialog.
class PushButton : public QPushButton {
protected:
    void keyPressEvent(QKeyEvent* Event) override
    {
        const bool enter = Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter;
        // The modifiers must equal themselves masked with KeypadModifier, so no other may be held:
        // the keypad's Enter passes, Ctrl+Return goes to QPushButton. Auto-repeat is left out so
        // that a held key does not click again and again.
        if (enter && !Event->isAutoRepeat() && Event->modifiers() == (Event->modifiers() & Qt::KeypadModifier))
            click();
        else
            QPushButton::keyPressEvent(Event);
    }
};

// The cast is unchecked: pass only a control whose constructor made a QPushButton.
QPushButton* PushButtonOf(const TControl& Control)
{
    return static_cast<QPushButton*>(Control.Handle());
}
QCheckBox* CheckBoxOf(const TControl& Control)
{
    return static_cast<QCheckBox*>(Control.Handle());
}
QGroupBox* GroupBoxOf(const TControl& Control)
{
    return static_cast<QGroupBox*>(Control.Handle());
}

}  // namespace

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner, new PushButton)
{
    QObject::connect(PushButtonOf(*this), &QPushButton::clicked, [this] { Click(); });
}

void TButton::ShowCaption(const String& Text)
{
    PushButtonOf(*this)->setText(QString::fromUtf8(Text));
}

TCheckBox::TCheckBox(TComponent* AOwner) : TWinControl(AOwner, new QCheckBox) {}

bool TCheckBox::GetChecked() const
{
    return CheckBoxOf(*this)->isChecked();
}
void TCheckBox::SetChecked(bool Value)
{
    CheckBoxOf(*this)->setChecked(Value);
}
void TCheckBox::ShowCaption(const String& Text)
{
    CheckBoxOf(*this)->setText(QString::fromUtf8(Text));
}

TGroupBox::TGroupBox(TComponent* AOwner) : TWinControl(AOwner, new QGroupBox) {}

void TGroupBox::ShowCaption(const String& Text)
{
    GroupBoxOf(*this)->setTitle(QString::fromUtf8(Text));
}
