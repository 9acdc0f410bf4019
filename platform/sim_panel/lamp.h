// One lamp of the panel: a round LED with its name under it. To a screen
// reader it is a check box that cannot be changed: named as it is drawn,
// checked while lit, and each change told as a change of state.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class Lamp : public QWidget {
    // A class of its own to Qt, so that a screen reader's view of it is asked for by name.
    Q_OBJECT

public:
    Lamp(const QString& name, QColor litColour, QWidget* parent = nullptr);

    void SetLit(bool lit);
    bool IsLit() const { return lit_; }
    const QString& Name() const { return name_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString name_;
    QColor litColour_;
    bool lit_ = false;
};
