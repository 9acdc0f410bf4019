// One part of the panel that a user reaches by Tab: it holds what is drawn
// (a row of lamps, the status labels, the frame strip) and reads to a screen
// reader as one read-only item whose name is its current reading, "outputs
// 0x05: P0 and P2 on". A new reading is told as a change of name, which a
// reader speaks while the item has the focus; an unchanged one is not told.
#pragma once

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

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString reading_;
};
