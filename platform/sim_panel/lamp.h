// One lamp of the panel: a round LED with its name under it.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class Lamp : public QWidget {
public:
    Lamp(const QString& name, QColor litColour, QWidget* parent = nullptr);

    void SetLit(bool lit);
    bool IsLit() const { return lit_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString name_;
    QColor litColour_;
    bool lit_ = false;
};
