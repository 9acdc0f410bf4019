#include "spoken_notice.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

// Long enough for a reader to have taken the answer's words, short enough
// that the next readings of a counting card soon come again.
constexpr qint64 kAnswerHoldsTheLineMs = 2000;

class NoticeReading : public QAccessibleWidget {
public:
    explicit NoticeReading(SpokenNotice* notice) : QAccessibleWidget(notice, QAccessible::Notification) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return static_cast<const QLabel*>(widget())->text();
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

SpokenNotice::SpokenNotice()
{
    static const bool readable = (QAccessible::installFactory(ReadingOfNotice), true);
    (void)readable;
    setObjectName(QStringLiteral("SpokenNotice"));
    // A long message is cut at the panel's edge rather than widening it.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void SpokenNotice::Tell(const QString& message)
{
    answered_.start();
    Show(message);
}

void SpokenNotice::TellReading(const QString& reading)
{
    if (answered_.isValid() && answered_.elapsed() < kAnswerHoldsTheLineMs)
        return;
    Show(reading);
}

void SpokenNotice::Show(const QString& message)
{
    setText(message);
    // A reader speaks a notification when it starts showing; hidden and
    // shown again before the loop runs, it is never seen to blink.
    hide();
    show();
}
