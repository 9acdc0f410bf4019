// The main window as a user meets it, on the simulated relay card: what it
// shows, where, in which tab order, and what its buttons put on the card.
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QGroupBox>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include <memory>
#include <string_view>

#include "form_fixture.h"
#include "offscreen_test_main.h"
#include "open_ports.h"
#include "recording_port.h"

namespace {

struct Placement {
    const char* name;
    const char* parent;
    int left, top, width, height;
    const char* caption;
    int tabOrder;
};

// The form's layout, control by control.
const Placement kLayout[] = {
    {"GroupBox1", "Form1", 8, 8, 161, 105, "Byte f\u00fcr Relaiskarte", 1},
    {"CheckBox1", "GroupBox1", 16, 24, 97, 17, "Relais 1", 0},
    {"CheckBox2", "GroupBox1", 16, 48, 97, 17, "Relais 2", 1},
    {"CheckBox3", "GroupBox1", 16, 72, 97, 17, "Relais 3", 2},
    {"Button1", "Form1", 8, 120, 161, 25, "Send Byte zur Relaiskarte", 0},
    {"Button2", "Form1", 8, 152, 161, 25, "Timer ON", 2},
    {"Button3", "Form1", 8, 184, 161, 25, "Timer OFF", 3},
};

TWinControl* ControlNamed(std::string_view name)
{
    if (name == "Form1") return Form1;
    if (name == "GroupBox1") return Form1->GroupBox1;
    if (name == "CheckBox1") return Form1->CheckBox1;
    if (name == "CheckBox2") return Form1->CheckBox2;
    if (name == "CheckBox3") return Form1->CheckBox3;
    if (name == "Button1") return Form1->Button1;
    if (name == "Button2") return Form1->Button2;
    if (name == "Button3") return Form1->Button3;
    return nullptr;
}

// What the user reads on a control.
QString ShownText(QWidget* widget)
{
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text();
    if (auto* box = qobject_cast<QGroupBox*>(widget))
        return box->title();
    return {};
}

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FormOnSimulatedCard> fixture_;

private slots:
    void init()
    {
        fixture_ = std::make_unique<FormOnSimulatedCard>();
        QVERIFY(fixture_->Ready());
    }
    void cleanup() { fixture_.reset(); }

    void FormIsPlacedSizedAndTitledAsDesigned()
    {
        QCOMPARE(Application->MainForm(), static_cast<TForm*>(Form1));
        QCOMPARE(Form1->Handle()->windowTitle(), QStringLiteral("Form1"));
        QCOMPARE(String(Form1->Caption), String("Form1"));
        QCOMPARE(QRect(Form1->Left, Form1->Top, Form1->Width, Form1->Height), QRect(376, 463, 193, 243));
        // The outer size less a usual frame: a 4-pixel border, a 19-pixel caption bar.
        QCOMPARE(Form1->Handle()->size(), QSize(185, 216));
    }

    void ControlsSitWhereTheLayoutPutsThem()
    {
        for (const Placement& item : kLayout) {
            TWinControl* control = ControlNamed(item.name);
            const QByteArray name(item.name);
            QVERIFY2(control->Parent == ControlNamed(item.parent), name);
            QVERIFY2(control->Handle()->parentWidget() == ControlNamed(item.parent)->Handle(), name);
            QCOMPARE(QRect(control->Left, control->Top, control->Width, control->Height),
                     QRect(item.left, item.top, item.width, item.height));
            QCOMPARE(control->Handle()->geometry(), QRect(item.left, item.top, item.width, item.height));
            QCOMPARE(String(control->Caption), String(item.caption));
            QCOMPARE(ShownText(control->Handle()), QString::fromUtf8(item.caption));
            QCOMPARE(int(control->TabOrder), item.tabOrder);
            QVERIFY2(control->Handle()->isVisible(), name);
        }
    }

    void EveryControlAndItsCaptionIsFullyVisible()
    {
        for (const Placement& item : kLayout) {
            QWidget* widget = ControlNamed(item.name)->Handle();
            const QByteArray name(item.name);
            QVERIFY2(widget->parentWidget()->rect().contains(widget->geometry()), name);
            QWidget* form = Form1->Handle();
            QVERIFY2(form->rect().contains(QRect(widget->mapTo(form, QPoint(0, 0)), widget->size())), name);

            const QFontMetrics metrics(widget->font());
            QVERIFY2(metrics.height() <= widget->height(), name);
            int textRoom = widget->width();
            if (qobject_cast<QCheckBox*>(widget))
                textRoom -= widget->style()->pixelMetric(QStyle::PM_IndicatorWidth)
                            + widget->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
            else if (qobject_cast<QPushButton*>(widget))
                textRoom -= 2 * widget->style()->pixelMetric(QStyle::PM_ButtonMargin);
            QVERIFY2(metrics.horizontalAdvance(ShownText(widget)) <= textRoom, name);
        }
        // The group's boxes clear its caption.
        const QFontMetrics metrics(Form1->GroupBox1->Handle()->font());
        QVERIFY(metrics.height() < Form1->CheckBox1->Top);
    }

