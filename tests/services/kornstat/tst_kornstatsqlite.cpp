/*
 * Runs a SQLite wrapper against real database files in a temporary folder. Before each test
 * function, init() makes a separate file in WAL mode with a table t holding the rows 1 and 2, and
 * the expected counts start from those two. Three tests take prepared statements through
 * CachedStatement and check what holds when one is let go, taken twice or kept for long. The last
 * test compares file sizes while a WalCheckpointer moves the log into the database.
 */
#include "SqliteDb.h"
#include "WalCheckpointer.h"

#include <QFileInfo>

#include <QTemporaryDir>
#include <QTest>

#include <vector>

// The statements a service connection keeps prepared between calls.
class TestKornstatSqlite : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void aKeptStatementDoesNotHoldItsRead();
    void sameTextTwiceAtOnce();
    void statementsInUseOutliveTheCacheBound();
    void theLogIsCopiedBackOffTheCommit();

private:
    QString m_file;
    QTemporaryDir m_dir;
    // Declared after m_dir, so it is destroyed before the folder that holds its file is removed.
    Sqlite::Database m_writer;
};

namespace {

// Gives -1 both when the statement cannot be prepared and when it has no row, so callers must
// expect values other than -1. The statement is let go on return.
qint64 single(Sqlite::Database &db, const QString &sql)
{
    QString error;
    Sqlite::CachedStatement st(db, sql, &error);
    if (!st || !st->step())
        return -1;
    return st->columnInt(0);
}

} // namespace

void TestKornstatSqlite::init()
{
    QVERIFY(m_dir.isValid());
    m_file = m_dir.filePath(QStringLiteral("t%1.db").arg(QTest::currentTestFunction()));
    QString error;
    QVERIFY2(m_writer.open(m_file, Sqlite::Database::Mode::ReadWrite, &error), qPrintable(error));
    QVERIFY(m_writer.exec(QStringLiteral("PRAGMA journal_mode = WAL"), &error));
    QVERIFY(
        m_writer.exec(QStringLiteral("CREATE TABLE t (v INTEGER); INSERT INTO t VALUES (1), (2)"), &error));
}

void TestKornstatSqlite::aKeptStatementDoesNotHoldItsRead()
{
    Sqlite::Database reader;
    QString error;
    QVERIFY(reader.open(m_file, Sqlite::Database::Mode::ReadOnly, &error));
    {
        // Left on its first row, as a lookup of one row leaves it.
        Sqlite::CachedStatement st(reader, QStringLiteral("SELECT v FROM t ORDER BY v"), &error);
        QVERIFY(st);
        QVERIFY(st->step());
        QCOMPARE(st->columnInt(0), 1);
    }
    // In WAL mode this commit succeeds even beside an open read, so it proves nothing by itself.
    // The count below does: a read still held by the kept statement would pin the old snapshot and
    // give 2.
    QVERIFY(m_writer.exec(QStringLiteral("INSERT INTO t VALUES (3)"), &error));
    // The next call on the connection sees the database of now.
    QCOMPARE(single(reader, QStringLiteral("SELECT count(*) FROM t")), 3);
    // The same text as in the block above, which stopped after one row. It has to start from the
    // top again, or fewer than three rows would be counted.
    Sqlite::CachedStatement again(reader, QStringLiteral("SELECT v FROM t ORDER BY v"), &error);
    QVERIFY(again);
    int rows = 0;
    while (again->step())
        ++rows;
    QCOMPARE(rows, 3);
}

void TestKornstatSqlite::sameTextTwiceAtOnce()
{
    QString error;
    const QString sql = QStringLiteral("SELECT v FROM t WHERE v >= ? ORDER BY v");
    Sqlite::CachedStatement outer(m_writer, sql, &error);
    QVERIFY(outer);
    outer->bind(1, qint64(1));
    QVERIFY(outer->step());
    {
        Sqlite::CachedStatement inner(m_writer, sql, &error);
        QVERIFY(inner);
        // Compares the statements behind the two handles. With one shared statement, the inner
        // bind and steps would destroy the position of the outer one.
        QVERIFY(&*inner != &*outer);
        inner->bind(1, qint64(2));
        QVERIFY(inner->step());
        QCOMPARE(inner->columnInt(0), 2);
        // Tells the end of the rows from a failed step, since step() is false here as well.
        bool done = false;
        QVERIFY(!inner->step(&done));
        QVERIFY(done);
    }
    // The outer one goes on where it was.
    QVERIFY(outer->step());
    QCOMPARE(outer->columnInt(0), 2);
}

