// The yardstick for figure 5: the least Qt Widgets program with the main
// window's eight controls (a group box, three check boxes, three buttons and
// an idle timer), laid out alike, with nothing behind them.
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget form;
    form.setWindowTitle("Form1");
    form.setGeometry(376, 463, 193, 243);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    form.setFont(font);

    QGroupBox group(QString::fromUtf8("Byte für Relaiskarte"), &form);
    group.setGeometry(8, 8, 161, 105);
    // Owned by their parents, as the form's own controls are.
    for (int relay = 0; relay < 3; ++relay)
        (new QCheckBox(QStringLiteral("Relais %1").arg(relay + 1), &group))->setGeometry(16, 24 + 24 * relay, 97, 17);
    const char* const buttons[] = {"Send Byte zur Relaiskarte", "Timer ON", "Timer OFF"};
    for (int button = 0; button < 3; ++button)
        (new QPushButton(buttons[button], &form))->setGeometry(8, 120 + 32 * button, 161, 25);
    QTimer timer;
    timer.setInterval(500);

    form.show();
    return app.exec();
}
