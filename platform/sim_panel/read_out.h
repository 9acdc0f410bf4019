// One part of the panel that a user reaches by Tab: it holds what is drawn
// (a row of lamps, the status labels, the frame strip) and reads to a screen
// reader as one read-only item whose name is its current reading, "outputs
// 0x05: P0 and P2 on". A new reading is told as a change of name; while the
// item has the focus, it is also handed to whoever asked (the panel's
// status line, which a reader speaks as it shows). An unchanged one is not told.
#pragma once

#include <functional>

#include <QFocusEvent>
#include <QPaintEvent>
#include <QString>
#include <QWidget>

class ReadOut : public QWidget {
    // A class of its own to Qt, so that a screen reader's view of it is asked for by name.
    Q_OBJECT

public:
    // Takes the content in, as its only child.
    explicit ReadOut(QWidget* content, QWidget* parent = nullptr);

    void SetReading(const QString& reading);
    const QString& Reading() const { return reading_; }
    void WhenFocusedReadingChanges(std::function<void(const QString&)> told) { focusedChange_ = std::move(told); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString reading_;
    std::function<void(const QString&)> focusedChange_;
};
