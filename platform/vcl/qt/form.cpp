#include <QFont>
#include <QLocale>

#include "form_window.h"
#include "forms.h"
#include "window_role.h"

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner, new FormWindow(*this))
{
    // The controls' sizes are made for an 8-point sans serif at 96 pixels
    // per inch, 11 pixels high: set in pixels, the text fits them on any screen.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    Handle()->setFont(font);
    // The captions are German: a screen reader is told so, to speak them with a German voice.
    Handle()->setLocale(QLocale(QLocale::German, QLocale::Germany));
    // The form and the windows made beside it read as windows to a screen reader.
    ReadTopLevelWidgetsAsFrames();
}

void TForm::ShowCaption(const String& Text)
{
    Handle()->setWindowTitle(QString::fromUtf8(Text));
}

void TForm::Show()
{
    Handle()->show();
}

// The window's own close box comes the same way, through closeEvent.
void TForm::Close()
{
    Handle()->close();
}
