/*
 * Drives the calculator window by button clicks and key presses and checks the display, the paper
 * list and the Paste button. init() builds and shows a new window before each test and each data
 * row, and cleanup() destroys it, so no entry carries over. The paper starts out filled with blank
 * lines whose number depends on its height, so the tests take the count first and compare against
 * it.
 */
#include "CalculatorWidget.h"
#include "frmCalc2006.h"

#include <QClipboard>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

class TestCalculator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void showPreparesTapeAndWidth();
    void operatorWritesOneLine();
    void equalsWritesOneOrTwoLines_data();
    void equalsWritesOneOrTwoLines();
    void pasteFollowsTheValue();
    void clearKeysClearThePaper();
    void pastePutsValueIntoTheTarget();

private:
    // Clicks the real buttons one after another, so a calculation builds up as it would under a
    // user's hand.
    void press(std::initializer_list<CalcEngine::Button> buttons)
    {
        for (auto button : buttons)
            m_calc->calculator()->button(button)->click();
    }
    // Returns the newest lines in paper order, oldest first. The count must not exceed the lines
    // on the paper, since item() gives a null pointer for a row that does not exist.
    QStringList lastLines(int count) const
    {
        QStringList lines;
        QListWidget *paper = m_calc->paper();
        for (int i = paper->count() - count; i < paper->count(); ++i)
            lines << paper->item(i)->text();
        return lines;
    }

    std::unique_ptr<TfrmCalc2006> m_calc;
};

using B = CalcEngine::Button;

void TestCalculator::init()
{
    m_calc = std::make_unique<TfrmCalc2006>();
    m_calc->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_calc.get()));
}

void TestCalculator::cleanup()
{
    m_calc.reset();
}