void TestKornstatSqlite::statementsInUseOutliveTheCacheBound()
{
    QString error;
    Sqlite::CachedStatement held(m_writer, QStringLiteral("SELECT v FROM t ORDER BY v"), &error);
    QVERIFY(held);
    QVERIFY(held->step());
    // Far more texts than the connection keeps; each still answers.
    std::vector<std::unique_ptr<Sqlite::CachedStatement>> open;
    // Even numbers go through single() and are let go at once, while odd ones stay open, which
    // leaves 100 statements in use besides held.
    for (int i = 0; i < 200; ++i) {
        const QString sql = QStringLiteral("SELECT %1").arg(i);
        if (i % 2 == 0) {
            QCOMPARE(single(m_writer, sql), i);
        } else {
            open.push_back(std::make_unique<Sqlite::CachedStatement>(m_writer, sql, &error));
            QVERIFY(*open.back());
        }
    }
    // Entry k was made from i = 2k + 1, so the last one, k = 99, answers 199.
    for (size_t k = 0; k < open.size(); ++k) {
        QVERIFY((*open[k])->step());
        QCOMPARE((*open[k])->columnInt(0), qint64(2 * k + 1));
    }
    QVERIFY(held->step());
    QCOMPARE(held->columnInt(0), 2);
}

void TestKornstatSqlite::theLogIsCopiedBackOffTheCommit()
{
    WalCheckpointer checkpointer(m_file);
    int requests = 0;
    // The hook runs on the writer's commits and only asks for a copy once the log has 8 pages or
    // more.
    m_writer.setWalCommitHook([&](int pages) {
        if (pages >= 8) {
            ++requests;
            checkpointer.request();
        }
    });
    QString error;
    const QString wal = m_file + QStringLiteral("-wal");
    // Twenty inserts of 3000 bytes write about 60000 bytes of data. Waiting for the checkpointer
    // afterwards keeps the file sizes still while they are read.
    const auto round = [&] {
        for (int i = 0; i < 20; ++i)
            QVERIFY(m_writer.exec(QStringLiteral("INSERT INTO t VALUES (randomblob(3000))"), &error));
        checkpointer.waitUntilIdle();
    };
    round();
    const qint64 oneRound = QFileInfo(wal).size();
    const qint64 databaseBefore = QFileInfo(m_file).size();
    for (int r = 0; r < 5; ++r)
        round();
    QVERIFY(requests > 0);
    // Copied back, the log is written again from its start: it stays about
    // as long as one round rather than growing with all six.
    QVERIFY2(QFileInfo(wal).size() < 3 * oneRound,
             qPrintable(QStringLiteral("%1 vs %2").arg(QFileInfo(wal).size()).arg(oneRound)));
    QVERIFY(QFileInfo(m_file).size() > databaseBefore + 5 * 20 * 3000);
    // The writer's own commits no longer copy it: that is the checkpointer's.
    m_writer.setWalCommitHook([](int) {});
    // With the empty hook nobody asks for a copy, so the next round may reach the log only and the
    // database file must keep its size.
    const qint64 databaseNow = QFileInfo(m_file).size();
    round();
    QCOMPARE(QFileInfo(m_file).size(), databaseNow);
    // Seven rounds ran in all, so 2 + 7 * 20 = 142 rows; those still in the log count too.
    QCOMPARE(single(m_writer, QStringLiteral("SELECT count(*) FROM t")), 2 + 7 * 20);
}

QTEST_GUILESS_MAIN(TestKornstatSqlite)
#include "tst_kornstatsqlite.moc"
