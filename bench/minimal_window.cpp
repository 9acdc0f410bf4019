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
    QCheckBox relay1("Relais 1", &group);
    QCheckBox relay2("Relais 2", &group);
    QCheckBox relay3("Relais 3", &group);
    relay1.setGeometry(16, 24, 97, 17);
    relay2.setGeometry(16, 48, 97, 17);
    relay3.setGeometry(16, 72, 97, 17);
    QPushButton send("Send Byte zur Relaiskarte", &form);
    QPushButton on("Timer ON", &form);
    QPushButton off("Timer OFF", &form);
    send.setGeometry(8, 120, 161, 25);
    on.setGeometry(8, 152, 161, 25);
    off.setGeometry(8, 184, 161, 25);
    QTimer timer;
    timer.setInterval(500);

    form.show();
    return app.exec();
}
