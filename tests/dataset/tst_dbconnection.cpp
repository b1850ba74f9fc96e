/*
 * Exercises DbConnection from parsing its connection text, through opening and refusing files, to
 * statements, nested transactions and schema lookups. The tests share one directory and one
 * database file, built once in initTestCase(), so rows written by one test are seen by the next.
 * Qt Test runs the slots in the order they are declared, and some expectations rest on that order.
 * Files that must be refused, and the schema test's own tables, live in separate files beside the
 * shared one.
 */
#include "DbConnection.h"
#include "testsupport_dataset.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

class TestDbConnection : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void parsesConnectionText_data();
    void parsesConnectionText();
    void opensSqliteThroughConnectionText();
    void refusesWithoutCreatingOrChanging_data();
    void refusesWithoutCreatingOrChanging();
    // Has to stay ahead of transactionsNest(), which leaves a second farm in the shared file,
    // while this test expects North alone.
    void readOnlyRefusesWrites();
    void transactionsNest();
    void schemaLookupIsBoundAndQuoted();
    void schemaReadAtOpenMatchesEachTable();

private:
    // Removed with the test object, so files written by one test stay there for the whole run.
    QTemporaryDir m_dir;
    QString m_db;
};

void TestDbConnection::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_db = m_dir.filePath("TlSetup.MST");
    QCOMPARE(buildSqliteFile(m_db, {"CREATE TABLE Farms (Id TEXT PRIMARY KEY, Name TEXT, \"Limit\" INTEGER)",
                                    "INSERT INTO Farms VALUES ('{1}', 'North', 5)"}),
             QString());
}

void TestDbConnection::parsesConnectionText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("provider");
    QTest::addColumn<QString>("source");
    QTest::newRow("documented")
        << R"(Provider="Microsoft.Jet.OLEDB.4.0";Data Source="/data/TlSetup.MST";Persist Security Info=False;)"
        << "Microsoft.Jet.OLEDB.4.0"
        << "/data/TlSetup.MST";
    QTest::newRow("no closing semicolon")
        << R"(Provider="sqlite";Data Source="/d/x.TLD";Persist Security Info=False)"
        << "sqlite"
        << "/d/x.TLD";
    QTest::newRow("unquoted provider")
        << R"(Provider=Microsoft.Jet.OLEDB.4.0;Data Source="/o/myKornstatOpts.mdb";Persist Security Info=False)"
        << "Microsoft.Jet.OLEDB.4.0"
        << "/o/myKornstatOpts.mdb";
    // The path itself holds a quote and a semicolon. Stopping at the next quote would give /a/b,
    // and splitting at semicolons would cut the path as well.
    QTest::newRow("quote and semicolon in path")
        << R"(Provider="sqlite";Data Source="/a/b"c;d.TLD";Persist Security Info=False;)"
        << "sqlite"
        << R"(/a/b"c;d.TLD)";
    QTest::newRow("blank in path") << R"(Provider="sqlite";Data Source="/My Files/f.TLD")"
                                   << "sqlite"
                                   << "/My Files/f.TLD";
}

void TestDbConnection::parsesConnectionText()
{
    QFETCH(QString, text);
    QFETCH(QString, provider);
    QFETCH(QString, source);
    QString p, s;
    QVERIFY(DbConnection::parseConnectionText(text, &p, &s));
    QCOMPARE(p, provider);
    QCOMPARE(s, source);
    // Text without a Data Source is refused, even though its provider could be read.
    QVERIFY(!DbConnection::parseConnectionText("Provider=sqlite;", &p, &s));
}

void TestDbConnection::opensSqliteThroughConnectionText()
{
    // The two OLEDB names open the same SQLite file as the plain name does, and provider() returns
    // the name as it was given.
    for (const QString provider : {"Microsoft.Jet.OLEDB.4.0", "Microsoft.ACE.OLEDB.12.0", "SQLite"}) {
        DbConnection conn;
        QVERIFY2(conn.open(DbConnection::connectionText(provider, m_db)), qPrintable(conn.lastError()));
        QVERIFY(conn.isOpen());
        QCOMPARE(conn.provider(), provider);
        // The update writes the name the row already has, so later tests still find North. The
        // result counts matched rows, hence 1, and the value given as ID reaches :id, so case does
        // not matter in parameter names.
        QCOMPARE(conn.execute("UPDATE Farms SET Name = :n WHERE Id = :id", {{"n", "North"}, {"ID", "{1}"}}),
                 1);
    }
    // Two connections at once have their own names.
    DbConnection a, b;
    QVERIFY(a.openFile(m_db) && b.openFile(m_db));
    // Qt keeps database connections in a table by name, and adding a second one under the same
    // name would replace the first.
    QVERIFY(a.connectionName() != b.connectionName());
}

