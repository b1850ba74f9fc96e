/*
 * Drives a pocket-calculator engine with short key strings and compares the display after the last
 * key. Each character is translated into a button press, so a table row reads like the keys a user
 * would hit. Every row starts with a fresh engine, which keeps memory and pending operators from
 * leaking between rows. A separate test follows one engine through an error and out of it again.
 */
#include "CalcEngine.h"

#include <QtTest>

#include <cmath>

namespace {

// Keys: digits and '.', + - * / % =, r (root), i (1/x), n (change sign),
// b (backspace), E (clear entry), C (clear), S (memory store), A (memory
// add), R (memory recall), M (memory clear).
CalcEngine::Button buttonFor(QChar key)
{
    using B = CalcEngine::Button;
    if (key.isDigit())
        return CalcEngine::digitButton(key.digitValue());
    switch (key.unicode()) {
    case '.': return B::Decimal;
    case '+': return B::Add;
    case '-': return B::Subtract;
    case '*': return B::Multiply;
    case '/': return B::Divide;
    case '%': return B::Percent;
    case '=': return B::Equals;
    case 'r': return B::Sqrt;
    case 'i': return B::Invert;
    case 'n': return B::ChangeSign;
    case 'b': return B::Back;
    case 'E': return B::ClearEntry;
    case 'C': return B::Clear;
    case 'S': return B::MemStore;
    case 'A': return B::MemAdd;
    case 'R': return B::MemRecall;
    case 'M': return B::MemClear;
    }
    // qFatal ends the program, so a typing mistake in a key string cannot pass as a wrong result.
    // A space has no button and must be filtered out by the caller.
    qFatal("unknown key");
}

} // namespace

class TestCalcEngine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sequences_data();
    void sequences();
    void errorLeavesOnlyThroughNewNumberOrClear();
};

void TestCalcEngine::sequences_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("display");

    // A number being typed is shown as typed, while a calculated one gets two decimals. Hence 12.5
    // here but 15.00 for 12+3=.
    QTest::newRow("typing shows the entry as typed") << "12.5"
                                                     << "12.5";
    QTest::newRow("leading zero replaced") << "007"
                                           << "7";
    QTest::newRow("second point ignored") << "1.2.3"
                                          << "1.23";
    QTest::newRow("add") << "12+3="
                         << "15.00";
    QTest::newRow("operators chain left to right") << "2+3*4="
                                                   << "20.00";
    QTest::newRow("chained result shown at the next operator") << "2+3*"
                                                               << "5.00";
    QTest::newRow("second operator replaces the first") << "6+*2="
                                                        << "12.00";
    // After + or - the percentage is taken of the left operand: 10% of 50 is 5, giving 55. The %
    // key also completes the operation, so no = is needed.
    QTest::newRow("add percent") << "50+10%"
                                 << "55.00";
    QTest::newRow("subtract percent") << "50-10%"
                                      << "45.00";
    QTest::newRow("multiply percent") << "200*15%"
                                      << "30.00";
    // With * and / the right operand is simply divided by 100, so this is 200 / 0.5 = 400.
    QTest::newRow("divide percent") << "200/50%"
                                    << "400.00";
    QTest::newRow("plain percent") << "7%"
                                   << "0.07";
    QTest::newRow("square root") << "9r"
                                 << "3.00";
    QTest::newRow("root as operand") << "1+9r="
                                     << "4.00";
    QTest::newRow("invert") << "4i"
                            << "0.25";
    QTest::newRow("equals repeats the last operation") << "2*2=="
                                                       << "8.00";
    QTest::newRow("equals repeats an addition") << "10+5==="
                                                << "25.00";
    QTest::newRow("operator then equals uses the shown value") << "3+="
                                                               << "6.00";
    QTest::newRow("display rounds to two decimals") << "1/3="
                                                    << "0.33";
    // Continuing from the rounded display would give 0.33 * 3 = 0.99, so 1.00 shows that the
    // unrounded third was used.
    QTest::newRow("full precision is kept") << "1/3=*3="
                                            << "1.00";
    QTest::newRow("divide by zero") << "1/0="
                                    << "Error";
    QTest::newRow("root of a negative number") << "4nr"
                                               << "Error";
    QTest::newRow("invert zero") << "0i"
                                 << "Error";
    QTest::newRow("change sign while typing") << "5n"
                                              << "-5";
    QTest::newRow("change sign of a result") << "2+3=n"
                                             << "-5.00";
    QTest::newRow("backspace") << "123b"
                               << "12";
    QTest::newRow("backspace to zero") << "1b"
                                       << "0";
    // Only the 9 is dropped and the addition stays pending, giving 5 + 2 = 7. C in the next row
    // drops the addition too.
    QTest::newRow("clear entry keeps the pending operator") << "5+9E2="
                                                            << "7.00";
    QTest::newRow("clear forgets everything") << "5+3C2="
                                              << "2.00";
    QTest::newRow("negative zero shows as zero") << "5n+5="
                                                 << "0.00";
    // C leaves the memory alone, so the stored 7 is still there to be recalled and added to 1.
    QTest::newRow("memory store and recall") << "7S C 1+R="
                                             << "8.00";
    QTest::newRow("memory add") << "2S3A C R"
                                << "5.00";
}

void TestCalcEngine::sequences()
{
    QFETCH(QString, keys);
    QFETCH(QString, display);
    CalcEngine engine;
    for (const QChar key : std::as_const(keys)) {
        if (key != u' ')
            engine.press(buttonFor(key));
    }
    QCOMPARE(engine.displayText(), display);
    if (display == QLatin1String("Error")) {
        QVERIFY(engine.hasError());
        // The error state must not expose an infinity or NaN through value().
        QCOMPARE(engine.value(), 0.0);
    } else {
        // The value keeps full precision; the display shows it to two decimals.
        QCOMPARE(std::round(engine.value() * 100.0) / 100.0, display.toDouble());
    }
}

void TestCalcEngine::errorLeavesOnlyThroughNewNumberOrClear()
{
    CalcEngine engine;
    for (const QChar key : QStringLiteral("1/0="))
        engine.press(buttonFor(key));
    engine.press(CalcEngine::Button::Add);
    engine.press(CalcEngine::Button::Sqrt);
    // The operator and the root are ignored while the error stands.
    QCOMPARE(engine.displayText(), QStringLiteral("Error"));

    engine.press(CalcEngine::digitButton(4));
    QVERIFY(!engine.hasError());
    engine.press(CalcEngine::Button::Add);
    engine.press(CalcEngine::digitButton(1));
    engine.press(CalcEngine::Button::Equals);
    // A division still pending from before the error would give 1/4 + 1 = 1.25 here.
    QCOMPARE(engine.displayText(), QStringLiteral("5.00"));
}

QTEST_GUILESS_MAIN(TestCalcEngine)
#include "tst_calcengine.moc"
