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

#include "form1_layout.h"
#include "form_fixture.h"
#include "offscreen_test_main.h"
#include "open_ports.h"
#include "recording_port.h"

namespace {

// The control whose caption that is; nullptr for none.
TWinControl* ControlCaptioned(const std::string& caption)
{
    // The form is in the list too, so that a top-level control's parentCaption finds its parent.
    // The first match wins, so captions have to stay unique among these eight.
    TWinControl* const all[] = {Form1,          Form1->GroupBox1, Form1->CheckBox1, Form1->CheckBox2, Form1->CheckBox3,
                                Form1->Button1, Form1->Button2,   Form1->Button3};
    for (TWinControl* control : all)
        if (String(control->Caption) == String(caption.c_str()))
            return control;
    return nullptr;
}

// The form is the layout's first entry. The list is static, so the file is read once and the
// returned reference stays valid between calls.
const LaidOutControl& DesignedForm()
{
    static const std::vector<LaidOutControl> layout = ReadForm1Layout();
    return layout.front();
}

QRect DesignedFormBounds()
{
    const LaidOutControl& form = DesignedForm();
    return QRect(form.left, form.top, form.width, form.height);
}

// What the user reads on a control.
QString ShownText(QWidget* widget)
{
    // Push buttons and check boxes both derive from QAbstractButton, while a group box keeps its
    // text as a title. The form matches neither and gives an empty string.
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text();
    if (auto* box = qobject_cast<QGroupBox*>(widget))
        return box->title();
    return {};
}

}  // namespace

// QTest calls init before and cleanup after each test slot, so each test starts with its own
// program, card and window, and no ticked box, frame or running timer carries over.
class MainWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FormOnSimulatedCard> fixture_;

