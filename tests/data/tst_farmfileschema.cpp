/*
 * Pins the stored schema against literal numbers and names kept here, so a changed column count or
 * spelling fails a test. The schema is first checked against itself, then against a file built
 * from it and read back through a connection. After that, names held by the demo reports and the
 * new-row defaults are looked up in it. The last tests pass good and bad names to the code that
 * builds SQL, where an empty string means the name was refused. The tests share no state, so they
 * can run in any order.
 */
#include "DbConnection.h"
#include "DemoReportLines.h"
#include "dmHdbClientDefaults.h"
#include "dmTlHdbServer.h"
#include "schema/FarmFileSchema.h"

#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

// The farm-file catalogue: the tables and columns the stored format has,
// the file built from it, and the checks that keep data-supplied names out
// of SQL unless the schema knows them.
class TestFarmFileSchema : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void historyTablesHaveTheirColumns_data();
    void historyTablesHaveTheirColumns();
    void everyTableIsCreatedWithItsColumns();
    void namesOtherModulesUseAreInTheSchema();
    void identifiersAreCheckedAndQuoted_data();
    void identifiersAreCheckedAndQuoted();
    void detailQueriesComeOnlyFromTheSchema();
};

// Qt Test pairs this with the test of the same name without the _data suffix and runs that test
// once per row, so a wrong table is reported by its name.
void TestFarmFileSchema::historyTablesHaveTheirColumns_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("key");
    const std::pair<const char *, int> counts[] = {
        {"HdbMainData", 16},   {"FM_GENIN", 42},       {"FM_BEGBS", 112},     {"FM_ENDBS", 112},
        {"FM_FMINC", 9},       {"FM_FMEXP", 5},        {"FM_NF_IE", 5},       {"FM_HHOLD", 40},
        {"FM_CAPAD", 103},     {"FM_PRFLQ", 146},      {"FM_STMTS", 59},      {"FM_GUIDE", 51},
        {"FM_CpTrendInfo", 9}, {"FM_LvTrendInfo", 12}, {"C_N_I_Info", 82},    {"CP_GENIN", 58},
        {"CP_DIREX", 5},       {"CP_OVHEX", 4},        {"CP_DIREX_Flat", 76}, {"CP_OVHEX_Flat", 76},
        {"LV_GENIN", 152},     {"LV_DIREX", 4},        {"LV_FDEXP", 6},       {"LV_OVHEX", 4},
        {"LV_OTH_I", 4},       {"LV_OTH_O", 6},        {"VA_GENIN", 27},      {"VA_DIREX", 4},
        {"VA_OVHEX", 4},       {"MC_GENIN", 39},       {"MC_DIREX", 4},       {"MC_OVHEX", 4},
        {"MC_DIREX_Flat", 78}, {"MC_OVHEX_Flat", 78}};
    // A table added to the schema without an entry here fails at this point, before any row is
    // made.
    QCOMPARE(int(FarmFileSchema::historyTables().size()), int(std::size(counts)));
    for (const auto &[table, columns] : counts) {
        const FarmFileSchema::HistoryTable *t = FarmFileSchema::historyTable(QLatin1String(table));
        QVERIFY2(t, table);
        // The column count is a literal from the list, but the key comes from the schema itself.
        // The test can therefore show that the key fits the columns, not that it is the expected
        // one.
        QTest::newRow(table) << QString::fromLatin1(table) << columns << t->keyColumn;
    }
}

void TestFarmFileSchema::historyTablesHaveTheirColumns()
{
    QFETCH(QString, table);
    QFETCH(int, columns);
    QFETCH(QString, key);
    const QStringList names = FarmFileSchema::columnNames(table);
    QCOMPARE(names.size(), columns);
    // Lower-casing catches names that differ only by case, which SQL treats as the same column:
    // "Year" and "year" would leave the set one short of the expected count.
    QSet<QString> unique;
    for (const QString &n : names)
        unique.insert(n.toLower());
    QCOMPARE(unique.size(), columns);
    // The flat tables have no key of their own; every other key is a column
    // and the one the client's fields flag.
    if (!key.isEmpty()) {
        QVERIFY(!FarmFileSchema::columnName(table, key).isEmpty());
        // Counts fields that are both flagged and named like the key. Zero means the flag is
        // missing, two means the field is defined twice; a flag on some other field is not
        // counted.
        int flagged = 0;
        for (const FieldDef &f : FarmFileSchema::fieldDefs(table))
            flagged += f.inKey && f.name.compare(key, Qt::CaseInsensitive) == 0 ? 1 : 0;
        QCOMPARE(flagged, 1);
    }
    // Every child's link is a column of the child.
    if (const auto *t = FarmFileSchema::historyTable(table); !t->parent.isEmpty())
        QVERIFY(!FarmFileSchema::columnName(table, t->linkColumn).isEmpty());
}

void TestFarmFileSchema::everyTableIsCreatedWithItsColumns()
{
    // Declared before the connection, so it is destroyed after it and the folder is removed last.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("Empty.TLD"));
    QString error;
    QVERIFY2(FarmFileSchema::createFile(file, &error), qPrintable(error));
    QVERIFY(!FarmFileSchema::createFile(file, &error)); // never over an existing file

    DbConnection connection;
    QVERIFY(connection.openFile(file, DbConnection::OpenMode::ReadOnly));
    // The 34 history tables counted above plus CustomerInfo make 35.
    QCOMPARE(int(FarmFileSchema::tables().size()), 35); // CustomerInfo and the history
    for (const TlTableSpec &spec : FarmFileSchema::tables()) {
        const QString table = QString::fromLatin1(spec.name);
        QStringList stored;
        for (const DbConnection::Column &c : connection.columns(table))
            stored << c.name;
        // List equality covers order and exact spelling as well as the set of names, so a
        // reordered column fails too.
        QCOMPARE(stored, FarmFileSchema::columnNames(table));
    }
    // Numeric column names survive quoting.
    QCOMPARE(connection.columnName(QStringLiteral("CP_DIREX_Flat"), QStringLiteral("5030")),
             QStringLiteral("5030"));
    // The lookup ignores case but answers with the stored spelling.
    QCOMPARE(connection.columnName(QStringLiteral("CustomerInfo"), QStringLiteral("cellphone")),
             QStringLiteral("CellPhone"));
}

