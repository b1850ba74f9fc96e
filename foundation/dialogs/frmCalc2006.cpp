/*
 * A calculator window with a paper tape, whose result can be pasted into the widget that had the
 * focus before. The calculator reports a press after its engine has worked, when the display may
 * already hold a result; m_entry therefore keeps the operand for the tape line. showEvent() notes
 * the paste target, empties the tape and measures its width before any line is written. Key
 * presses pass through eventFilter() first, which takes the clear and paste letters and leaves the
 * rest to the calculator.
 */
#include "frmCalc2006.h"

#include "CalculatorWidget.h"
#include "KornstatText.h"
#include "ui_frmCalc2006.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QListWidget>
#include <QScrollBar>
#include <QStyle>

namespace {
// Used both as the row height and to count the blank rows in ClearPaper(); the two must agree or
// the tape would not be filled exactly.
constexpr int kPaperItemHeight = 14;
} // namespace

TfrmCalc2006::TfrmCalc2006(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      m_ui(std::make_unique<Ui::frmCalc2006>())
{
    m_ui->setupUi(this);
    setWindowTitle(KornstatText::tr("Calculator"));
    m_ui->btnPaste->setText(KornstatText::tr("&Paste"));
    m_ui->btnClose->setText(KornstatText::tr("Close"));
    setFixedSize(260, 400);

    QFont paperFont(QStringLiteral("Courier New"), 8);
    paperFont.setStyleHint(QFont::TypeWriter);
    m_ui->lstboxPaper->setFont(paperFont);

    connect(m_ui->clsCalc, &CalculatorWidget::buttonPressed, this, &TfrmCalc2006::clsCalcButtonPressed);
    connect(m_ui->btnPaste, &QPushButton::clicked, this, &TfrmCalc2006::btnPasteClick);
    connect(m_ui->btnClose, &QPushButton::clicked, this, &QDialog::reject);

    // The window sees key presses before the calculator does.
    installEventFilter(this);
    // A key press goes to the focused child and not to the window, so each child needs the filter
    // too. This must follow setupUi(), which creates them.
    const auto children = findChildren<QWidget *>();
    for (QWidget *child : children)
        child->installEventFilter(this);
}

TfrmCalc2006::~TfrmCalc2006() = default;

CalculatorWidget *TfrmCalc2006::calculator() const
{
    return m_ui->clsCalc;
}

QListWidget *TfrmCalc2006::paper() const
{
    return m_ui->lstboxPaper;
}

// A positive field width pads on the left: with m_width 10, "12.5" and '+' give six blanks,
// "12.5", a blank and "+". Longer input is not cut.
QString TfrmCalc2006::FormatCalcStr(const QString &sInput, QChar sFunction) const
{
    return QStringLiteral("%1 %2").arg(sInput, m_width).arg(sFunction);
}

void TfrmCalc2006::addPaperLine(const QString &line)
{
    // Giving the list as parent both appends the item and hands over its ownership.
    auto *item = new QListWidgetItem(line, m_ui->lstboxPaper);
    item->setSizeHint(QSize(1, kPaperItemHeight));
}

void TfrmCalc2006::ClearPaper()
{
    // Blank lines fill the tape so that new lines appear at its bottom.
    m_ui->lstboxPaper->clear();
    // A tape 200 pixels high takes 200 / 14 = 14 blank rows.
    const int lines = m_ui->lstboxPaper->height() / kPaperItemHeight;
    for (int i = 0; i < lines; ++i)
        addPaperLine(QStringLiteral(" "));
    m_ui->lstboxPaper->scrollToBottom();
    m_entry.clear();
    m_ui->btnPaste->setEnabled(false);
}

void TfrmCalc2006::updatePasteButton()
{
    m_ui->btnPaste->setEnabled(m_ui->clsCalc->value() != 0.0);
}

void TfrmCalc2006::showEvent(QShowEvent *event)
{
    // Must be read before the calculator takes the focus below. Focus inside this window, or none
    // at all, leaves the earlier target in place.
    QWidget *focus = QApplication::focusWidget();
    if (focus && focus != this && !isAncestorOf(focus))
        m_pasteTarget = focus;

    // The paste key is the first letter of the translated caption: "&Paste" gives P.
    const QString pasteCaption = QString(m_ui->btnPaste->text()).remove(u'&');
    m_pasteChar = pasteCaption.isEmpty() ? QChar() : pasteCaption.at(0);
    ClearPaper();
    updatePasteButton();
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_ui->lstboxPaper);
    const int zeroWidth = qMax(1, m_ui->lstboxPaper->fontMetrics().horizontalAdvance(u'0'));
    // A very narrow tape would give no column at all; one character is the least.
    m_width = qMax(1, (m_ui->lstboxPaper->width() - scrollBar) / zeroWidth - 3);
    QDialog::showEvent(event);
    m_ui->clsCalc->setFocus();
}

