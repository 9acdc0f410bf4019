#include "read_out.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QVBoxLayout>

namespace {

constexpr int kFocusMargin = 2;

// It shows what the card does and takes no input: read-only, and focusable
// only so that the reader comes to it.
class ReadOutReading : public QAccessibleWidget {
public:
    explicit ReadOutReading(ReadOut* readOut) : QAccessibleWidget(readOut, QAccessible::Client) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return static_cast<const ReadOut*>(widget())->Reading();
        return t == QAccessible::Description ? QString() : QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        return state;
    }
};

QAccessibleInterface* ReadingOfReadOut(const QString& className, QObject* object)
{
    if (className != QLatin1String("ReadOut"))
        return nullptr;
    return new ReadOutReading(static_cast<ReadOut*>(object));
}

}  // namespace

ReadOut::ReadOut(QWidget* content, QWidget* parent) : QWidget(parent)
{
    // Qt asks its factories when it first meets a widget: before any read-out is read.
    static const bool readable = (QAccessible::installFactory(ReadingOfReadOut), true);
    (void)readable;
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kFocusMargin, kFocusMargin, kFocusMargin, kFocusMargin);
    layout->addWidget(content);
}

void ReadOut::SetReading(const QString& reading)
{
    if (reading == reading_)
        return;
    reading_ = reading;
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
    if (hasFocus() && focusedChange_)
        focusedChange_(reading_);
}

// The focus is drawn around the content, as a sighted keyboard user looks for it.
void ReadOut::paintEvent(QPaintEvent*)
{
    if (!hasFocus())
        return;
    QPainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.backgroundColor = palette().color(QPalette::Window);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

void ReadOut::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void ReadOut::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}
