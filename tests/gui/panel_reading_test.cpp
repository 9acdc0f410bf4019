// What a screen reader user gets from the simulated card's panel: its parts
// reached by Tab, each one read-only item saying its reading; a focused
// part's new reading told as it comes, once a frame; the main window's
// buttons answered after their frame; the close refused with its reason.
// What is told is what the panel's notification says each time it shows,
// as a reader speaks it then.
#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "bit_master.h"
#include "form_fixture.h"
#include "offscreen_test_main.h"
#include "relay_card_panel.h"
#include "relay_control.h"

namespace {

QAccessibleInterface* ReadingOf(QWidget* widget)
{
    return QAccessible::queryAccessibleInterface(widget);
}

// Everything the panel tells, in order: the notification's name each time it shows.
class ToldToAReader : public QObject {
public:
    explicit ToldToAReader(RelayCardPanel& panel)
    {
        for (QWidget* child : panel.findChildren<QWidget*>()) {
            QAccessibleInterface* reading = ReadingOf(child);
            if (reading && reading->role() == QAccessible::Notification)
                notice_ = child;
        }
        if (notice_)
            notice_->installEventFilter(this);
    }

    // A reader speaks a notification as the message alone inside a status bar.
    bool InAStatusBar() const
    {
        for (QAccessibleInterface* up = notice_ ? ReadingOf(notice_)->parent() : nullptr; up; up = up->parent())
            if (up->role() == QAccessible::StatusBar)
                return true;
        return false;
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            told.push_back(ReadingOf(notice_)->text(QAccessible::Name));
        return false;
    }

    std::vector<QString> told;

private:
    QWidget* notice_ = nullptr;
};

// The parts Tab goes through, from the panel's first, in order.
std::vector<QWidget*> TabStops(RelayCardPanel& panel)
{
    std::vector<QWidget*> stops;
    QWidget* first = nullptr;
    for (QWidget* at = panel.nextInFocusChain(); at != &panel && at != first; at = at->nextInFocusChain()) {
        if (!(at->focusPolicy() & Qt::TabFocus) || !at->isVisibleTo(&panel))
            continue;
        if (!first)
            first = at;
        stops.push_back(at);
    }
    return stops;
}

QStringList NamesOf(const std::vector<QWidget*>& widgets)
{
    QStringList names;
    for (QWidget* widget : widgets)
        names << ReadingOf(widget)->text(QAccessible::Name);
    return names;
}

}  // namespace

class PanelReadingTest : public QObject {
    Q_OBJECT

private slots:
    void init() { fixture_ = std::make_unique<FormOnSimulatedCard>(); }
    void cleanup()
    {
        panel_.reset();
        fixture_.reset();
    }

    void TabGoesThroughThePartsEachReadOnlyWithItsReading()
    {
        QVERIFY(fixture_->Ready());
        MakePanel();
        SendRelayFrame(0x05);
        const std::vector<QWidget*> stops = TabStops(*panel_);
        QCOMPARE(NamesOf(stops), QStringList({
                                     QStringLiteral("outputs 0x05: P0 and P2 on"),
                                     QStringLiteral("relays 1 and 3 on"),
                                     QStringLiteral("last byte 0x05, 1 frame"),
                                     QStringLiteral("last frame: start, address 0x38 write, acknowledged, data "
                                                    "0x05, acknowledged, stop"),
                                 }));
        for (QWidget* stop : stops) {
            const QAccessible::State state = ReadingOf(stop)->state();
            QVERIFY(state.focusable && state.readOnly);
        }
    }

