#include "DbConnection.h"
#include "testsupport_dataset.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// The read transaction start-up holds over a file's lists: one transaction
// for the run, nothing left locked after it, and a transaction the caller
// began left to the caller.
class TestDbReadScope : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void holdsOneTransactionAndEndsIt();
    void leavesTheCallersTransactionAlone();

private:
    QTemporaryDir m_dir;
    QString m_db;
};

void TestDbReadScope::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_db = m_dir.filePath(QStringLiteral("TlLists.MST"));
    QCOMPARE(buildSqliteFile(m_db, {"CREATE TABLE Farms (Id TEXT PRIMARY KEY, Name TEXT)",
                                    "INSERT INTO Farms VALUES ('{1}', 'North')"}),
             QString());
}

void TestDbReadScope::holdsOneTransactionAndEndsIt()
{
    DbConnection conn;
    QVERIFY(conn.openFile(m_db, DbConnection::OpenMode::ReadOnly));
    {
        const DbReadScope reading(&conn);
        QVERIFY(conn.inTransaction());
        QSqlQuery q(conn.database());
        QVERIFY(q.exec(QStringLiteral("SELECT Name FROM Farms")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("North"));
        QVERIFY(conn.hasTable(QStringLiteral("Farms")));
    }
    QVERIFY(!conn.inTransaction());
    // Not left locked: another connection writes to the file at once.
    {
        DbConnection writer;
        QVERIFY(writer.openFile(m_db));
        QCOMPARE(writer.execute(QStringLiteral("UPDATE Farms SET Name = 'South'")), 1);
    }
    QCOMPARE(queryColumn(m_db, QStringLiteral("SELECT Name FROM Farms")),
             QStringList{QStringLiteral("South")});
    // Closed or missing connections are left alone.
    DbConnection closed;
    {
        const DbReadScope reading(&closed);
        const DbReadScope none(nullptr);
    }
    QVERIFY(!closed.inTransaction());
}

void TestDbReadScope::leavesTheCallersTransactionAlone()
{
    DbConnection conn;
    QVERIFY(conn.openFile(m_db));
    QVERIFY(conn.beginTransaction());
    QCOMPARE(conn.execute(QStringLiteral("INSERT INTO Farms VALUES ('{2}', 'East')")), 1);
    {
        const DbReadScope reading(&conn);
    }
    QVERIFY(conn.inTransaction());
    QVERIFY(conn.rollback());
    QCOMPARE(queryColumn(m_db, QStringLiteral("SELECT count(*) FROM Farms")),
             QStringList{QStringLiteral("1")});
}

QTEST_GUILESS_MAIN(TestDbReadScope)
#include "tst_dbreadscope.moc"
