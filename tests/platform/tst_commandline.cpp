/*
 * Checks how a CommandLine built from an argument list answers for its switches, its parameters
 * and its whole text. The first entry of a list counts as the program and is never searched for
 * switches. QtTest calls hasSwitch once for each row that hasSwitch_data adds, while
 * partsOfTheLine uses one fixed line and an empty one.
 */
#include "CommandLine.h"

#include <QtTest>

// Switches are whole arguments, never pieces of paths.
class TestCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hasSwitch_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("expected");

        const QString program = QStringLiteral("/opt/zeph/myKornstat");
        QTest::newRow("slash upper") << QStringList{program, "/IH"} << "IH" << true;
        QTest::newRow("slash lower") << QStringList{program, "/ih"} << "IH" << true;
        QTest::newRow("dash") << QStringList{program, "-ih"} << "IH" << true;
        QTest::newRow("name any case") << QStringList{program, "/IH"} << "ih" << true;
        QTest::newRow("among others") << QStringList{program, "/srv/a.TLD", "/B", "/IH"} << "IH" << true;
        // Both path rows hold a slash followed by the name, yet must give false: the name has to
        // fill the argument right after its lead.
        QTest::newRow("inside a path") << QStringList{program, "/srv/ihx/a.TLD"} << "IH" << false;
        QTest::newRow("path ending in it") << QStringList{program, "/srv/x/IH"} << "IH" << false;
        QTest::newRow("program itself") << QStringList{"/ih", "/srv/a.TLD"} << "IH" << false;
        QTest::newRow("longer switch") << QStringList{program, "/IHX"} << "IH" << false;
        QTest::newRow("double dash") << QStringList{program, "--IH"} << "IH" << false;
        QTest::newRow("no lead") << QStringList{program, "IH"} << "IH" << false;
        QTest::newRow("other switch") << QStringList{program, "/B"} << "IH" << false;
        QTest::newRow("b switch") << QStringList{program, "/b"} << "B" << true;
        QTest::newRow("no arguments") << QStringList{} << "IH" << false;
    }

    void hasSwitch()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, name);
        QFETCH(bool, expected);
        QCOMPARE(CommandLine(args).hasSwitch(name), expected);
    }

    void partsOfTheLine()
    {
        const CommandLine line({"/opt/k", "tlplus:a b", "/B"});
        QCOMPARE(line.parameters(), QStringList({"tlplus:a b", "/B"}));
        // Arguments are joined by single spaces without quotes, so the blank inside "tlplus:a b"
        // looks like any other separator here.
        QCOMPARE(line.wholeLine(), QStringLiteral("/opt/k tlplus:a b /B"));
        // A default-built line lacks even the program entry, and parameters must cope with that.
        QVERIFY(CommandLine().parameters().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