void TestCalculator::showPreparesTapeAndWidth()
{
    QCOMPARE(m_calc->objectName(), QStringLiteral("frmCalc2006"));
    QVERIFY(m_calc->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(m_calc->size(), QSize(260, 400));
    QVERIFY(m_calc->findChild<QListWidget *>(QStringLiteral("lstboxPaper")));
    QVERIFY(m_calc->findChild<CalculatorWidget *>(QStringLiteral("clsCalc")));
    // The tape is filled with blank lines so that new lines appear at the bottom.
    const int blanks = m_calc->paper()->count();
    // One blank for each 14 pixels of height, with the remainder dropped: a height of 200 would
    // give 14 lines.
    QCOMPARE(blanks, m_calc->paper()->height() / 14);
    for (int i = 0; i < blanks; ++i)
        QCOMPARE(m_calc->paper()->item(i)->text(), QStringLiteral(" "));
    // The padding in the next test is tapeWidth() - 1 blanks, which needs a width of at least 1.
    QVERIFY(m_calc->tapeWidth() >= 1);
    QVERIFY(!m_calc->findChild<QPushButton *>(QStringLiteral("btnPaste"))->isEnabled());
}

void TestCalculator::operatorWritesOneLine()
{
    const int before = m_calc->paper()->count();
    press({B::Digit7});
    // Digits alone write nothing; the entry goes on the paper once an operator follows it.
    QCOMPARE(m_calc->paper()->count(), before);
    press({B::Add});
    QCOMPARE(m_calc->paper()->count(), before + 1);
    const QString line = lastLines(1).constFirst();
    // The number ends at column tapeWidth(), so a single digit has tapeWidth() - 1 blanks before
    // it; a blank and the operator come after.
    QCOMPARE(line, QString(m_calc->tapeWidth() - 1, u' ') + QStringLiteral("7 +"));
    QCOMPARE(line, m_calc->FormatCalcStr(QStringLiteral("7"), u'+'));
    press({B::Digit2, B::Multiply});
    QCOMPARE(lastLines(1).constFirst().trimmed(), QStringLiteral("2 *"));
    press({B::Digit4, B::Sqrt});
    // The square root writes its operand with a blank in place of the operator sign.
    QCOMPARE(lastLines(1).constFirst(), m_calc->FormatCalcStr(QStringLiteral("4"), u' '));
}

void TestCalculator::equalsWritesOneOrTwoLines_data()
{
    QTest::addColumn<QList<CalcEngine::Button>>("keys");
    QTest::addColumn<QStringList>("lines");
    // The entry 3 is not the result 15.00, so it gets a line of its own before the result.
    QTest::newRow("entry differs from the result")
        << QList<B>{B::Digit1, B::Digit2, B::Add, B::Digit3, B::Equals}
        << QStringList{QStringLiteral("12 +"), QStringLiteral("3"), QStringLiteral("15.00 =")};
    // Without a second number, equals uses the 4 again: 4 + 4 = 8.00. No entry line is written for
    // it.
    QTest::newRow("no entry: only the result")
        << QList<B>{B::Digit4, B::Add, B::Equals}
        << QStringList{QStringLiteral("4 +"), QStringLiteral("8.00 =")};
}

void TestCalculator::equalsWritesOneOrTwoLines()
{
    QFETCH(QList<CalcEngine::Button>, keys);
    QFETCH(QStringList, lines);
    const int before = m_calc->paper()->count();
    for (auto key : keys)
        press({key});
    QCOMPARE(m_calc->paper()->count() - before, lines.size());
    QStringList written = lastLines(int(lines.size()));
    // The padding depends on the width of the paper, so only the text is compared.
    for (QString &line : written)
        line = line.trimmed();
    QCOMPARE(written, lines);
}

void TestCalculator::pasteFollowsTheValue()
{
    auto *paste = m_calc->findChild<QPushButton *>(QStringLiteral("btnPaste"));
    press({B::Digit5});
    QVERIFY(paste->isEnabled());
    // 5 - 5 = 0.00, and with a zero on the display there is nothing to paste.
    press({B::Subtract, B::Digit5, B::Equals});
    QCOMPARE(m_calc->calculator()->displayText(), QStringLiteral("0.00"));
    QVERIFY(!paste->isEnabled());
}

void TestCalculator::clearKeysClearThePaper()
{
    const int blanks = m_calc->paper()->count();
    press({B::Digit9, B::Add, B::Digit1, B::Equals});
    // One line for "9 +" and two for the equals, the entry and the result.
    QCOMPARE(m_calc->paper()->count(), blanks + 3);
    QTest::keyClick(m_calc->calculator(), Qt::Key_E, Qt::NoModifier);
    // The E key removes the written lines but has to leave the blank ones, just as the C key does
    // below.
    QCOMPARE(m_calc->paper()->count(), blanks);
    QCOMPARE(m_calc->calculator()->displayText(), QStringLiteral("0.00"));

    // Typed keys reach the calculator; "c" clears it.
    QTest::keyClicks(m_calc->calculator(), QStringLiteral("6*7"));
    QTest::keyClick(m_calc->calculator(), Qt::Key_Return);
    QCOMPARE(m_calc->calculator()->displayText(), QStringLiteral("42.00"));
    QTest::keyClick(m_calc->calculator(), Qt::Key_C, Qt::NoModifier);
    QCOMPARE(m_calc->calculator()->displayText(), QStringLiteral("0.00"));
    QCOMPARE(m_calc->paper()->count(), blanks);
}

void TestCalculator::pastePutsValueIntoTheTarget()
{
    QLineEdit target;
    m_calc->setPasteTarget(&target);
    press({B::Digit4, B::Digit2, B::Decimal, B::Digit5});
    // The accelerator letter of Paste presses it.
    QTest::keyClick(m_calc->calculator(), Qt::Key_P, Qt::NoModifier);
    // The number is pasted as typed, 42.5, not with the two decimals a result is shown with.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("42.5"));
    QVERIFY(!m_calc->isVisible());
    // The target may be filled only after the key press has been handled, so this check waits,
    // while the clipboard and the hidden window are checked at once.
    QTRY_COMPARE(target.text(), QStringLiteral("42.5"));
}

QTEST_MAIN(TestCalculator)
#include "tst_calculator.moc"
