#include "spoken_notice.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

class NoticeReading : public QAccessibleWidget {
public:
    explicit NoticeReading(SpokenNotice* notice) : QAccessibleWidget(notice, QAccessible::Notification) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return static_cast<const SpokenNotice*>(widget())->Message();
        return t == QAccessible::Description ? QString() : QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* ReadingOfNotice(const QString& className, QObject* object)
{
    if (className != QLatin1String("SpokenNotice"))
        return nullptr;
    return new NoticeReading(static_cast<SpokenNotice*>(object));
}

}  // namespace

SpokenNotice::SpokenNotice(QWidget* parent) : QWidget(parent)
{
    static const bool readable = (QAccessible::installFactory(ReadingOfNotice), true);
    (void)readable;
    setObjectName(QStringLiteral("SpokenNotice"));
    setFocusPolicy(Qt::NoFocus);
    // Nothing to see: the panel's lamps and labels show the same.
    setFixedSize(0, 0);
    hide();
}

void SpokenNotice::Tell(const QString& message)
{
    message_ = message;
    // A reader speaks a notification when it starts showing.
    hide();
    show();
}
