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

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>

#include "bit_master.h"
#include "fresh_program.h"
#include "frame_strip_painting.h"
#include "i2c.h"
#include "lamp.h"
#include "offscreen_test_main.h"
#include "panel_place_lock.h"
#include "panel_position.h"
#include "relay_card_panel.h"
#include "relay_control.h"
#include "screen_fit.h"
#include "scoped_env.h"
#include "sim_bench.h"

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
public:
    // The filter sees the widget's events before the widget does. Qt drops it by itself when
    // either object is destroyed, so the two may go in any order.
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        // False passes the event on; returning true would swallow it, and the watched widget would
        // never paint.
        return false;
    }
    int count = 0;
};

// Whether some pixel of the widget, as it paints itself now, has that colour.
bool ShowsColour(QWidget& widget, const QColor& colour)
{
    // grab() renders the widget afresh, even one that was never shown. Format_RGB32 gives each
    // pixel four bytes with an alpha of 0xFF, so a scan line can be read as QRgb and compared
    // directly with colour.rgb(), which is opaque too. The match is exact: a pixel blended by
    // antialiasing does not count.
    const QImage image = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (line[x] == colour.rgb())
                return true;
    }
    return false;
}

// The relay console on COM2=sim, without a trace, for one test; shut down and
// its bench forgotten however the test ends. A panel made after it goes first.
class ConsoleOnSimulatedCard {
public:
    // The setting is passed straight on to FreshProgram; a test gives "sim:fail-from=N" here to
    // have the adapter vanish.
    explicit ConsoleOnSimulatedCard(const char* setting = "sim") : program_(FreshProgram::Level::Console, setting) {}
    ConsoleOnSimulatedCard(const ConsoleOnSimulatedCard&) = delete;
    ConsoleOnSimulatedCard& operator=(const ConsoleOnSimulatedCard&) = delete;

    sim::SimBench* Bench() const { return program_.Bench(); }
    // A panel on the card; nullptr when there is no card to show.
    std::unique_ptr<RelayCardPanel> Panel() const
    {
        // Both steps can come up empty: there may be no bench, or a bench without a card. The
        // panel refers to the bench, which this object's program provides, so it must not outlive
        // this object; tests therefore declare the panel after the console.
        sim::SimBench* bench = Bench();
        return bench && bench->card ? std::make_unique<RelayCardPanel>(*bench) : nullptr;
    }

private:
    FreshProgram program_;
};

// What a screen reader reads of a widget: its role, its name and the states
// a lamp may have, as in "check box P2, checked, read-only".
QString ReadingOf(QWidget* widget)
{
    // Qt keeps ownership of the interface it hands out, so it is not deleted here.
    QAccessibleInterface* reading = QAccessible::queryAccessibleInterface(widget);
    if (!reading)
        return QStringLiteral("nothing");
    const QAccessible::State state = reading->state();
    // Another role is written as its number, so that a failed comparison shows which role the
    // widget really had.
    const QString role = reading->role() == QAccessible::CheckBox ? QStringLiteral("check box")
                                                                  : QStringLiteral("role %1").arg(reading->role());
    QStringList words{role + QLatin1Char(' ') + reading->text(QAccessible::Name)};
    // Whether it is checked is only worth saying for something checkable. A lamp that lost the
    // checkable state would lose this word and no longer match LampReading.
    if (state.checkable)
        words << (state.checked ? QStringLiteral("checked") : QStringLiteral("not checked"));
    if (state.readOnly)
        words << QStringLiteral("read-only");
    // LampReading has no such word, so a lamp that could take the keyboard focus fails the
    // comparison: it shows a state and is not there to be operated.
    if (state.focusable)
        words << QStringLiteral("focusable");
    return words.join(QStringLiteral(", "));
}

// The exact text ReadingOf must give for a lamp, word for word and in the same order; a change to
// the wording of one needs the same change in the other.
QString LampReading(const QString& name, bool lit)
{
    return QStringLiteral("check box %1, %2, read-only")
        .arg(name, lit ? QStringLiteral("checked") : QStringLiteral("not checked"));
}

