// The counting pattern as the timer buttons run it, timed on the card.
// Timing is judged by what load cannot fake: a late tick only ever comes
// later, so each check is on the earliest frame it could have been.
#include <QTest>

#include <algorithm>
#include <memory>

#include "form_fixture.h"
#include "offscreen_test_main.h"

namespace {

constexpr int kInterval = 500;

// Room for a loaded machine: a tick may come this much late and still pass.
constexpr int kLateness = 2000;

}  // namespace

class TimerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FormOnSimulatedCard> fixture_;

    // Clicks a timer button and tells when, on the fixture's clock. The click
    // is handled before mouseClick returns, so the timer starts after this time.
    qint64 ClickAt(TButton* button)
    {
        const qint64 now = fixture_->Now();
        Click(button);
        return now;
    }

private slots:
    void init()
    {
        fixture_ = std::make_unique<FormOnSimulatedCard>();
        QVERIFY(fixture_->Ready());
    }
    void cleanup() { fixture_.reset(); }

    void FirstCountingFrameComesOneIntervalAfterTimerOn()
    {
        const qint64 on = ClickAt(Form1->Button2);
        QVERIFY(Form1->Timer1->Enabled);
        QTest::qWait(0);
        QCOMPARE(fixture_->FrameCount(), 0u);  // not at once

        QVERIFY(fixture_->WaitForFrames(1, kInterval + kLateness));
        const qint64 first = fixture_->Frames().front().ms - on;
        QVERIFY2(first >= kInterval - 5, QByteArray::number(first));
        QVERIFY2(first < kInterval + kLateness, QByteArray::number(first));
        QCOMPARE(fixture_->DataBytes(), (std::vector<std::uint8_t>{0}));
    }

    void TimerOnWhileRunningKeepsThePhase()
    {
        const qint64 on = ClickAt(Form1->Button2);
        QTest::qWait(kInterval / 2);
        ClickAt(Form1->Button2);
        QVERIFY(Form1->Timer1->Enabled);
        const std::size_t before = fixture_->Frames().size();  // 0 unless the wait ran late
        QVERIFY(fixture_->WaitForFrames(before + 3, 3 * kInterval + kLateness));

        // Ticks keep to on + k intervals; restarted by the second click they
        // would come half an interval later.
        qint64 earliest = kInterval;
        for (std::size_t k = before; k < before + 3; ++k) {
            const qint64 offset = fixture_->Frames()[k].ms - on - static_cast<qint64>(k + 1) * kInterval;
            earliest = std::min(earliest, offset);
        }
        QVERIFY2(earliest < kInterval / 4, QByteArray::number(earliest));
        QVERIFY2(earliest >= -5, QByteArray::number(earliest));
        QCOMPARE(fixture_->DataBytes().front(), std::uint8_t{0});
    }

    void TimerOffStopsAndARestartGoesOnFromTheNextValue()
    {
        Click(Form1->Button2);
        QVERIFY(fixture_->WaitForFrames(2, 2 * kInterval + kLateness));
        Click(Form1->Button3);
        QVERIFY(!Form1->Timer1->Enabled);
        QVERIFY(fixture_->WaitCountingPeriods(3));
        QCOMPARE(fixture_->FrameCount(), 2u);

        // Timer OFF while stopped changes nothing.
        Click(Form1->Button3);
        QVERIFY(!Form1->Timer1->Enabled);

        const qint64 on = ClickAt(Form1->Button2);
        QVERIFY(fixture_->WaitForFrames(3, kInterval + kLateness));
        QVERIFY(fixture_->Frames()[2].ms - on >= kInterval - 5);
        QCOMPARE(fixture_->DataBytes(), (std::vector<std::uint8_t>{0, 1, 2}));
    }

    void SendBetweenCountingFramesLeavesThePatternGoing()
    {
        Click(Form1->Button2);
        QVERIFY(fixture_->WaitForFrames(1, kInterval + kLateness));
        Click(Form1->CheckBox1);
        Click(Form1->Button1);
        QVERIFY(fixture_->WaitForFrames(3, 2 * kInterval + kLateness));
        QCOMPARE(fixture_->DataBytes(), (std::vector<std::uint8_t>{0, 0x01, 1}));
        QCOMPARE(RelayByte, 0x01);                       // a counting step leaves the relay byte alone
        QCOMPARE(fixture_->Bench().card->Outputs(), 1);  // the last frame decides the outputs
    }
};

RELAYCARD_OFFSCREEN_TEST_MAIN(TimerTest)
#include "timer_test.moc"
