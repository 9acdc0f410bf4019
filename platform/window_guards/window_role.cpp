#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

#include "window_role.h"

namespace {

// Asked for whether it is a window when it is read, not when it was first
// seen: a widget made without a parent is a window until a layout takes it in.
class PlainWidgetReading : public QAccessibleWidget {
public:
    explicit PlainWidgetReading(QWidget* widget) : QAccessibleWidget(widget) {}

    QAccessible::Role role() const override
    {
        return widget()->isWindow() ? QAccessible::Window : QAccessibleWidget::role();
    }
};

// Asked once for each class of an object, the most derived first: only a
// widget that has no class of its own to Qt is ours to read. A dialog, a
// tooltip or a menu keeps its own reading.
QAccessibleInterface* FrameForPlainWindow(const QString& className, QObject* object)
{
    if (className != QLatin1String("QWidget") || !object || !object->isWidgetType())
        return nullptr;
    // A window's name is its caption, as Qt gives it to any window.
    return new PlainWidgetReading(static_cast<QWidget*>(object));
}

}  // namespace

void ReadTopLevelWidgetsAsFrames()
{
    static const bool installed = (QAccessible::installFactory(FrameForPlainWindow), true);
    (void)installed;
}