    // The byte each frame leaves on the outputs, in the words the outputs and the relays say it.
    void TheOutputsAndRelaysSayWhatIsOn_data()
    {
        QTest::addColumn<int>("byte");
        QTest::addColumn<QString>("outputs");
        QTest::addColumn<QString>("relays");
        QTest::addColumn<QString>("status");
        // clang-format off
        QTest::newRow("nothing") << 0x00 << "outputs 0x00: all off" << "relays all off" << "last byte 0x00, 2 frames";
        QTest::newRow("one relay") << 0x02 << "outputs 0x02: P1 on" << "relay 2 on" << "last byte 0x02, 2 frames";
        QTest::newRow("two relays") << 0x05 << "outputs 0x05: P0 and P2 on" << "relays 1 and 3 on"
                                    << "last byte 0x05, 2 frames";
        QTest::newRow("all three relays") << 0x07 << "outputs 0x07: P0, P1 and P2 on" << "relays 1, 2 and 3 on"
                                          << "last byte 0x07, 2 frames";
        QTest::newRow("outputs beyond the relays") << 0xA8 << "outputs 0xA8: P3, P5 and P7 on" << "relays all off"
                                                   << "last byte 0xA8, 2 frames";
        QTest::newRow("all but P0") << 0xFE << "outputs 0xFE: P1, P2, P3, P4, P5, P6 and P7 on"
                                    << "relays 2 and 3 on" << "last byte 0xFE, 2 frames";
        QTest::newRow("all but P7") << 0x7F << "outputs 0x7F: P0, P1, P2, P3, P4, P5 and P6 on"
                                    << "relays 1, 2 and 3 on" << "last byte 0x7F, 2 frames";
        QTest::newRow("all eight") << 0xFF << "outputs 0xFF: all on" << "relays 1, 2 and 3 on"
                                   << "last byte 0xFF, 2 frames";
        // clang-format on
    }
    void TheOutputsAndRelaysSayWhatIsOn()
    {
        QFETCH(int, byte);
        QFETCH(QString, outputs);
        QFETCH(QString, relays);
        QFETCH(QString, status);
        MakePanel();
        SendRelayFrame(static_cast<std::uint8_t>(byte == 0 ? 0x01 : 0x00));  // every case a change
        SendRelayFrame(static_cast<std::uint8_t>(byte));
        const std::vector<QWidget*> stops = TabStops(*panel_);
        QVERIFY(stops.size() >= 3);
        QCOMPARE(ReadingOf(stops[0])->text(QAccessible::Name), outputs);
        QCOMPARE(ReadingOf(stops[1])->text(QAccessible::Name), relays);
        QCOMPARE(ReadingOf(stops[2])->text(QAccessible::Name), status);
    }

    // Before any frame the card shows what it came up with: every output high.
    void BeforeAnyFrameThePartsSayTheCardAsItCameUp()
    {
        MakePanel();
        const std::vector<QWidget*> stops = TabStops(*panel_);
        QVERIFY(stops.size() >= 3);
        QCOMPARE(NamesOf({stops[0], stops[1], stops[2]}),
                 QStringList({QStringLiteral("outputs 0xFF: all on"), QStringLiteral("relays 1, 2 and 3 on"),
                              QStringLiteral("no byte yet, 0 frames")}));
    }

    // While counting, a focused part tells its new reading once a frame; a
    // part without the focus, or one whose reading stays, tells nothing.
    void AFocusedPartTellsEachNewReadingOnce()
    {
        MakePanel();
        ToldToAReader reader(*panel_);
        QVERIFY(reader.InAStatusBar());
        ActivatePanel();
        const std::vector<QWidget*> stops = TabStops(*panel_);
        QVERIFY(stops.size() >= 2);
        stops[0]->setFocus();
        QVERIFY(stops[0]->hasFocus());
        reader.told.clear();
        for (int step = 0; step < 3; ++step)
            CountingStep();  // 0, 1, 2
        QCOMPARE(reader.told,
                 std::vector<QString>({QStringLiteral("outputs 0x00: all off"), QStringLiteral("outputs 0x01: P0 on"),
                                       QStringLiteral("outputs 0x02: P1 on")}));

        // On the relays: 0x08 turns relay 2 off, 0x10 leaves them all off.
        stops[1]->setFocus();
        reader.told.clear();
        SendRelayFrame(0x08);
        SendRelayFrame(0x10);
        QCOMPARE(reader.told, std::vector<QString>({QStringLiteral("relays all off")}));
    }

    // A reader takes an answer's words from the line a moment after it
    // shows: the frames that come just then leave the line to the answer.
    void AnAnswerIsNotOverwrittenByTheReadingsRightAfterIt()
    {
        MakePanel();
        ToldToAReader reader(*panel_);
        ActivatePanel();
        const std::vector<QWidget*> stops = TabStops(*panel_);
        QVERIFY(!stops.empty());
        stops[0]->setFocus();
        const QString refused =
            QStringLiteral("the relay card panel stays open while relaycard runs; it closes with Form1");
        QVERIFY(!panel_->close());
        CountingStep();
        CountingStep();
        QCOMPARE(reader.told, std::vector<QString>({refused}));
        QTest::qWait(2500);
        CountingStep();
        QCOMPARE(reader.told, std::vector<QString>({refused, QStringLiteral("outputs 0x02: P1 on")}));
    }

