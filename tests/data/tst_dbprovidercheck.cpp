/*
 * Checks what DbProviderProbe::canOpen answers once installDbProviderCheck() has run. initTestCase
 * makes a SQLite database and a plain text file in a temporary directory, and the rows of
 * answers_data pair provider names with those files or with a missing one. The installed check
 * lives outside the test object, so cleanupTestCase replaces it with an empty one.
 */
#include "DbProviderCheck.h"
#include "DbProviderProbe.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

// The provider a user names in the settings is kept only when the connection
// layer really opens the probe file with it.
class TestDbProviderCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void answers_data();
    void answers();

private:
    QTemporaryDir m_dir;
    QString m_sqlite;
    QString m_text;
};

void TestDbProviderCheck::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_sqlite = m_dir.filePath(QStringLiteral("TlFile.MST"));
    {
        // The handle sits in its own block because removeDatabase() must not run while a
        // QSqlDatabase for that connection is still alive.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("mk"));
        db.setDatabaseName(m_sqlite);
        QVERIFY(db.open());
        QVERIFY(QSqlQuery(db).exec(QStringLiteral("CREATE TABLE t (a int)")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("mk"));
    // Same extension as the database, so the file name alone cannot give the expected answer.
    m_text = m_dir.filePath(QStringLiteral("notes.MST"));
    QFile f(m_text);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("Standard Jet DB, or so it says\n");
    installDbProviderCheck();
}

void TestDbProviderCheck::cleanupTestCase()
{
    DbProviderProbe::install({});
}

void TestDbProviderCheck::answers_data()
{
    QTest::addColumn<QString>("provider");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("expected");
    QTest::newRow("ACE 14 on SQLite") << "Microsoft.ACE.OLEDB.14.0"
                                      << "TlFile.MST" << true;
    QTest::newRow("sqlite any case") << "SQLite"
                                     << "TlFile.MST" << true;
    QTest::newRow("not a database") << "Microsoft.ACE.OLEDB.12.0"
                                    << "notes.MST" << false;
    QTest::newRow("unknown provider") << "SQLOLEDB.1"
                                      << "TlFile.MST" << false;
    QTest::newRow("missing file") << "Microsoft.ACE.OLEDB.12.0"
                                  << "gone.MST" << false;
}

void TestDbProviderCheck::answers()
{
    QFETCH(QString, provider);
    QFETCH(QString, file);
    QFETCH(bool, expected);
    const QString path = m_dir.filePath(file);
    // SQLite by default creates a missing file when it opens it, so gone.MST would appear if it
    // were simply opened that way.
    const bool existed = QFile::exists(path);
    QCOMPARE(DbProviderProbe::canOpen(provider, path), expected);
    // Asking never creates the file.
    QCOMPARE(QFile::exists(path), existed);
}

QTEST_GUILESS_MAIN(TestDbProviderCheck)
#include "tst_dbprovidercheck.moc"
