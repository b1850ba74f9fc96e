#include "PleaseWait.h"

#include <QtTest>

class TestPleaseWait : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void nestedShowAndHide();
    void hideAtZeroStaysAtZero();
    void forcedHideTakesEverythingDown();
    void windowHasNoCloseButton();
    void closingTheWindowStartsAfresh();

private:
    static bool waitCursorOn()
    {
        return QGuiApplication::overrideCursor() &&
               QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
    }
};

void TestPleaseWait::cleanup()
{
    HidePleaseWait(true);
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestPleaseWait::nestedShowAndHide()
{
    ShowPleaseWait();
    ShowPleaseWait();
    QCOMPARE(PleaseWaitNesting(), 2);
    QVERIFY(PleaseWaitForm()->isVisible());
    QCOMPARE(PleaseWaitForm()->objectName(), QStringLiteral("frmPleaseWait"));
    QVERIFY(waitCursorOn());

    HidePleaseWait(false);
    QCOMPARE(PleaseWaitNesting(), 1);
    QVERIFY(PleaseWaitForm()->isVisible());
    QVERIFY(waitCursorOn());

    HidePleaseWait(false);
    QCOMPARE(PleaseWaitNesting(), 0);
    QVERIFY(!PleaseWaitForm()->isVisible());
    // Exactly one wait cursor was pushed and popped: none is left.
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestPleaseWait::hideAtZeroStaysAtZero()
{
    QGuiApplication::setOverrideCursor(Qt::PointingHandCursor); // someone else's cursor
    HidePleaseWait(false);
    HidePleaseWait(false);
    QCOMPARE(PleaseWaitNesting(), 0);
    // A hide without a show leaves other people's cursors alone.
    QVERIFY(QGuiApplication::overrideCursor());
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
    QGuiApplication::restoreOverrideCursor();

    ShowPleaseWait();
    QCOMPARE(PleaseWaitNesting(), 1);
    QVERIFY(PleaseWaitForm()->isVisible());
    HidePleaseWait(false);
    QVERIFY(!PleaseWaitForm()->isVisible());
}

void TestPleaseWait::forcedHideTakesEverythingDown()
{
    ShowPleaseWait();
    ShowPleaseWait();
    ShowPleaseWait();
    HidePleaseWait(true);
    QCOMPARE(PleaseWaitNesting(), 0);
    QVERIFY(!PleaseWaitForm()->isVisible());
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestPleaseWait::windowHasNoCloseButton()
{
    ShowPleaseWait();
    const Qt::WindowFlags flags = PleaseWaitForm()->windowFlags();
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
    // Escape does not take it down behind the counter's back either.
    QTest::keyClick(PleaseWaitForm(), Qt::Key_Escape);
    QVERIFY(PleaseWaitForm()->isVisible());
    QCOMPARE(PleaseWaitNesting(), 1);
}

void TestPleaseWait::closingTheWindowStartsAfresh()
{
    ShowPleaseWait();
    ShowPleaseWait();
    QVERIFY(PleaseWaitForm()->close());
    QCOMPARE(PleaseWaitNesting(), 0);
    QVERIFY(!QGuiApplication::overrideCursor());

    // The next show puts it up again (it used to stay hidden until enough hides).
    ShowPleaseWait();
    QVERIFY(PleaseWaitForm()->isVisible());
    QVERIFY(waitCursorOn());
    HidePleaseWait(false);
    QVERIFY(!PleaseWaitForm()->isVisible());
}

QTEST_MAIN(TestPleaseWait)
#include "tst_pleasewait.moc"
