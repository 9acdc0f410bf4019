// The simulated card's panel: where it opens beside the main window, and
// that it shows every frame the card takes.
#include <QAccessible>
#include <QLabel>
#include <QStringList>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "bit_master.h"
#include "i2c.h"
#include "lamp.h"
#include "offscreen_test_main.h"
#include "panel_place.h"
#include "panel_placement.h"
#include "relay_card_panel.h"
#include "relay_control.h"
#include "scoped_env.h"
#include "sim_bench.h"

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
    int count = 0;
};

// The relay console on COM2=sim, without a trace, for one test; shut down and
// its bench forgotten however the test ends. A panel made after it goes first.
class ConsoleOnSimulatedCard {
public:
    ConsoleOnSimulatedCard()
    {
        Forget();
        StartRelayConsole();
    }
    ~ConsoleOnSimulatedCard()
    {
        ShutDownRelayConsole();
        Forget();
    }
    ConsoleOnSimulatedCard(const ConsoleOnSimulatedCard&) = delete;
    ConsoleOnSimulatedCard& operator=(const ConsoleOnSimulatedCard&) = delete;

    sim::SimBench* Bench() const { return sim::FindBench("COM2"); }

private:
    static void Forget()
    {
        sim::ForgetBenches();
        PortHandle = 0;
        PortOpen = false;
    }

    ScopedEnv com2_{"COM2", "sim"};
    ScopedEnv trace_{"COM2_TRACE", std::nullopt};
};

// What a screen reader reads of a widget: its role, its name and the states
// a lamp may have, as in "check box P2, checked, read-only".
QString ReadingOf(QWidget* widget)
{
    QAccessibleInterface* reading = QAccessible::queryAccessibleInterface(widget);
    if (!reading)
        return QStringLiteral("nothing");
    const QAccessible::State state = reading->state();
    const QString role = reading->role() == QAccessible::CheckBox ? QStringLiteral("check box")
                                                                  : QStringLiteral("role %1").arg(reading->role());
    QStringList words{role + QLatin1Char(' ') + reading->text(QAccessible::Name)};
    if (state.checkable)
        words << (state.checked ? QStringLiteral("checked") : QStringLiteral("not checked"));
    if (state.readOnly)
        words << QStringLiteral("read-only");
    if (state.focusable)
        words << QStringLiteral("focusable");
    return words.join(QStringLiteral(", "));
}

QString LampReading(const QString& name, bool lit)
{
    return QStringLiteral("check box %1, %2, read-only")
        .arg(name, lit ? QStringLiteral("checked") : QStringLiteral("not checked"));
}

class PanelTest : public QObject {
    Q_OBJECT

private slots:
    void PanelOpensBesideTheMainFormNeverOverIt_data()
    {
        QTest::addColumn<QRect>("form");
        QTest::addColumn<QPoint>("expected");
        // Screen 1280 x 1024, panel 260 x 200, 8 pixels apart, top edges level.
        QTest::newRow("room on the right") << QRect(376, 463, 193, 243) << QPoint(577, 463);
        QTest::newRow("right edge of the screen") << QRect(1000, 100, 193, 243) << QPoint(732, 100);
        QTest::newRow("no room either side") << QRect(100, 50, 1000, 243) << QPoint(1108, 50);
        QTest::newRow("just fits on the right") << QRect(0, 0, 1012, 243) << QPoint(1020, 0);
    }
    void PanelOpensBesideTheMainFormNeverOverIt()
    {
        QFETCH(QRect, form);
        QFETCH(QPoint, expected);
        const QSize panel(260, 200);
        const QPoint at = PanelPosition(form, panel, QRect(0, 0, 1280, 1024), 0);
        QCOMPARE(at, expected);
        QVERIFY(!QRect(at, panel).intersects(form));
    }

