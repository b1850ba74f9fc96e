/*
 * Draws a keypad and a display around a CalcEngine and translates clicks and keystrokes into the
 * engine's buttons. The clicked signal and keyPressEvent() meet in press(), which lets the engine
 * work, refreshes the label and then emits buttonPressed. Arithmetic, entry and memory stay in the
 * engine, so the widget only reads its text and its memory flag back. The constructor needs the
 * grid before the first button, and the buttons before updateDisplay() can grey any of them.
 */
#include "CalculatorWidget.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QColor NumberColour(Qt::blue);
const QColor OperatorColour(Qt::red);
const QColor FunctionColour(0, 0, 128); // navy
const QColor EditColour(128, 0, 0);     // maroon
} // namespace

CalculatorWidget::CalculatorWidget(QWidget *parent) : QFrame(parent)
{
    // The frame itself takes the focus, by Tab or by click, so keystrokes arrive in
    // keyPressEvent(); the keypad buttons refuse it.
    setFocusPolicy(Qt::StrongFocus);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(2, 2, 2, 2);
    m_display = new QLabel(this);
    m_display->setObjectName(QStringLiteral("lblDisplay"));
    m_display->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_display->setFrameShape(QFrame::Panel);
    m_display->setFrameShadow(QFrame::Sunken);
    // Without this a label does not paint its own background, and the white set in the palette
    // below would not show.
    m_display->setAutoFillBackground(true);
    QPalette pal = m_display->palette();
    pal.setColor(QPalette::Window, Qt::white);
    m_display->setPalette(pal);
    QFont displayFont = m_display->font();
    displayFont.setPointSizeF(displayFont.pointSizeF() * 1.5);
    m_display->setFont(displayFont);
    outer->addWidget(m_display);

    m_grid = new QGridLayout;
    m_grid->setSpacing(3);
    // The stretch of 1 gives the keypad the height that the display does not need.
    outer->addLayout(m_grid, 1);
    using B = CalcEngine::Button;
    auto gridAdd = [&](int row, int column, B b, const QString &text, const QColor &colour, int rs = 1,
                       int cs = 1) { addButton(row, column, b, text, colour, rs, cs); };
    gridAdd(0, 0, B::MemClear, QStringLiteral("MC"), OperatorColour);
    gridAdd(0, 1, B::MemRecall, QStringLiteral("MR"), OperatorColour);
    gridAdd(0, 2, B::MemStore, QStringLiteral("MS"), OperatorColour);
    gridAdd(0, 3, B::MemAdd, QStringLiteral("M+"), OperatorColour);
    gridAdd(0, 4, B::MemSubtract, QStringLiteral("M-"), OperatorColour);
    gridAdd(1, 0, B::Back, QStringLiteral("\u2190"), EditColour);
    gridAdd(1, 1, B::ClearEntry, QStringLiteral("CE"), EditColour);
    gridAdd(1, 2, B::Clear, QStringLiteral("C"), EditColour);
    gridAdd(1, 3, B::ChangeSign, QStringLiteral("\u00b1"), FunctionColour);
    gridAdd(1, 4, B::Sqrt, QStringLiteral("\u221a"), FunctionColour);
    // Digits run upwards from row 4 in threes: 1 lands at row 4 - 0/3 = 4, column 0, and 9 at row
    // 4 - 8/3 = 2, column 2.
    for (int digit = 1; digit <= 9; ++digit)
        gridAdd(4 - (digit - 1) / 3, (digit - 1) % 3, CalcEngine::digitButton(digit), QString::number(digit),
                NumberColour);
    // Zero spans columns 0 and 1, which is why the decimal point starts at column 2.
    gridAdd(5, 0, B::Digit0, QStringLiteral("0"), NumberColour, 1, 2);
    gridAdd(5, 2, B::Decimal, QStringLiteral("."), NumberColour);
    gridAdd(2, 3, B::Divide, QStringLiteral("/"), OperatorColour);
    gridAdd(3, 3, B::Multiply, QStringLiteral("*"), OperatorColour);
    gridAdd(4, 3, B::Subtract, QStringLiteral("-"), OperatorColour);
    gridAdd(5, 3, B::Add, QStringLiteral("+"), OperatorColour);
    gridAdd(2, 4, B::Percent, QStringLiteral("%"), FunctionColour);
    gridAdd(3, 4, B::Invert, QStringLiteral("1/x"), FunctionColour);
    // Spans rows 4 and 5, so row 5 must keep column 4 free.
    gridAdd(4, 4, B::Equals, QStringLiteral("="), OperatorColour, 2, 1);

    updateDisplay();
}

void CalculatorWidget::addButton(int row, int column, CalcEngine::Button button, const QString &text,
                                 const QColor &colour, int rowSpan, int columnSpan)
{
    auto *pushButton = new QPushButton(text, this);
    pushButton->setFocusPolicy(Qt::NoFocus); // keys stay with the calculator
    // In a dialog a push button is auto-default unless told otherwise, and Return could then click
    // a keypad button.
    pushButton->setAutoDefault(false);
    pushButton->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    pushButton->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(colour.name()));
    connect(pushButton, &QPushButton::clicked, this, [this, button] { press(button); });
    m_grid->addWidget(pushButton, row, column, rowSpan, columnSpan);
    m_buttons.insert(button, pushButton);
}

// The order matters to listeners: when buttonPressed arrives, displayText() and value() already
// give the state after the press.
void CalculatorWidget::press(CalcEngine::Button button)
{
    m_engine.press(button);
    updateDisplay();
    Q_EMIT buttonPressed(button);
}

void CalculatorWidget::updateDisplay()
{
    m_display->setText(m_engine.displayText());
    // Memory buttons that have nothing to work on are greyed out.
    const bool memoryInUse = m_engine.hasMemory();
    for (auto b : {CalcEngine::Button::MemClear, CalcEngine::Button::MemRecall}) {
        // value() gives a null pointer for a button that was not added, hence the test.
        if (QPushButton *pb = m_buttons.value(b))
            pb->setEnabled(memoryInUse);
    }
}

void CalculatorWidget::keyPressEvent(QKeyEvent *event)
{
    using B = CalcEngine::Button;
    const QString text = event->text();
    // Return, Backspace and Delete are matched by key code, because their text is a control
    // character or empty and no case of the switch below would fit it.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        press(B::Equals);
        return;
    }
    if (event->key() == Qt::Key_Backspace) {
        press(B::Back);
        return;
    }
    if (event->key() == Qt::Key_Delete) {
        press(B::ClearEntry);
        return;
    }
    if (text.size() == 1) {
        const QChar c = text.at(0);
        // isDigit() also accepts decimal digits of other scripts; digitValue() brings them to 0 to
        // 9.
        if (c.isDigit() && c.digitValue() >= 0 && c.digitValue() <= 9) {
            press(CalcEngine::digitButton(c.digitValue()));
            return;
        }
        switch (c.unicode()) {
        // Point and comma both enter the decimal separator, whatever the locale.
        case '.':
        case ',': press(B::Decimal); return;
        case '+': press(B::Add); return;
        case '-': press(B::Subtract); return;
        case '*': press(B::Multiply); return;
        case '/': press(B::Divide); return;
        case '%': press(B::Percent); return;
        case '=': press(B::Equals); return;
        default: break;
        }
    }
    // The base class ignores keys it does not use, so that they travel on to the parent; Escape
    // can still close a surrounding dialog.
    QFrame::keyPressEvent(event);
}
