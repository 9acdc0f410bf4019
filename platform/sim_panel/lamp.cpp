#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>

#include "lamp.h"

namespace {

constexpr int kDiameter = 16;
constexpr int kGap = 3;

// Read-only: a lamp shows what the card drives, it switches nothing.
class LampReading : public QAccessibleWidget {
public:
    explicit LampReading(Lamp* lamp) : QAccessibleWidget(lamp, QAccessible::CheckBox, lamp->Name()) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = static_cast<const Lamp*>(widget())->IsLit();
        state.readOnly = true;
        return state;
    }

    // The tooltip says the name again: a reader would say it twice.
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Description ? QString() : QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* ReadingOfLamp(const QString& className, QObject* object)
{
    if (className != QLatin1String("Lamp"))
        return nullptr;
    return new LampReading(static_cast<Lamp*>(object));
}

}  // namespace

Lamp::Lamp(const QString& name, QColor litColour, QWidget* parent) : QWidget(parent), name_(name), litColour_(litColour)
{
    setObjectName(name);
    setToolTip(name);
    // Qt asks its factories when it first meets a widget: before any lamp is read.
    static const bool readable = (QAccessible::installFactory(ReadingOfLamp), true);
    (void)readable;
}

void Lamp::SetLit(bool lit)
{
    if (lit == lit_)
        return;
    lit_ = lit;
    update();
    // A reader that follows the panel hears the lamp go on or off.
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

QSize Lamp::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {qMax(kDiameter, metrics.horizontalAdvance(name_)) + 4, kDiameter + kGap + metrics.height()};
}

void Lamp::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // A dark lamp still shows its colour faintly, as an unlit LED does.
    const QRect bulb((width() - kDiameter) / 2, 0, kDiameter, kDiameter);
    painter.setPen(QPen(QColor(40, 40, 40), 1));
    painter.setBrush(lit_ ? litColour_ : litColour_.darker(400));
    painter.drawEllipse(bulb);

    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(0, kDiameter + kGap, width(), height() - kDiameter - kGap), Qt::AlignHCenter | Qt::AlignTop,
                     name_);
}