    // A later program's main form stands where the first one's does.
    void LaterProgramsPanelsOpenClearOfTheFormAndOfEachOther_data()
    {
        QTest::addColumn<QRect>("form");
        QTest::addColumn<QSize>("panel");
        QTest::addColumn<QPoint>("second");
        QTest::addColumn<int>("apart");  // at least this many panels fit on the screen apart
        // Screen 1280 x 1024.
        QTest::newRow("the program's own form, panel above the first")
            << QRect(376, 463, 193, 243) << QSize(479, 388) << QPoint(577, 67) << 3;
        QTest::newRow("form at the top, panel below the first")
            << QRect(376, 0, 193, 243) << QSize(260, 200) << QPoint(577, 208) << 12;
        QTest::newRow("form at the right edge, first panel on its left")
            << QRect(1000, 400, 193, 243) << QSize(260, 200) << QPoint(732, 192) << 12;
    }
    void LaterProgramsPanelsOpenClearOfTheFormAndOfEachOther()
    {
        QFETCH(QRect, form);
        QFETCH(QSize, panel);
        QFETCH(QPoint, second);
        QFETCH(int, apart);
        const QRect screen(0, 0, 1280, 1024);
        QCOMPARE(PanelPosition(form, panel, screen, 1), second);
        std::vector<QRect> open;
        for (int place = 0; place < apart; ++place) {
            const QRect at(PanelPosition(form, panel, screen, place), panel);
            QVERIFY2(!at.intersects(form), qPrintable(QStringLiteral("place %1").arg(place)));
            if (place > 0)
                QVERIFY2(screen.contains(at), qPrintable(QStringLiteral("place %1").arg(place)));
            for (const QRect& earlier : open)
                QVERIFY2(!at.intersects(earlier), qPrintable(QStringLiteral("place %1").arg(place)));
            open.push_back(at);
        }
    }

    void PanelsBeyondAFullScreenStillOpenApart()
    {
        // Room for the form and the first panel only.
        const QRect screen(0, 0, 500, 300);
        const QRect form(0, 0, 193, 243);
        const QSize panel(260, 200);
        const QPoint first = PanelPosition(form, panel, screen, 0);
        const QPoint second = PanelPosition(form, panel, screen, 1);
        const QPoint third = PanelPosition(form, panel, screen, 2);
        QCOMPARE(first, QPoint(201, 0));
        QVERIFY(second != first && third != second && third != first);
        QVERIFY(!QRect(second, panel).intersects(form) && !QRect(third, panel).intersects(form));
    }

    void EachProgramHoldsAPlaceOfItsOwnUntilItLetsGo()
    {
        const std::string display = "panel_test " + std::to_string(getpid());
        auto first = std::make_unique<PanelPlace>(display);
        PanelPlace second(display);
        PanelPlace elsewhere(display + " elsewhere");
        QCOMPARE(first->Index(), 0);
        QCOMPARE(second.Index(), 1);
        QCOMPARE(elsewhere.Index(), 0);
        first.reset();
        PanelPlace third(display);
        QCOMPARE(third.Index(), 0);
        // Every place held: the next one is told so.
        std::vector<std::unique_ptr<PanelPlace>> rest;
        for (int place = 2; place <= PanelPlace::kPlaces; ++place)
            rest.push_back(std::make_unique<PanelPlace>(display));
        QCOMPARE(rest.back()->Index(), PanelPlace::kPlaces);
    }

    void TheStripLiesBeneathTheLampsAndRepaintsWhenAFrameEnds()
    {
        ConsoleOnSimulatedCard console;
        sim::SimBench* bench = console.Bench();
        QVERIFY(bench && bench->card);

        auto panel = std::make_unique<RelayCardPanel>(*bench);
        auto* strip = panel->findChild<QWidget*>(QStringLiteral("FrameStripView"));
        auto* relay = panel->findChild<Lamp*>(QStringLiteral("Relay 1"));
        QVERIFY(strip && relay);
        panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
        const QRect stripInPanel(strip->mapTo(panel.get(), QPoint(0, 0)), strip->size());
        const QRect lampInPanel(relay->mapTo(panel.get(), QPoint(0, 0)), relay->size());
        QVERIFY(stripInPanel.top() > lampInPanel.bottom());
        QVERIFY(panel->rect().contains(stripInPanel));

        // Painted once the frame has ended, not while it goes over the bus.
        PaintCounter paints(*strip);
        QCoreApplication::processEvents();
        paints.count = 0;
        SendRelayFrame(0x05);
        QCOMPARE(paints.count, 0);
        QTRY_COMPARE(paints.count, 1);

    }