    void BoxesStartUncheckedAndTheTimerOffAt500ms()
    {
        QVERIFY(!Form1->CheckBox1->Checked);
        QVERIFY(!Form1->CheckBox2->Checked);
        QVERIFY(!Form1->CheckBox3->Checked);
        QCOMPARE(int(Form1->Timer1->Interval), 500);
        QVERIFY(!Form1->Timer1->Enabled);
        QCOMPARE(fixture_->FrameCount(), 0u);
    }

    void TabWalksTheControlsInTabOrder()
    {
        QWidget* form = Form1->Handle();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        // The control first in tab order has the focus when the window opens.
        QCOMPARE(QApplication::focusWidget(), Form1->Button1->Handle());
        const TWinControl* expected[] = {Form1->CheckBox1, Form1->CheckBox2, Form1->CheckBox3,
                                         Form1->Button2,   Form1->Button3,   Form1->Button1};
        for (const TWinControl* next : expected) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next->Handle());
        }
    }

    void SendButtonPutsTheTickedRelaysOnTheCardInOneFrame()
    {
        // Ticking the boxes alone sends nothing.
        Click(Form1->CheckBox1);
        Click(Form1->CheckBox3);
        QVERIFY(Form1->CheckBox1->Checked && !Form1->CheckBox2->Checked && Form1->CheckBox3->Checked);
        QTest::qWait(50);
        QCOMPARE(fixture_->FrameCount(), 0u);

        Click(Form1->Button1);
        QCOMPARE(fixture_->DataBytes(), (std::vector<std::uint8_t>{0x05}));
        QCOMPARE(fixture_->Bench().card->Outputs(), 0x05);

        // All three, then relay 2 unticked: each send reads the boxes afresh.
        Click(Form1->CheckBox2);
        Click(Form1->Button1);
        Click(Form1->CheckBox2);
        Click(Form1->Button1);
        QCOMPARE(fixture_->DataBytes(), (std::vector<std::uint8_t>{0x05, 0x07, 0x05}));
        QCOMPARE(fixture_->Bench().checker.ViolationCount(), 0u);
    }

    void ClosingWhileCountingClosesThePortOnceAndSendsNothingAfter()
    {
        Click(Form1->Button2);
        QVERIFY(fixture_->WaitForFrames(1));
        const HANDLE port = PortHandle;
        QVERIFY(win32::FindPort(port) != nullptr);

        // As the window's close box does it.
        QVERIFY(Form1->Handle()->close());
        QCOMPARE(PortHandle, HANDLE(0));
        QVERIFY(win32::FindPort(port) == nullptr);
        QVERIFY(Application->Terminated());
        QVERIFY(!Form1->Timer1->Enabled);
        const std::uint64_t framesAtClose = fixture_->FrameCount();
        const sim::BusLevels levelsAtClose = fixture_->Bench().bus.Levels();

        // A port in PortHandle's place shows any later line call or close; a
        // second close request, as a signal during shut-down makes, is among them.
        RecordingPort watch;
        Form1->Close();
        QTest::qWait(3 * 500);
        QVERIFY(win32::FindPort(PortHandle) != nullptr);
        QCOMPARE(watch.calls, std::vector<std::string>{});
        QCOMPARE(fixture_->FrameCount(), framesAtClose);
        QCOMPARE(fixture_->Bench().bus.Levels(), levelsAtClose);
    }

    void ClosingTheMainWindowEndsRunWithThePanelBesideIt()
    {
        QRect panel;
        bool closedFromTheLoop = false;
        QTimer::singleShot(0, [&] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window->objectName() == QStringLiteral("RelayCardPanel") && window->isVisible())
                    panel = window->frameGeometry();
            closedFromTheLoop = true;
            Form1->Close();
        });
        // Should the close not end the loop, this does, and the test fails.
        QTimer fallback;
        fallback.setSingleShot(true);
        QObject::connect(&fallback, &QTimer::timeout, [] { Application->Terminate(); });
        fallback.start(10000);
        QElapsedTimer running;
        running.start();
        Application->Run();
        Form1 = nullptr;  // Run frees the forms

        QVERIFY(closedFromTheLoop);
        QVERIFY(running.elapsed() < 9000);
        QVERIFY(!panel.isNull());
        const QRect form(376, 463, 193, 243);
        QVERIFY(!panel.intersects(form));
        QCOMPARE(panel.top(), form.top());
        QCOMPARE(PortHandle, HANDLE(0));
        for (QWidget* window : QApplication::topLevelWidgets())
            QVERIFY(window->objectName() != QStringLiteral("RelayCardPanel"));
    }
};

RELAYCARD_OFFSCREEN_TEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