// Qt Test runs each private slot as a test, and a slot named like a test with _data added fills
// the rows that test is run with. QVERIFY and QCOMPARE return from the slot on failure, so what
// must be released either way is held by an object or released before the check. The geometry
// tests call plain functions with made-up rectangles; the later ones drive a simulated card and
// look at the panel's child widgets, found by object name.
class PanelTest : public QObject {
    Q_OBJECT

private slots:
    void PanelOpensBesideTheMainFormNeverOverIt_data()
    {
        QTest::addColumn<QRect>("form");
        QTest::addColumn<QPoint>("expected");
        // Screen 1280 x 1024, panel 260 x 200, 8 pixels apart, top edges level.
        QTest::newRow("room on the right") << QRect(376, 463, 193, 243) << QPoint(577, 463);
        // On the right the panel would start at 1000 + 193 + 8 = 1201 and end at 1461, past 1280.
        // So it goes left: 1000 - 8 - 260 = 732.
        QTest::newRow("right edge of the screen") << QRect(1000, 100, 193, 243) << QPoint(732, 100);
        // The left would need x = 100 - 8 - 260 = -168, and the right runs from 1108 to 1368. With
        // neither fitting, the right is taken and the panel hangs over the screen's edge rather
        // than over the form.
        QTest::newRow("no room either side") << QRect(100, 50, 1000, 243) << QPoint(1108, 50);
        // The boundary case: 1012 + 8 + 260 is exactly 1280, which still counts as fitting.
        QTest::newRow("just fits on the right") << QRect(0, 0, 1012, 243) << QPoint(1020, 0);
        // Both sides fit to the pixel, the left at 268 - 8 - 260 = 0 and the right at 268 + 744 +
        // 8 = 1020, so this row settles that the right is preferred.
        QTest::newRow("just fits on the right, and on the left too") << QRect(268, 0, 744, 243) << QPoint(1020, 0);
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
        // The first panel is level with the form at y = 0, which leaves no room above it; the
        // second comes 200 + 8 = 208 down, in the same column.
        QTest::newRow("form at the top, panel below the first")
            << QRect(376, 0, 193, 243) << QSize(260, 200) << QPoint(577, 208) << 12;
        // The first panel stands at x = 1000 - 8 - 260 = 732, y = 400; the second keeps that
        // column and goes up to 400 - 8 - 200 = 192.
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
            // Place 0 is exempt because the first panel may hang over the screen's edge when
            // neither side of the form has room. The later places counted in "apart" must lie
            // wholly on the screen.
            if (place > 0)
                QVERIFY2(screen.contains(at), qPrintable(QStringLiteral("place %1").arg(place)));
            // Each panel is held against all the earlier ones, not just its neighbour, since a
            // later place may be in another column or on the other side of the form.
            for (const QRect& earlier : open)
                QVERIFY2(!at.intersects(earlier), qPrintable(QStringLiteral("place %1").arg(place)));
            open.push_back(at);
        }
    }

    void PanelsBeyondAFullScreenStillOpenApart()
    {
        // Room for the form and the first panel only.
        const QRect screen(0, 0, 500, 300);
        // Right of the form 307 pixels remain, enough for one panel 260 wide but not two, and
        // below it only 57, too few for a height of 200.
        const QRect form(0, 0, 193, 243);
        const QSize panel(260, 200);
        const QPoint first = PanelPosition(form, panel, screen, 0);
        const QPoint second = PanelPosition(form, panel, screen, 1);
        const QPoint third = PanelPosition(form, panel, screen, 2);
        QCOMPARE(first, QPoint(201, 0));
        // Overlap among the panels is allowed here. Only their corners must differ, so that no
        // panel exactly hides another, and the form must stay uncovered.
        QVERIFY(second != first && third != second && third != first);
        QVERIFY(!QRect(second, panel).intersects(form) && !QRect(third, panel).intersects(form));
    }

    // However many programs: panels may come over panels, never over the form.
    void NoPlaceHoweverHighCoversTheMainForm_data()
    {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QRect>("form");
        QTest::addColumn<QSize>("panel");
        QTest::newRow("1280 x 1024, the program's own form and panel")
            << QRect(0, 0, 1280, 1024) << QRect(376, 463, 193, 243) << QSize(479, 388);
        // The form is where FittedOnScreen puts it on this screen, at y = 512 - 243 = 269. No spot
        // on the screen is clear of it: 376 pixels to the left and 71 to the right are less than
        // 479, and 269 above are less than 388. The panel must then leave the screen rather than
        // cover the form.
        QTest::newRow("the same at QT_SCALE_FACTOR=2")
            << QRect(0, 0, 640, 512) << QRect(376, 269, 193, 243) << QSize(479, 388);
        QTest::newRow("320 x 240") << QRect(0, 0, 320, 240) << QRect(0, 0, 193, 243) << QSize(479, 388);
        QTest::newRow("small panels, many spots")
            << QRect(0, 0, 1280, 1024) << QRect(376, 463, 193, 243) << QSize(260, 200);
    }
    void NoPlaceHoweverHighCoversTheMainForm()
    {
        QFETCH(QRect, screen);
        QFETCH(QRect, form);
        QFETCH(QSize, panel);
        // The range goes well past kPlaces, the index a PanelPlaceLock reports when every place is
        // held, so the rule is also checked for numbers beyond those a lock gives out.
        for (int place = 0; place <= 4 * PanelPlaceLock::kPlaces; ++place) {
            const QRect at(PanelPosition(form, panel, screen, place), panel);
            QVERIFY2(!at.intersects(form),
                     qPrintable(QStringLiteral("place %1 at %2,%3").arg(place).arg(at.x()).arg(at.y())));
        }
    }

    // Abstract socket names have no owner: another user can bind every name
    // this user's programs would compute. That takes no place of theirs.
    void NamesBoundByAnotherUserTakeNoPlace()
    {
        // The process id keeps two runs of this test at the same time from holding each other's
        // places.
        const std::string display = "panel_test squatted " + std::to_string(getpid());
        // The 64-bit FNV-1a hash of the display name: xor the byte in, then multiply, with
        // unsigned overflow wrapping as intended. The bytes are taken as unsigned char, since a
        // sign-extended byte above 0x7F would change the upper bits.
        std::uint64_t hash = 14695981039346656037ull;
        for (const unsigned char c : display) {
            hash ^= c;
            hash *= 1099511628211ull;
        }
        std::vector<int> squatted;
        for (int place = 0; place < PanelPlaceLock::kPlaces; ++place) {
            // Zeroing the address leaves sun_path[0] at zero, which is what makes a Linux socket
            // name abstract. The text therefore starts at sun_path + 1.
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            const int length =
                std::snprintf(address.sun_path + 1, sizeof address.sun_path - 1, "relaycard/panel-place/%u/%016llx/%d",
                              static_cast<unsigned>(getuid()), static_cast<unsigned long long>(hash), place);
            const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            QVERIFY(fd >= 0);
            // An abstract name is as long as the size says and has no terminator. Passing sizeof
            // address would bind a different name, one with trailing zero bytes, so the size is
            // the offset of sun_path plus the leading zero and the text.
            const auto size =
                static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + static_cast<std::size_t>(length));
            QVERIFY(bind(fd, reinterpret_cast<const sockaddr*>(&address), size) == 0);
            squatted.push_back(fd);
        }
        // Both locks are taken while the names are still bound; closing the sockets first would
        // leave nothing to test.
        PanelPlaceLock first(display);
        PanelPlaceLock second(display);
        // Closed before the comparisons, because a failing QCOMPARE returns at once and would
        // leave the sockets open for the tests that follow.
        for (const int fd : squatted)
            close(fd);
        QCOMPARE(first.Index(), 0);
        // The second lock must still see the first, so passing over the bound names has not cost
        // the locks their exclusion of each other.
        QCOMPARE(second.Index(), 1);
    }

    void OneDisplayHasOneNameHoweverItIsWritten_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        // clang-format off
        QTest::newRow(":7 and :7.0") << ":7" << ":7.0" << true;
        QTest::newRow(":7 and unix:7") << ":7" << "unix:7" << true;
        QTest::newRow(":7.0 and unix:7.0") << ":7.0" << "unix:7.0" << true;
        QTest::newRow(":7 and :7.1, another screen") << ":7" << ":7.1" << false;
        QTest::newRow(":7 and :8") << ":7" << ":8" << false;
        QTest::newRow(":7 and far:7, another host") << ":7" << "far:7" << false;
        QTest::newRow(":0301 and :301") << ":0301" << ":301" << true;
        QTest::newRow(":07.00 and unix:7") << ":07.00" << "unix:7" << true;
        // Leading zeros of a display number mean nothing, as in :0301, but a trailing one does: 70
        // must not shrink to 7.
        QTest::newRow(":70 and :7") << ":70" << ":7" << false;
        // clang-format on
    }
    void OneDisplayHasOneNameHoweverItIsWritten()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, same);
        // Only the equality of the two keys is checked, so the form of the key may change without
        // touching the rows.
        QCOMPARE(DisplayKey("xcb", a.toStdString(), "") == DisplayKey("xcb", b.toStdString(), ""), same);
    }

    // A window keeps its place where it fits, and moves just enough where not.
    void AWindowOffItsScreenMovesJustEnoughToBeOnIt_data()
    {
        QTest::addColumn<QRect>("window");
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QRect>("keepClearOf");
        QTest::addColumn<QPoint>("expected");
        const QRect form(376, 463, 193, 243);
        QTest::newRow("fits: its own place") << form << QRect(0, 0, 1280, 1024) << QRect() << QPoint(376, 463);
        // The form's bottom would be at 463 + 243 = 706, so it moves up to 512 - 243 = 269. Its
        // right edge, at 569, is within 640, so x stays.
        QTest::newRow("scale factor 2: up just enough") << form << QRect(0, 0, 640, 512) << QRect() << QPoint(376, 269);
        QTest::newRow("320 x 240: left, and its top on the screen")
            << form << QRect(0, 0, 320, 240) << QRect() << QPoint(127, 0);
        // Up to 512 - 388 = 124 is fine, but moving left to 640 - 479 = 161 would lay the panel
        // across the form, which spans 376 to 569. So x stays at 577 and the panel's right part
        // remains off the screen.
        QTest::newRow("the panel: up, but not left over the form")
            << QRect(577, 269, 479, 388) << QRect(0, 0, 640, 512) << QRect(376, 269, 193, 243) << QPoint(577, 124);
        QTest::newRow("the panel: left onto the screen where that is clear of the form")
            << QRect(1100, 100, 260, 200) << QRect(0, 0, 1280, 1024) << QRect(376, 463, 193, 243) << QPoint(1020, 100);
    }
    void AWindowOffItsScreenMovesJustEnoughToBeOnIt()
    {
        QFETCH(QRect, window);
        QFETCH(QRect, screen);
        QFETCH(QRect, keepClearOf);
        QFETCH(QPoint, expected);
        QCOMPARE(FittedOnScreen(window, screen, keepClearOf), expected);
    }

    // The first lock is held by pointer so that it can be let go in mid-test. Place 0 is then free
    // while the second lock keeps place 1, and the third lock gets 0: the lowest free place is
    // handed out, not the next number.
    void EachProgramHoldsAPlaceOfItsOwnUntilItLetsGo()
    {
        const std::string display = "panel_test " + std::to_string(getpid());
        auto first = std::make_unique<PanelPlaceLock>(display);
        PanelPlaceLock second(display);
        PanelPlaceLock elsewhere(display + " elsewhere");
        QCOMPARE(first->Index(), 0);
        QCOMPARE(second.Index(), 1);
        QCOMPARE(elsewhere.Index(), 0);
        first.reset();
        PanelPlaceLock third(display);
        QCOMPARE(third.Index(), 0);
        // Every place held: the next one is told so.
        std::vector<std::unique_ptr<PanelPlaceLock>> rest;
        // Places 0 and 1 are held by the third and second locks. This loop makes kPlaces - 1 more:
        // all but the last fill places 2 to kPlaces - 1, and the last finds none free and reports
        // kPlaces itself.
        for (int place = 2; place <= PanelPlaceLock::kPlaces; ++place)
            rest.push_back(std::make_unique<PanelPlaceLock>(display));
        QCOMPARE(rest.back()->Index(), PanelPlaceLock::kPlaces);
    }

    void TheStripLiesBeneathTheLampsAndRepaintsWhenAFrameEnds()
    {
        ConsoleOnSimulatedCard console;
        auto panel = console.Panel();
        QVERIFY(panel);
        auto* strip = panel->findChild<QWidget*>(QStringLiteral("FrameStripView"));
        auto* relay = panel->findChild<Lamp*>(QStringLiteral("Relay 1"));
        QVERIFY(strip && relay);
        panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
        // Each widget's geometry is relative to its own parent, so both are mapped into the
        // panel's coordinates before they are compared.
        const QRect stripInPanel(strip->mapTo(panel.get(), QPoint(0, 0)), strip->size());
        const QRect lampInPanel(relay->mapTo(panel.get(), QPoint(0, 0)), relay->size());
        QVERIFY(stripInPanel.top() > lampInPanel.bottom());
        QVERIFY(panel->rect().contains(stripInPanel));

        // Painted once the frame has ended, not while it goes over the bus.
        PaintCounter paints(*strip);
        // Paint events left over from showing the panel are worked off first, then the count is
        // cleared, so that what follows is due to the frame alone.
        QCoreApplication::processEvents();
        paints.count = 0;
        SendRelayFrame(0x05);
        // No event loop has run since the frame was sent, so a count above 0 would mean the strip
        // painted itself in the middle of the sending. The QTRY_COMPARE after it runs the loop
        // until the one deferred paint arrives.
        QCOMPARE(paints.count, 0);
        QTRY_COMPARE(paints.count, 1);
    }

    // The adapter vanishes at its Nth line call: the bus stands in mid-frame.
    void AFrameCutByAVanishingAdapterIsDrawnSoFarAndMarkedAsCutOff_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("frames");
        QTest::addColumn<bool>("cutOff");
        QTest::newRow("the adapter stays") << "sim" << 2 << false;
        QTest::newRow("gone in the first frame's address byte") << "sim:fail-from=30" << 1 << true;
        QTest::newRow("gone in the second frame") << "sim:fail-from=96" << 2 << true;
    }
    void AFrameCutByAVanishingAdapterIsDrawnSoFarAndMarkedAsCutOff()
    {
        QFETCH(QString, setting);
        QFETCH(int, frames);
        QFETCH(bool, cutOff);
        // Named so that the bytes outlive the console, which is given only a pointer to them.
        const QByteArray com2 = setting.toUtf8();
        ConsoleOnSimulatedCard console(com2.constData());
        auto panel = console.Panel();
        QVERIFY(panel);
        auto* strip = panel->findChild<QWidget*>(QStringLiteral("FrameStripView"));
        QVERIFY(strip);
        panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(panel.get()));

        for (int frame = 0; frame < frames; ++frame) {
            SendRelayFrame(0x05);
            QCoreApplication::processEvents();
        }
        // Checked before the fault colour: an empty strip has no fault colour either, and would
        // pass the row where the adapter stays.
        QTRY_VERIFY2(ShowsColour(*strip, kSclColour), "no frame drawn");
        QTRY_COMPARE(ShowsColour(*strip, kFaultColour), cutOff);
    }

    void PanelShowsEveryFrameTheCardTakes()
    {
        ConsoleOnSimulatedCard console;
        auto panel = console.Panel();
        QVERIFY(panel);
        auto* frames = panel->findChild<QLabel*>(QStringLiteral("FrameCount"));
        auto* lastByte = panel->findChild<QLabel*>(QStringLiteral("LastByte"));
        QVERIFY(frames && lastByte);
        QCOMPARE(frames->text(), QStringLiteral("frames: 0"));

        // 0xA5 lights P0, P2, P5 and P7, and with them relays 1 and 3; 0x05 puts out the upper
        // half; 0x00 darkens everything; 0xFE lights all but P0, so relay 1 alone of the relays is
        // dark. Lamps have to go both on and off along the way.
        const std::uint8_t bytes[] = {0xA5, 0x05, 0x00, 0xFE};
        int sent = 0;
        for (const std::uint8_t byte : bytes) {
            SendRelayFrame(byte);
            ++sent;
            for (int bit = 0; bit < 8; ++bit) {
                auto* lamp = panel->findChild<Lamp*>(QStringLiteral("P%1").arg(bit));
                QVERIFY(lamp);
                // No events are processed after the frame, so lamps and labels must be up to date
                // by the time SendRelayFrame returns; only painting may wait.
                QCOMPARE(lamp->IsLit(), bool((byte >> bit) & 1));
                QCOMPARE(ReadingOf(lamp), LampReading(QStringLiteral("P%1").arg(bit), (byte >> bit) & 1));
            }
            for (int relay = 1; relay <= 3; ++relay) {
                auto* lamp = panel->findChild<Lamp*>(QStringLiteral("Relay %1").arg(relay));
                QVERIFY(lamp);
                // Relay N follows bit N - 1, so it must agree with the lamp P(N - 1).
                QCOMPARE(lamp->IsLit(), bool((byte >> (relay - 1)) & 1));
                QCOMPARE(ReadingOf(lamp),
                         LampReading(QStringLiteral("Relay %1").arg(relay), (byte >> (relay - 1)) & 1));
            }
            // Upper case is applied to the digits alone, before "0x" is put in front, so 0xFE
            // reads "0xFE" and not "0XFE".
            const QString hex = QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
            QCOMPARE(lastByte->text(), QStringLiteral("last byte: 0x") + hex);
            QCOMPARE(frames->text(), QStringLiteral("frames: %1").arg(sent));
        }

        // Gone, it hears no more: a frame after it must not reach it.
        panel.reset();
        SendRelayFrame(0x01);
        // Shows that the frame really reached the card after the panel had gone; otherwise the
        // test would pass without having sent anything.
        QCOMPARE(console.Bench()->card->Outputs(), 0x01);
    }

    // A read is counted as a frame; the card latched nothing in it, so the last
    // byte and the outputs stay as written, even where a pin reads back low.
    void AReadOfTheCardLatchesNothing()
    {
        ConsoleOnSimulatedCard console;
        auto panel = console.Panel();
        QVERIFY(panel);
        auto* frames = panel->findChild<QLabel*>(QStringLiteral("FrameCount"));
        auto* lastByte = panel->findChild<QLabel*>(QStringLiteral("LastByte"));
        auto* output1 = panel->findChild<Lamp*>(QStringLiteral("P1"));
        QVERIFY(frames && lastByte && output1);
        SendRelayFrame(0x07);
        console.Bench()->card->HoldPinsLow(0x02);
        {
            BitMaster master(console.Bench()->bus);
            master.Start();
            // 0x71 is the card's address 0x38 shifted left by one, with the lowest bit set for a
            // read.
            master.WriteByte(0x71);
            // Written as 0x07 with P1 held low, the pins read 0x07 & ~0x02 = 0x05. The false
            // withholds the acknowledge, which is how a master ends a read.
            QCOMPARE(master.ReadByte(false), std::uint8_t{0x05});
            master.Stop();
        }
        QCOMPARE(frames->text(), QStringLiteral("frames: 2"));
        QCOMPARE(lastByte->text(), QStringLiteral("last byte: 0x07"));
        // P1 is the pin held low, yet its lamp stays lit: the lamps show what was written, not the
        // level on the pin.
        QVERIFY(output1->IsLit());
    }

    // Each case on a card of its own, so that the checker's frame numbers start afresh.
    // A flagged frame is drawn in the fault colour too, both its traces.
    void TheStripReadsAsTheLastFrameInWords()
    {
        struct Case {
            const char* name;
            std::function<void(BitMaster&)> send;
            QString words;
            bool flagged = false;
        };
        const Case cases[] = {
            {"relays 1 and 3", [](BitMaster&) { SendRelayFrame(0x05); },
             QStringLiteral("start, address 0x38 write, acknowledged, data 0x05, acknowledged, stop")},
            {"another address, nobody answers",
             [](BitMaster& master) {
                 // 0x72 is address 0x39 with the write bit. No device pulls the data line low for
                 // it, so both bytes go unacknowledged; that is an ordinary outcome and not
                 // flagged.
                 master.Frame({0x72, 0x05});
             },
             QStringLiteral("start, address 0x39 write, not acknowledged, data 0x05, not acknowledged, stop")},
            {"the second of two frames joined by a repeated start",
             [](BitMaster& master) { master.TwoFramesJoinedByARepeatedStart(0x70, 0x01, 0x02); },
             QStringLiteral("repeated start, address 0x38 write, acknowledged, data 0x02, acknowledged, stop")},
            {"a stop inside the data byte, flagged",
             [](BitMaster& master) {
                 master.Start();
                 master.WriteByte(0x70);
                 // Three clocks of the data byte and then a stop. The address was byte 1, hence "3
                 // clocks of byte 2"; the unfinished byte is not listed as data.
                 master.Bits(0x05, 3);
                 master.Stop();
             },
             QStringLiteral("start, address 0x38 write, acknowledged, stop; stop after 3 clocks of byte 2 in frame 1"),
             true},
            {"a read of the card, ended by the master's not-acknowledge",
             [](BitMaster& master) {
                 master.Start();
                 master.WriteByte(0x71);
                 // Nothing has been written to this fresh card and no pin is held low, so it reads
                 // as 0xFF.
                 master.ReadByte(false);
                 master.Stop();
             },
             QStringLiteral("start, address 0x38 read, acknowledged, data 0xFF, not acknowledged by the master, as a "
                            "read ends, stop")},
            {"a read whose last byte the master acknowledged, flagged",
             [](BitMaster& master) {
                 master.Start();
                 master.WriteByte(0x71);
                 master.ReadByte(true);
                 master.Stop();
             },
             QStringLiteral("start, address 0x38 read, acknowledged, data 0xFF, acknowledged, stop; stop after a read "
                            "byte the master acknowledged in frame 1: the last byte of a read is not acknowledged"),
             true},
        };
        for (const Case& c : cases) {
            ConsoleOnSimulatedCard console;
            auto panel = console.Panel();
            QVERIFY(panel);
            auto* strip = panel->findChild<QWidget*>(QStringLiteral("FrameStripView"));
            QVERIFY(strip);
            // Confirms the strip starts out empty, so the words compared below can only come from
            // this case's frames.
            QCOMPARE(strip->accessibleDescription(), QStringLiteral("no frame on the bus yet"));
            {
                BitMaster master(console.Bench()->bus);
                c.send(master);
            }
            // QVERIFY2 instead of QCOMPARE, so that the message can name the case; the loop's rows
            // are unknown to Qt Test.
            QVERIFY2(strip->accessibleDescription() == c.words,
                     qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(c.name), strip->accessibleDescription())));
            // For a flagged frame both normal colours must be absent, not merely joined by the
            // fault colour. The != and == make each check run both ways.
            QVERIFY2(ShowsColour(*strip, kSclColour) != c.flagged, c.name);
            QVERIFY2(ShowsColour(*strip, kSdaColour) != c.flagged, c.name);
            QVERIFY2(ShowsColour(*strip, kFaultColour) == c.flagged, c.name);
        }
    }
};

// The class with Q_OBJECT is defined in this source file rather than a header, so moc's output for
// it is included below, where the class is complete.
RELAYCARD_OFFSCREEN_TEST_MAIN(PanelTest)
#include "panel_test.moc"