    void PanelShowsEveryFrameTheCardTakes()
    {
        ConsoleOnSimulatedCard console;
        sim::SimBench* bench = console.Bench();
        QVERIFY(bench && bench->card);

        auto panel = std::make_unique<RelayCardPanel>(*bench);
        auto* frames = panel->findChild<QLabel*>(QStringLiteral("FrameCount"));
        auto* lastByte = panel->findChild<QLabel*>(QStringLiteral("LastByte"));
        QVERIFY(frames && lastByte);
        QCOMPARE(frames->text(), QStringLiteral("frames: 0"));

        const std::uint8_t bytes[] = {0xA5, 0x05, 0x00, 0xFE};
        int sent = 0;
        for (const std::uint8_t byte : bytes) {
            SendRelayFrame(byte);
            ++sent;
            for (int bit = 0; bit < 8; ++bit) {
                auto* lamp = panel->findChild<Lamp*>(QStringLiteral("P%1").arg(bit));
                QVERIFY(lamp);
                QCOMPARE(lamp->IsLit(), bool((byte >> bit) & 1));
                QCOMPARE(ReadingOf(lamp), LampReading(QStringLiteral("P%1").arg(bit), (byte >> bit) & 1));
            }
            for (int relay = 1; relay <= 3; ++relay) {
                auto* lamp = panel->findChild<Lamp*>(QStringLiteral("Relay %1").arg(relay));
                QVERIFY(lamp);
                QCOMPARE(lamp->IsLit(), bool((byte >> (relay - 1)) & 1));
                QCOMPARE(ReadingOf(lamp), LampReading(QStringLiteral("Relay %1").arg(relay), (byte >> (relay - 1)) & 1));
            }
            const QString hex = QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
            QCOMPARE(lastByte->text(), QStringLiteral("last byte: 0x") + hex);
            QCOMPARE(frames->text(), QStringLiteral("frames: %1").arg(sent));
        }

        // Gone, it hears no more: a frame after it must not reach it.
        panel.reset();
        SendRelayFrame(0x01);
        QCOMPARE(bench->card->Outputs(), 0x01);
    }

    // Each case on a card of its own, so that the checker's frame numbers start afresh.
    void TheStripReadsAsTheLastFrameInWords()
    {
        struct Case {
            const char* name;
            std::function<void(BitMaster&)> send;
            QString words;
        };
        const Case cases[] = {
            {"relays 1 and 3", [](BitMaster&) { SendRelayFrame(0x05); },
             QStringLiteral("start, address 0x38 write, acknowledged, data 0x05, acknowledged, stop")},
            {"another address, nobody answers",
             [](BitMaster& master) {
                 master.Start();
                 master.WriteByte(0x72);
                 master.WriteByte(0x05);
                 master.Stop();
             },
             QStringLiteral("start, address 0x39 write, not acknowledged, data 0x05, not acknowledged, stop")},
            {"the second of two frames joined by a repeated start",
             [](BitMaster& master) { master.TwoFramesJoinedByARepeatedStart(0x70, 0x01, 0x02); },
             QStringLiteral("repeated start, address 0x38 write, acknowledged, data 0x02, acknowledged, stop")},
            {"a stop inside the data byte, flagged",
             [](BitMaster& master) {
                 master.Start();
                 master.WriteByte(0x70);
                 master.Bits(0x05, 3);
                 master.Stop();
             },
             QStringLiteral("start, address 0x38 write, acknowledged, stop; stop after 3 clocks of byte 2 in frame 1")},
        };
        for (const Case& c : cases) {
            ConsoleOnSimulatedCard console;
            sim::SimBench* bench = console.Bench();
            QVERIFY(bench && bench->card);
            auto panel = std::make_unique<RelayCardPanel>(*bench);
            auto* strip = panel->findChild<QWidget*>(QStringLiteral("FrameStripView"));
            QVERIFY(strip);
            QCOMPARE(strip->accessibleDescription(), QStringLiteral("no frame on the bus yet"));
            {
                BitMaster master(bench->bus);
                c.send(master);
            }
            QVERIFY2(strip->accessibleDescription() == c.words,
                     qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(c.name), strip->accessibleDescription())));
        }
    }
};

RELAYCARD_OFFSCREEN_TEST_MAIN(PanelTest)
#include "panel_test.moc"
