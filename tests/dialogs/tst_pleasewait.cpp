/*
 * Checks that the wait window, its nesting counter and the wait cursor stay in step through nested
 * shows, surplus hides, a forced hide, Escape and closing. All three outlive a single test, so
 * cleanup() forces the counter down after each one, even if a check failed halfway.
 */
#include "frmPleaseWait.h"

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
    // There is no cursor object while no override is set, so the pointer is tested before its
    // shape.
    static bool waitCursorOn()
    {
        return QGuiApplication::overrideCursor() &&
               QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
    }
};

void TestPleaseWait::cleanup()
{
    // Passing true drops all levels at once; a cursor still set afterwards was pushed once too
    // often and fails the test.
    HidePleaseWait(true);
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestPleaseWait::nestedShowAndHide()
{
    ShowPleaseWait();
    ShowPleaseWait();
    QCOMPARE(pleaseWaitNesting(), 2);
    QVERIFY(pleaseWaitForm()->isVisible());
    QCOMPARE(pleaseWaitForm()->objectName(), QStringLiteral("frmPleaseWait"));
    QVERIFY(waitCursorOn());

    HidePleaseWait(false);
    // The first of two hides only lowers the counter; window and cursor go when it reaches 0.
    QCOMPARE(pleaseWaitNesting(), 1);
    QVERIFY(pleaseWaitForm()->isVisible());
    QVERIFY(waitCursorOn());

    HidePleaseWait(false);
    QCOMPARE(pleaseWaitNesting(), 0);
    QVERIFY(!pleaseWaitForm()->isVisible());
    // Exactly one wait cursor was pushed and popped: none is left.
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestPleaseWait::hideAtZeroStaysAtZero()
{
    QGuiApplication::setOverrideCursor(Qt::PointingHandCursor); // someone else's cursor
    HidePleaseWait(false);
    HidePleaseWait(false);
    QCOMPARE(pleaseWaitNesting(), 0);
    // A hide without a show leaves other people's cursors alone.
    QVERIFY(QGuiApplication::overrideCursor());
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
    QGuiApplication::restoreOverrideCursor();

    ShowPleaseWait();
    // Had the two extra hides taken the counter to -2, this show would give -1 instead of 1.
    QCOMPARE(pleaseWaitNesting(), 1);
    QVERIFY(pleaseWaitForm()->isVisible());
    HidePleaseWait(false);
    QVERIFY(!pleaseWaitForm()->isVisible());
}

void TestPleaseWait::forcedHideTakesEverythingDown()
{
    ShowPleaseWait();
    ShowPleaseWait();
    ShowPleaseWait();
    HidePleaseWait(true);
    QCOMPARE(pleaseWaitNesting(), 0);
    QVERIFY(!pleaseWaitForm()->isVisible());
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestPleaseWait::windowHasNoCloseButton()
{
    ShowPleaseWait();
    const Qt::WindowFlags flags = pleaseWaitForm()->windowFlags();
    // This hint switches off the default title bar buttons, so a close button would appear only if
    // asked for.
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
    // Escape does not take it down behind the counter's back either.
    QTest::keyClick(pleaseWaitForm(), Qt::Key_Escape);
    QVERIFY(pleaseWaitForm()->isVisible());
    QCOMPARE(pleaseWaitNesting(), 1);
}

void TestPleaseWait::closingTheWindowStartsAfresh()
{
    ShowPleaseWait();
    ShowPleaseWait();
    // Closing by hand has to drop both levels and the cursor, not just hide the window.
    QVERIFY(pleaseWaitForm()->close());
    QCOMPARE(pleaseWaitNesting(), 0);
    QVERIFY(!QGuiApplication::overrideCursor());

    // The next show puts it up again (it used to stay hidden until enough hides).
    ShowPleaseWait();
    QVERIFY(pleaseWaitForm()->isVisible());
    QVERIFY(waitCursorOn());
    // One hide is enough here because counting began again at 0, not at the 2 reached before the
    // close.
    HidePleaseWait(false);
    QVERIFY(!pleaseWaitForm()->isVisible());
}

QTEST_MAIN(TestPleaseWait)
#include "tst_pleasewait.moc"
