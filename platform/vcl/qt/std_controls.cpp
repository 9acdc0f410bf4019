#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>

#include "stdctrls.h"

namespace {

QPushButton* PushButtonOf(const TControl& Control) { return static_cast<QPushButton*>(Control.Handle()); }
QCheckBox* CheckBoxOf(const TControl& Control) { return static_cast<QCheckBox*>(Control.Handle()); }
QGroupBox* GroupBoxOf(const TControl& Control) { return static_cast<QGroupBox*>(Control.Handle()); }

}  // namespace

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner, new QPushButton)
{
    QObject::connect(PushButtonOf(*this), &QPushButton::clicked, [this] { Click(); });
}

void TButton::ShowCaption(const String& Text) { PushButtonOf(*this)->setText(QString::fromUtf8(Text)); }

TCheckBox::TCheckBox(TComponent* AOwner) : TWinControl(AOwner, new QCheckBox) {}

bool TCheckBox::GetChecked() const { return CheckBoxOf(*this)->isChecked(); }
void TCheckBox::SetChecked(bool Value) { CheckBoxOf(*this)->setChecked(Value); }
void TCheckBox::ShowCaption(const String& Text) { CheckBoxOf(*this)->setText(QString::fromUtf8(Text)); }

TGroupBox::TGroupBox(TComponent* AOwner) : TWinControl(AOwner, new QGroupBox) {}

void TGroupBox::ShowCaption(const String& Text) { GroupBoxOf(*this)->setTitle(QString::fromUtf8(Text)); }