void TestFarmFileSchema::namesOtherModulesUseAreInTheSchema()
{
    // The demo's report lines read the farm's own value from table.column.
    for (const DemoData::ReportDef &report : DemoData::reports()) {
        // An empty result means that either the table or the column is unknown; the message gives
        // the pair as table.column.
        for (const DemoData::ReportLineDef &line : report.lines)
            QVERIFY2(!FarmFileSchema::quotedColumn(line.tableName, line.columnName).isEmpty(),
                     qPrintable(line.tableName + u'.' + line.columnName));
    }
    // Every default of a new history row names a column of its dataset's table.
    QCOMPARE(int(HdbNewRecordDefaults::all().size()), 29);
    for (const auto &defaults : HdbNewRecordDefaults::all()) {
        // The defaults are keyed by dataset name, so the table is resolved first and its own name
        // is used for the column lookups. The check that follows must come before t is
        // dereferenced.
        const FarmFileSchema::HistoryTable *t = FarmFileSchema::historyTable(defaults.dataSet);
        QVERIFY2(t, qPrintable(defaults.dataSet));
        for (const auto &field : defaults.fields)
            QVERIFY2(!FarmFileSchema::columnName(t->table, field.field).isEmpty(),
                     qPrintable(defaults.dataSet + u'.' + field.field));
    }
}

void TestFarmFileSchema::identifiersAreCheckedAndQuoted_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("expected");
    // Input in the wrong case comes back in the schema's spelling, so the SQL text is built from
    // the schema's name and not from the caller's.
    QTest::newRow("known, other case") << "fm_prflq"
                                       << "grossfarmincomeaccr"
                                       << "\"FM_PRFLQ\".\"GrossFarmIncomeAccr\"";
    // Without the quotes SQL would read 6450 as a number instead of a column.
    QTest::newRow("numeric name") << "MC_DIREX_Flat"
                                  << "6450"
                                  << "\"MC_DIREX_Flat\".\"6450\"";
    // The misspelling is the column's real name; correcting it in the schema would break this row.
    QTest::newRow("typo kept") << "MC_GENIN"
                               << "GrossRetrun"
                               << "\"MC_GENIN\".\"GrossRetrun\"";
    QTest::newRow("unknown table") << "FM_NOPE"
                                   << "Value"
                                   << "";
    QTest::newRow("unknown column") << "FM_PRFLQ"
                                    << "NoSuchColumn"
                                    << "";
    // The whole string is looked up as one name, so a valid table name at its start does not help.
    QTest::newRow("table with SQL") << "FM_PRFLQ; DROP TABLE CustomerInfo"
                                    << "Depreciation"
                                    << "";
    QTest::newRow("column with SQL") << "FM_PRFLQ"
                                     << "Depreciation) FROM CustomerInfo --"
                                     << "";
    // A quote inside a name would end the quoted identifier early, so it must be refused, not
    // passed through.
    QTest::newRow("quote in name") << "FM_PRFLQ\""
                                   << "Depreciation"
                                   << "";
}

void TestFarmFileSchema::identifiersAreCheckedAndQuoted()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, expected);
    QCOMPARE(FarmFileSchema::quotedColumn(table, column), expected);
    const bool tableKnown = !FarmFileSchema::tableName(table).isEmpty();
    // Holds in both directions and apart from the column: FM_PRFLQ with NoSuchColumn expects an
    // empty column but still a quoted table, while FM_NOPE gives empty for both.
    QCOMPARE(FarmFileSchema::quotedTable(table).isEmpty(), !tableKnown);
}

void TestFarmFileSchema::detailQueriesComeOnlyFromTheSchema()
{
    // A child table is filtered by its link to the parent. The parameter is spelled Cp_Genin_Guid
    // although the column is CP_GENIN_Guid, and the comparison is case-sensitive, so both
    // spellings are fixed here.
    QCOMPARE(TdmTlHdbServer::detailSql(QStringLiteral("cp_direx")),
             QStringLiteral("select * from \"CP_DIREX\" where \"CP_GENIN_Guid\" = :Cp_Genin_Guid"));
    // The main table is selected by its own id and sorted with the latest year first.
    QCOMPARE(TdmTlHdbServer::detailSql(QStringLiteral("HdbMainData")),
             QStringLiteral("select * from \"HdbMainData\" where \"HdbMainDataId\" = :HdbMainDataId order by "
                            "\"Year\" desc"));
    QVERIFY(TdmTlHdbServer::detailSql(QStringLiteral("CustomerInfo")).isEmpty()); // not a history table
    // Text after a valid table name makes the name unknown, so no query is built.
    QVERIFY(TdmTlHdbServer::detailSql(QStringLiteral("CP_DIREX where 1=1 --")).isEmpty());
}

QTEST_GUILESS_MAIN(TestFarmFileSchema)
#include "tst_farmfileschema.moc"
