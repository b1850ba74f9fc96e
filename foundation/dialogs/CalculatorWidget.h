#pragma once

#include "CalcEngine.h"

#include <QFrame>
#include <QHash>

class QGridLayout;
class QLabel;
class QPushButton;

// The calculator keypad and display over a CalcEngine: the stand-in for the
// calculator control the tape window was built around. Every press, by
// mouse or keyboard, goes through press() and is reported afterwards.
class CalculatorWidget : public QFrame
{
    Q_OBJECT

public:
    explicit CalculatorWidget(QWidget *parent = nullptr);

    const CalcEngine &engine() const { return m_engine; }
    QString displayText() const { return m_engine.displayText(); }
    double value() const { return m_engine.value(); }
    QPushButton *button(CalcEngine::Button button) const { return m_buttons.value(button); }

public Q_SLOTS:
    void press(CalcEngine::Button button);

Q_SIGNALS:
    void buttonPressed(CalcEngine::Button button);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void addButton(int row, int column, CalcEngine::Button button, const QString &text, const QColor &colour,
                   int rowSpan = 1, int columnSpan = 1);

    void updateDisplay();

    CalcEngine m_engine;
    QLabel *m_display = nullptr;
    QGridLayout *m_grid = nullptr;
    QHash<CalcEngine::Button, QPushButton *> m_buttons;
};
