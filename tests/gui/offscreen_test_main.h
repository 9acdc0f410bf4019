// QTEST_MAIN, but on the offscreen platform unless the caller chose one, so
// that a test program run by hand needs no display either.
#pragma once

#include <QApplication>
#include <QTest>

#define RELAYCARD_OFFSCREEN_TEST_MAIN(TestObject)           \
    int main(int argc, char** argv)                         \
    {                                                       \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) \
            qputenv("QT_QPA_PLATFORM", "offscreen");        \
        QApplication app(argc, argv);                       \
        TestObject test;                                    \
        return QTest::qExec(&test, argc, argv);             \
    }