private slots:
    void init()
    {
        fixture_ = std::make_unique<FormOnSimulatedCard>();
        // A failed check here makes QTest skip the test's body, so the tests can use Form1 and
        // Bench() without testing for null.
        QVERIFY(fixture_->Ready());
    }
    // Has to empty the pointer before the next init: make_unique builds the new fixture before the
    // assignment would destroy the old one, and two would then share the global Form1 and port.
    void cleanup() { fixture_.reset(); }

    void FormIsPlacedSizedAndTitledAsDesigned()
    {
        QCOMPARE(Application->MainForm(), static_cast<TForm*>(Form1));
        QCOMPARE(Form1->Handle()->windowTitle(), QStringLiteral("Form1"));
        QCOMPARE(String(Form1->Caption), String("Form1"));
        // Width and Height are the outer size: with the frame described below, the layout has to
        // give 193x243, which is 185 + 2 * 4 by 216 + 2 * 4 + 19.
        QCOMPARE(QRect(Form1->Left, Form1->Top, Form1->Width, Form1->Height), DesignedFormBounds());
        // The outer size less a usual frame: a 4-pixel border, a 19-pixel caption bar.
        QCOMPARE(Form1->Handle()->size(), QSize(185, 216));
    }

    void ControlsSitWhereTheLayoutPutsThem()
    {
        const std::vector<LaidOutControl> layout = ReadForm1Layout();
        // One form and seven controls. An unreadable layout file gives an empty list, and without
        // this count the loop would pass having compared nothing.
        QCOMPARE(layout.size(), std::size_t{8});
        for (const LaidOutControl& item : layout) {
            if (item.parentCaption.empty())
                continue;  // the form
            TWinControl* control = ControlCaptioned(item.caption);
            const QByteArray name(item.caption.c_str());
            QVERIFY2(control != nullptr, name);
            // The parent is checked twice, as the control's Parent and as the Qt widget's, and so
            // is the position below, since a property could be right while the widget on screen
            // sits elsewhere.
            QVERIFY2(control->Parent == ControlCaptioned(item.parentCaption), name);
            QVERIFY2(control->Handle()->parentWidget() == ControlCaptioned(item.parentCaption)->Handle(), name);
            QCOMPARE(QRect(control->Left, control->Top, control->Width, control->Height),
                     QRect(item.left, item.top, item.width, item.height));
            QCOMPARE(control->Handle()->geometry(), QRect(item.left, item.top, item.width, item.height));
            QCOMPARE(ShownText(control->Handle()), QString::fromStdString(item.caption));
            QCOMPARE(int(control->TabOrder), item.tabOrder);
            QVERIFY2(control->Handle()->isVisible(), name);
        }
    }

    void EveryControlAndItsCaptionIsFullyVisible()
    {
        TWinControl* const controls[] = {Form1->GroupBox1, Form1->CheckBox1, Form1->CheckBox2, Form1->CheckBox3,
                                         Form1->Button1,   Form1->Button2,   Form1->Button3};
        for (TWinControl* control : controls) {
            QWidget* widget = control->Handle();
            const QByteArray name(String(control->Caption).c_str());
            QVERIFY2(widget->parentWidget()->rect().contains(widget->geometry()), name);
            QWidget* form = Form1->Handle();
            // mapTo turns the widget's corner into form coordinates, because geometry() counts
            // from the direct parent, which for the check boxes is the group box.
            QVERIFY2(form->rect().contains(QRect(widget->mapTo(form, QPoint(0, 0)), widget->size())), name);

            const QFontMetrics metrics(widget->font());
            QVERIFY2(metrics.height() <= widget->height(), name);
            // Room for the caption is the width less what the style takes beside it: a button 161
            // wide with a margin of 6 has 161 - 12 = 149 left. The group box keeps its whole
            // width.
            int textRoom = widget->width();
            if (qobject_cast<QCheckBox*>(widget))
                textRoom -= widget->style()->pixelMetric(QStyle::PM_IndicatorWidth) +
                            widget->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
            else if (qobject_cast<QPushButton*>(widget))
                textRoom -= 2 * widget->style()->pixelMetric(QStyle::PM_ButtonMargin);
            QVERIFY2(metrics.horizontalAdvance(ShownText(widget)) <= textRoom, name);
        }
        // The group's boxes clear its caption.
        const QFontMetrics metrics(Form1->GroupBox1->Handle()->font());
        QVERIFY(metrics.height() < Form1->CheckBox1->Top);
    }

    // German captions, told as German to whoever reads them out.
    void TheControlsCarryTheLanguageOfTheirCaptions()
    {
        TWinControl* const controls[] = {
            Form1,          Form1->GroupBox1, Form1->CheckBox1, Form1->CheckBox2, Form1->CheckBox3,
            Form1->Button1, Form1->Button2,   Form1->Button3};
        for (TWinControl* control : controls) {
            const QByteArray name(String(control->Caption).c_str());
            QVERIFY2(control->Handle()->locale().language() == QLocale::German, name);
        }
    }

    void BoxesStartUncheckedAndTheTimerOffAt500ms()
    {
        QVERIFY(!Form1->CheckBox1->Checked);
        QVERIFY(!Form1->CheckBox2->Checked);
        QVERIFY(!Form1->CheckBox3->Checked);
        QCOMPARE(int(Form1->Timer1->Interval), 500);
        QVERIFY(!Form1->Timer1->Enabled);
        // The fixture clears the frame count after creating the form, so zero here means that
        // showing the window sent nothing.
        QCOMPARE(fixture_->FrameCount(), 0u);
    }

    void TabWalksTheControlsInTabOrder()
    {
        QWidget* form = Form1->Handle();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        // The control first in tab order has the focus when the window opens.
        QCOMPARE(QApplication::focusWidget(), Form1->Button1->Handle());
        // Button1 comes last because the focus starts on it: five Tabs visit the others, through
        // the group's boxes, and the sixth wraps round.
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
        QCoreApplication::processEvents();
        QCOMPARE(fixture_->FrameCount(), 0u);
        Click(Form1->CheckBox1);
        Click(Form1->CheckBox3);

        // Relays 1, 2, 3 are bits 0, 1, 2; each send reads the boxes afresh.
        struct Case {
            bool relay1, relay2, relay3;
            std::uint8_t byte;
        };
        const Case cases[] = {
            {false, false, false, 0x00}, {true, false, true, 0x05},  {true, true, true, 0x07},
            {true, false, true, 0x05},   {true, false, false, 0x01}, {false, true, false, 0x02},
            {false, false, true, 0x04},
        };
        TCheckBox* const boxes[] = {Form1->CheckBox1, Form1->CheckBox2, Form1->CheckBox3};
        std::vector<std::uint8_t> sent;
        for (const Case& c : cases) {
            const bool wanted[] = {c.relay1, c.relay2, c.relay3};
            // A click toggles, so only boxes that differ are clicked: going from 0x05 to 0x07
            // clicks CheckBox2 alone.
            for (int relay = 0; relay < 3; ++relay)
                if (boxes[relay]->Checked != wanted[relay])
                    Click(boxes[relay]);
            Click(Form1->Button1);
            sent.push_back(c.byte);
            // DataBytes returns each frame so far, so the expected list grows by one byte a case;
            // a press that sent two frames or none would fail here.
            QCOMPARE(fixture_->DataBytes(), sent);
            QCOMPARE(fixture_->Bench().card->Outputs(), c.byte);
            for (int relay = 0; relay < 3; ++relay)
                QCOMPARE(fixture_->Bench().card->RelayOn(relay + 1), wanted[relay]);
        }
        QCOMPARE(fixture_->Bench().checker.ViolationCount(), 0u);
    }

    // As on Windows: Return, the keypad's Enter and Space press the focused
    // button; on a focused check box Return neither ticks it nor sends.
    void KeysOnTheFocusedButtonPressIt()
    {
        QWidget* form = Form1->Handle();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        Click(Form1->CheckBox1);
        Click(Form1->CheckBox3);
        struct Key {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
        };
        const Key keys[] = {
            {Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Enter, Qt::KeypadModifier}, {Qt::Key_Space, Qt::NoModifier}};
        std::vector<std::uint8_t> sent;
        for (const Key& key : keys) {
            Form1->Button1->Handle()->setFocus();
            QTest::keyClick(Form1->Button1->Handle(), key.key, key.modifiers);
            sent.push_back(0x05);
            QCOMPARE(fixture_->DataBytes(), sent);
        }
        Form1->CheckBox2->Handle()->setFocus();
        QTest::keyClick(Form1->CheckBox2->Handle(), Qt::Key_Return);
        QCOMPARE(Form1->CheckBox2->Checked, false);
        QCOMPARE(fixture_->DataBytes(), sent);

        // Comes last because counting sends frames of its own, which would upset the byte
        // comparisons above.
        Form1->Button2->Handle()->setFocus();
        QTest::keyClick(Form1->Button2->Handle(), Qt::Key_Return);
        QVERIFY(Form1->Timer1->Enabled);
        Form1->Button3->Handle()->setFocus();
        QTest::keyClick(Form1->Button3->Handle(), Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(!Form1->Timer1->Enabled);
    }

    void ClosingWhileCountingClosesThePortOnceAndSendsNothingAfter()
    {
        Click(Form1->Button2);
        QVERIFY(fixture_->WaitForFrames(1));
        // Closing sets PortHandle to 0, so the old value is kept to ask whether that very port is
        // gone.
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
        // Three periods of 500 ms give a timer left running time to send; the wait itself gives up
        // after 5000 + 3 * 500 = 6500 ms.
        QVERIFY(fixture_->WaitCountingPeriods(3));
        QVERIFY(win32::FindPort(PortHandle) != nullptr);
        QCOMPARE(watch.calls, std::vector<std::string>{});
        QCOMPARE(fixture_->FrameCount(), framesAtClose);
        QCOMPARE(fixture_->Bench().bus.Levels(), levelsAtClose);
    }

    void ClosingTheMainWindowEndsRunWithThePanelBesideIt()
    {
        QRect panel;
        bool closedFromTheLoop = false;
        // Run blocks until the application ends, so the closing is queued beforehand and happens
        // once the loop turns. The lambda writes to locals by reference, which stay alive because
        // Run returns within this function.
        QTimer::singleShot(0, [&] {
            // The panel's place is noted while it is on screen, since no such window may be left
            // after Run. A null rectangle afterwards means that no visible panel was found.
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
        // The fixture's destructor still deletes Form1; with the pointer null that does nothing,
        // where the old value would be freed twice.
        Form1 = nullptr;  // Run frees the forms

        QVERIFY(closedFromTheLoop);
        // The fallback fires at about 10000 ms, a coarse QTimer being up to 5 percent off, so 9500
        // at the earliest; under 9000 means the close itself ended the loop.
        QVERIFY(running.elapsed() < 9000);
        QVERIFY(!panel.isNull());
        const QRect form = DesignedFormBounds();
        QVERIFY(!panel.intersects(form));
        QCOMPARE(panel.top(), form.top());
        QCOMPARE(PortHandle, HANDLE(0));
        for (QWidget* window : QApplication::topLevelWidgets())
            QVERIFY(window->objectName() != QStringLiteral("RelayCardPanel"));
    }
};

RELAYCARD_OFFSCREEN_TEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
