// The widget behind a form: hands the window's close requests to the form.
#pragma once

#include <QCloseEvent>
#include <QWidget>

#include "forms.h"

class FormWindow : public QWidget {
public:
    explicit FormWindow(TForm& Form) : form_(Form) {}

protected:
    void closeEvent(QCloseEvent* Event) override
    {
        if (form_.CloseQueried())
            Event->accept();
        else
            Event->ignore();
    }

private:
    TForm& form_;
};