void TestDbConnection::refusesWithoutCreatingOrChanging_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content"); // written first unless empty
    QTest::addColumn<QString>("provider");
    QTest::addColumn<QString>("errorPart");
    QTest::newRow("missing file") << "Missing.TLD" << QByteArray() << "Microsoft.Jet.OLEDB.4.0"
                                  << "does not exist";
    QTest::newRow("not a database") << "Text.TLD"
                                    << QByteArray("just some text, long enough to have a header")
                                    << "Microsoft.Jet.OLEDB.4.0"
                                    << "is not a database";
    // The length is given because the content starts with a zero byte, where a plain C string
    // would end. Four bytes, the 15 characters of the text and a closing zero make 20.
    QTest::newRow("jet file") << "Old.MST" << QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20)
                              << "sqlite"
                              << "is not a database";
    QTest::newRow("empty file") << "Empty.TLD" << QByteArray("") << "sqlite"
                                << "is not a database";
    // The first 16 bytes are a correct SQLite header, so a check of the header alone would accept
    // this file. The refusal has to come from reading further.
    QTest::newRow("damaged after header")
        << "Damaged.TLD" << QByteArray("SQLite format 3\0", 16) + QByteArray(200, '\xff') << "sqlite"
        << "is not a database";
    // This row names the good shared file, so the provider is the only reason left to refuse it.
    QTest::newRow("unknown provider") << "TlSetup.MST" << QByteArray() << "SQLOLEDB"
                                      << "not supported";
}

void TestDbConnection::refusesWithoutCreatingOrChanging()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(QString, provider);
    QFETCH(QString, errorPart);
    const QString path = m_dir.filePath(fileName);
    // The row's tag decides whether to write, not the content, because "empty file" must create a
    // file of no bytes. The shared database must not be overwritten, and the missing file must
    // stay missing.
    const bool write = QTest::currentDataTag() != QLatin1String("missing file") &&
                       QTest::currentDataTag() != QLatin1String("unknown provider");
    if (write) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QByteArray before;
    if (QFile::exists(path)) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        before = f.readAll();
    }
    DbConnection conn;
    QVERIFY(!conn.open(DbConnection::connectionText(provider, path)));
    QVERIFY(!conn.isOpen());
    QVERIFY2(conn.lastError().contains(errorPart), qPrintable(conn.lastError()));
    QVERIFY2(conn.lastError().contains(path), qPrintable(conn.lastError()));
    // Only "missing file" gets here: nothing was read before and nothing was written, so the path
    // must still not exist. "empty file" also has an empty before, but it was written and goes to
    // the other branch, where it must still hold no bytes.
    if (before.isEmpty() && !write) {
        QCOMPARE(QFile::exists(path), fileName == QLatin1String("TlSetup.MST"));
    } else {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }
    // A refused open must not leave a rollback journal beside the file either.
    QVERIFY(!QFile::exists(path + "-journal"));
}

void TestDbConnection::readOnlyRefusesWrites()
{
    DbConnection conn;
    QVERIFY(conn.open(DbConnection::connectionText("Microsoft.Jet.OLEDB.4.0", m_db),
                      DbConnection::OpenMode::ReadOnly));
    QVERIFY(conn.isReadOnly());
    // A failed statement gives -1, which cannot be mistaken for a number of rows.
    QCOMPARE(conn.execute("UPDATE Farms SET Name = 'x'"), -1);
    QVERIFY(!conn.lastError().isEmpty());
    QCOMPARE(queryColumn(m_db, "SELECT Name FROM Farms"), QStringList{"North"});
}

void TestDbConnection::transactionsNest()
{
    DbConnection conn;
    QVERIFY(conn.openFile(m_db));
    QVERIFY(conn.beginTransaction());
    QCOMPARE(conn.execute("INSERT INTO Farms (Id, Name) VALUES ('{2}', 'Outer')"), 1);
    // SQLite does not accept a BEGIN inside a transaction, so the inner level needs its own
    // handling. The rollback below takes back Inner only, and commit() then ends the outer level
    // and keeps Outer.
    QVERIFY(conn.beginTransaction());
    QCOMPARE(conn.execute("INSERT INTO Farms (Id, Name) VALUES ('{3}', 'Inner')"), 1);
    QVERIFY(conn.rollback()); // only the inner part goes
    QVERIFY(conn.commit());
    QVERIFY(!conn.inTransaction());
    QCOMPARE(queryColumn(m_db, "SELECT Name FROM Farms ORDER BY Id"), QStringList({"North", "Outer"}));
    QVERIFY(conn.beginTransaction());
    QCOMPARE(conn.execute("DELETE FROM Farms WHERE Id = '{2}'"), 1);
    QVERIFY(conn.rollback());
    QCOMPARE(queryColumn(m_db, "SELECT count(*) FROM Farms"), QStringList{"2"});
    // With no transaction open, commit() reports failure instead of passing as done.
    QVERIFY(!conn.commit());
    QCOMPARE(conn.execute("SELEC nonsense"), -1);
}

