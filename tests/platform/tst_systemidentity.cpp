/*
 * Checks the numbers derived from a machine's id and a purpose, and that the user's name is not
 * empty. machineNumberFrom works on an id passed in, so it can be tested with fixed values;
 * machineNumber does the same for the machine the test runs on. The last test ties the two
 * together through /etc/machine-id.
 */
#include "SystemIdentity.h"

#include <QFile>
#include <QtTest>

// Per-machine numbers and who runs the program.
class TestSystemIdentity : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void knownNumbers_data()
    {
        QTest::addColumn<QByteArray>("machineId");
        QTest::addColumn<QByteArray>("purpose");
        QTest::addColumn<int>("expected");
        // Pinned: stored lock owners and request rows must keep matching
        // after an update of the program.
        QTest::newRow("lock") << QByteArray("0123456789abcdef0123456789abcdef") << QByteArray("setup-lock")
                              << 1737803419;
        QTest::newRow("request") << QByteArray("0123456789abcdef0123456789abcdef")
                                 << QByteArray("request-machine") << 10679206;
        // The id file usually ends in a line break, so its raw content must give the same number
        // as the bare id.
        QTest::newRow("line break ignored")
            << QByteArray("0123456789abcdef0123456789abcdef\n") << QByteArray("setup-lock") << 1737803419;
    }

    void knownNumbers()
    {
        QFETCH(QByteArray, machineId);
        QFETCH(QByteArray, purpose);
        QFETCH(int, expected);
        QCOMPARE(SystemIdentity::machineNumberFrom(machineId, purpose), expected);
    }

    void numbersAreUnrelatedAndNeverNegative()
    {
        QSet<qint32> seen;
        for (int i = 0; i < 200; ++i) {
            // Pads the counter to the 32 characters of a machine id: 7 becomes 31 times "a" and
            // then "7".
            const QByteArray id = QByteArray::number(i).rightJustified(32, 'a');
            for (const QByteArray &purpose : {QByteArray("setup-lock"), QByteArray("request-machine")}) {
                const qint32 n = SystemIdentity::machineNumberFrom(id, purpose);
                QVERIFY(n >= 0);
                seen.insert(n);
            }
        }
        // 200 ids times 2 purposes make 400 numbers; a single duplicate would leave the set
        // smaller.
        QCOMPARE(seen.size(), 400);
    }

    void thisMachine()
    {
        const qint32 first = SystemIdentity::machineNumber("setup-lock");
        QCOMPARE(SystemIdentity::machineNumber("setup-lock"), first);
        QVERIFY(SystemIdentity::machineNumber("request-machine") != first);
        QFile id(QStringLiteral("/etc/machine-id"));
        // A machine without this file, or with a blank one, skips the comparison and still passes.
        if (id.open(QIODevice::ReadOnly) && !id.readAll().trimmed().isEmpty()) {
            // The condition above has read to the end of the file; without going back, the next
            // readAll would return nothing.
            id.seek(0);
            QCOMPARE(SystemIdentity::machineNumberFrom(id.readAll(), "setup-lock"), first);
        }
        QVERIFY(!SystemIdentity::osUserName().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSystemIdentity)
#include "tst_systemidentity.moc"