bool TfrmCalc2006::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        if (text.size() == 1) {
            const QChar c = text.at(0);
            if (c == u'c' || c == u'C' || c == u'e' || c == u'E') {
                m_ui->clsCalc->press(CalcEngine::Button::Clear);
                return true;
            }
            // click() does nothing on a disabled button, so with a value of zero the key is
            // consumed but nothing is pasted.
            if (!m_pasteChar.isNull() && c.toUpper() == m_pasteChar.toUpper()) {
                m_ui->btnPaste->click();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// For 2 + 3 = the digit sets m_entry to "2", Add prints "2 +" and clears it, 3 sets it again, and
// Equals prints "3" and then "5 =" once the display shows 5.
void TfrmCalc2006::clsCalcButtonPressed(CalcEngine::Button button)
{
    using B = CalcEngine::Button;
    const QString display = m_ui->clsCalc->displayText();
    QStringList lines;
    if (CalcEngine::isDigit(button)) {
        m_entry = display;
    } else {
        switch (button) {
        case B::Decimal:
        case B::Back:
        case B::ClearEntry: m_entry = display; break;
        case B::Clear: ClearPaper(); break;
        case B::Add: lines << FormatCalcStr(m_entry, u'+'); break;
        case B::Subtract: lines << FormatCalcStr(m_entry, u'-'); break;
        case B::Multiply: lines << FormatCalcStr(m_entry, u'*'); break;
        case B::Divide: lines << FormatCalcStr(m_entry, u'/'); break;
        case B::Percent: lines << FormatCalcStr(m_entry, u'%'); break;
        case B::Sqrt:
        case B::Invert: lines << FormatCalcStr(m_entry, u' '); break;
        case B::Equals:
            // The operand gets its own line only when it differs from the result: 7 followed by =
            // prints just "7 =".
            if (!m_entry.isEmpty() && m_entry != display)
                lines << FormatCalcStr(m_entry, u' ');
            lines << FormatCalcStr(display, u'=');
            break;
        case B::MemRecall: m_entry.clear(); break;
        default: break; // change sign and the other memory keys leave the tape alone
        }
        // A printed operand is used up; otherwise the next function key would print it again.
        if (!lines.isEmpty())
            m_entry.clear();
    }
    for (const QString &line : std::as_const(lines))
        addPaperLine(line);
    if (!lines.isEmpty())
        m_ui->lstboxPaper->scrollToBottom();
    updatePasteButton();
}

void TfrmCalc2006::btnPasteClick()
{
    QGuiApplication::clipboard()->setText(m_ui->clsCalc->displayText());
    close();
    // Pasting is posted, so it happens once the calculator is gone.
    QWidget *target = m_pasteTarget;
    // Only a target whose meta-object lists paste(), as QLineEdit does, is called. For any other
    // the text simply stays on the clipboard.
    if (target && target->metaObject()->indexOfMethod("paste()") >= 0)
        QMetaObject::invokeMethod(target, "paste", Qt::QueuedConnection);
}