    void TheSendButtonIsAnsweredOnceWithWhatTheCardDid()
    {
        MakePanel();
        ToldToAReader reader(*panel_);
        ActivateMainWindow();
        Click(Form1->CheckBox1);
        Click(Form1->CheckBox3);
        QVERIFY(reader.told.empty());  // ticking sends nothing, so nothing is answered
        Click(Form1->Button1);
        QCOMPARE(reader.told, std::vector<QString>({QStringLiteral("relays 1 and 3 on, acknowledged")}));
        Click(Form1->CheckBox3);
        Click(Form1->Button1);
        QCOMPARE(reader.told.back(), QStringLiteral("relay 1 on, acknowledged"));
        QCOMPARE(reader.told.size(), std::size_t{2});
    }

    // The adapter vanishes in the send button's frame: the card took nothing.
    void AFrameCutOffIsAnsweredNotAcknowledged()
    {
        // One program, one bench: the old form and its card go first.
        panel_.reset();
        fixture_.reset();
        fixture_ = std::make_unique<FormOnSimulatedCard>("sim:fail-from=30");
        MakePanel();
        ToldToAReader reader(*panel_);
        ActivateMainWindow();
        Click(Form1->CheckBox1);
        Click(Form1->Button1);
        QCOMPARE(reader.told, std::vector<QString>({QStringLiteral("not acknowledged")}));
    }

    // A frame the card never got whole is still read: the frame part says
    // the cut frame once the bus has stood still in it.
    void AFrameCutOffIsReadInTheFramePart()
    {
        panel_.reset();
        fixture_.reset();
        fixture_ = std::make_unique<FormOnSimulatedCard>("sim:fail-from=30");
        MakePanel();
        const std::vector<QWidget*> stops = TabStops(*panel_);
        QVERIFY(stops.size() >= 4);
        const QString before = ReadingOf(stops[3])->text(QAccessible::Name);
        Click(Form1->CheckBox1);
        Click(Form1->Button1);
        QTRY_VERIFY(ReadingOf(stops[3])->text(QAccessible::Name) != before);
        QVERIFY2(ReadingOf(stops[3])->text(QAccessible::Name).startsWith(QStringLiteral("last frame: start, ")),
                 qPrintable(ReadingOf(stops[3])->text(QAccessible::Name)));
    }

    // The adapter vanishes between two presses (the open and the first frame
    // take its first 66 line calls): the second press puts nothing on the
    // bus, and the first frame's acknowledge is not its answer.
    void AnAdapterGoneBeforeTheFrameIsAnsweredNotAcknowledged()
    {
        panel_.reset();
        fixture_.reset();
        fixture_ = std::make_unique<FormOnSimulatedCard>("sim:fail-from=67");
        MakePanel();
        ToldToAReader reader(*panel_);
        ActivateMainWindow();
        Click(Form1->CheckBox1);
        Click(Form1->Button1);
        Click(Form1->Button1);
        QCOMPARE(reader.told, std::vector<QString>(
                                  {QStringLiteral("relay 1 on, acknowledged"), QStringLiteral("not acknowledged")}));
    }

    void TheTimerButtonsAreAnsweredCountingStartedAndStopped()
    {
        MakePanel();
        ToldToAReader reader(*panel_);
        ActivateMainWindow();
        Click(Form1->Button2);
        Click(Form1->Button2);
        Click(Form1->Button3);
        Click(Form1->Button3);
        QCOMPARE(reader.told,
                 std::vector<QString>({QStringLiteral("counting started"), QStringLiteral("still counting"),
                                       QStringLiteral("counting stopped"), QStringLiteral("counting stopped")}));
    }

    void ClosingThePanelIsRefusedWithItsReason()
    {
        MakePanel();
        ToldToAReader reader(*panel_);
        QVERIFY(!panel_->close());
        QVERIFY(panel_->isVisible());
        QCOMPARE(reader.told, std::vector<QString>({QStringLiteral(
                                  "the relay card panel stays open while relaycard runs; it closes with Form1")}));
    }

private:
    void MakePanel()
    {
        QVERIFY(fixture_->Ready());
        panel_ = std::make_unique<RelayCardPanel>(fixture_->Bench());
        panel_->show();
        QVERIFY(QTest::qWaitForWindowExposed(panel_.get()));
    }

    void ActivatePanel()
    {
        panel_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(panel_.get()));
    }

    // Where the user presses the buttons: the panel's parts have no focus then.
    void ActivateMainWindow()
    {
        Form1->Handle()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form1->Handle()));
    }

    static void CountingStep() { Form1->Timer1Timer(Form1); }

    std::unique_ptr<FormOnSimulatedCard> fixture_;
    std::unique_ptr<RelayCardPanel> panel_;
};

RELAYCARD_OFFSCREEN_TEST_MAIN(PanelReadingTest)
#include "panel_reading_test.moc"