void TestDbConnection::schemaLookupIsBoundAndQuoted()
{
    DbConnection conn;
    QVERIFY(conn.openFile(m_db));
    // Table and column names are found in any case, and columnName() answers with the spelling the
    // file uses.
    QVERIFY(conn.hasTable("farms"));
    QCOMPARE(conn.columnName("Farms", "limit"), QStringLiteral("Limit"));
    // The whole text is looked up as one name and finds nothing. The next line shows that the
    // table is still there.
    QVERIFY(!conn.hasTable("Farms'); DROP TABLE Farms; --"));
    QVERIFY(conn.hasTable("Farms"));
    // A quote inside a name is doubled and the whole is put in quotes, so a"b becomes "a""b".
    QCOMPARE(DbConnection::quoteIdentifier("a\"b"), QStringLiteral("\"a\"\"b\""));
    QCOMPARE(conn.columns("Farms").front().primaryKey, 1);
}

// The columns read for every table at open are the ones the file has; a
// table made after the open and a file whose schema cannot be read whole (a
// view over a dropped table) still answer table by table.
void TestDbConnection::schemaReadAtOpenMatchesEachTable()
{
    const QString file = m_dir.filePath("Schema.TLD");
    QCOMPARE(buildSqliteFile(file, {"CREATE TABLE Crops (Code INTEGER NOT NULL, Name TEXT DEFAULT 'x', "
                                    "Area REAL, PRIMARY KEY (Name, Code))",
                                    "CREATE TABLE Gone (A INTEGER)",
                                    "CREATE VIEW CropNames AS SELECT Name FROM Crops",
                                    "CREATE VIEW Broken AS SELECT A FROM Gone"}),
             QString());
    // Turns each column into one line of name, declared type, not-null flag, place in the primary
    // key and default flag, so a mismatch shows up readably.
    const auto names = [](const std::vector<DbConnection::Column> &columns) {
        QStringList out;
        for (const auto &c : columns)
            out << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(c.name, c.declaredType)
                       .arg(c.notNull)
                       .arg(c.primaryKey)
                       .arg(c.hasDefault);
        return out;
    };
    // The key number is the place within PRIMARY KEY (Name, Code), not the order of the columns:
    // Code is declared first but has 2, and Name has 1. A 0 means the column is not in the key.
    const QStringList crops{"Code INTEGER 1 2 0", "Name TEXT 0 1 1", "Area REAL 0 0 0"};
    {
        DbConnection conn;
        QVERIFY2(conn.openFile(file), qPrintable(conn.lastError()));
        QCOMPARE(names(conn.columns("CROPS")), crops);
        QCOMPARE(names(conn.columns("cropnames")), QStringList{"Name TEXT 0 0 0"});
        QVERIFY(!conn.hasTable("Missing"));
        QVERIFY(conn.execute("CREATE TABLE Later (B TEXT)") >= 0);
        QCOMPARE(names(conn.columns("Later")), QStringList{"B TEXT 0 0 0"});
        // Dropping Gone leaves the view Broken pointing at nothing. It comes last in this block so
        // that the next connection opens a file whose schema is already damaged.
        QVERIFY(conn.execute("DROP TABLE Gone") >= 0);
    }
    DbConnection conn;
    QVERIFY2(conn.openFile(file), qPrintable(conn.lastError()));
    QCOMPARE(names(conn.columns("Crops")), crops);
    QCOMPARE(conn.columnName("crops", "AREA"), QStringLiteral("Area"));
    // The view exists by name, but its columns cannot be read, so it counts as not there. Crops is
    // still answered in spite of it.
    QVERIFY(!conn.hasTable("Broken"));
    conn.clearSchemaCache();
    // With the cache emptied, the lookup has to go back to the file and must still find Later.
    QCOMPARE(names(conn.columns("Later")), QStringList{"B TEXT 0 0 0"});
}

QTEST_GUILESS_MAIN(TestDbConnection)
#include "tst_dbconnection.moc"
