/*
 * Supplies SQLite files and a filled dataset to the dataset tests. buildSqliteFile() runs
 * statements into a file and queryColumn() reads one column back; both open a connection under a
 * name of their own, close it and remove it, so nothing stays open on the file between calls.
 * allFieldTypes() defines the columns that fillAllFieldTypes() then fills, and the two must keep
 * the same order.
 */
#include "testsupport_dataset.h"

#include "ClientDataSet.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {
// Numbers the connections. Qt replaces an existing connection when a name is used again, so each
// call takes a new number.
int g_serial = 0;
}

QString buildSqliteFile(const QString &fileName, const QStringList &statements)
{
    const QString name = QStringLiteral("fixture-%1").arg(++g_serial);
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(fileName);
        if (!db.open()) {
            error = db.lastError().text();
        } else {
            QSqlQuery q(db);
            for (const QString &sql : statements) {
                if (!q.exec(sql)) {
                    error = sql + QStringLiteral(": ") + q.lastError().text();
                    // Stops at the first failing statement. There is no transaction here, so what
                    // ran before it stays in the file.
                    break;
                }
            }
            // Drops the result the query still holds, so that the connection can be closed with no
            // statement pending.
            q = QSqlQuery();
            db.close();
        }
    }
    // Stands outside the block above because the database and query objects must be gone before
    // their connection is removed.
    QSqlDatabase::removeDatabase(name);
    return error;
}

// Results and errors share one list: NULL becomes "<null>", a failing query adds one "<error ...>"
// entry, and a file that cannot be opened gives an empty list.
QStringList queryColumn(const QString &fileName, const QString &sql)
{
    const QString name = QStringLiteral("fixture-read-%1").arg(++g_serial);
    QStringList out;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(fileName);
        // Read-only, so that reading neither changes the file nor creates one that is not there.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql))
                while (q.next())
                    out << (q.value(0).isNull() ? QStringLiteral("<null>") : q.value(0).toString());
            else
                out << QStringLiteral("<error %1>").arg(q.lastError().text());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return out;
}

FieldDefs allFieldTypes()
{
    FieldDef lines(QStringLiteral("Lines"), FieldType::DataSet);
    lines.children = {FieldDef(QStringLiteral("No"), FieldType::Integer),
                      FieldDef(QStringLiteral("Text"), FieldType::String, 20)};
    // The order counts, since rows are filled by position. Two of the names begin with a digit or
    // contain a blank, which XML names may not.
    return {FieldDef(QStringLiteral("Id"), FieldType::Guid, 38, true),
            FieldDef(QStringLiteral("Name"), FieldType::String, 40),
            FieldDef(QStringLiteral("Count"), FieldType::Integer),
            FieldDef(QStringLiteral("Small"), FieldType::SmallInt),
            FieldDef(QStringLiteral("Flag"), FieldType::Boolean),
            FieldDef(QStringLiteral("Amount"), FieldType::Float),
            FieldDef(QStringLiteral("Price"), FieldType::Currency),
            FieldDef(QStringLiteral("When"), FieldType::DateTime),
            FieldDef(QStringLiteral("Day"), FieldType::Date),
            FieldDef(QStringLiteral("At"), FieldType::Time),
            FieldDef(QStringLiteral("Notes"), FieldType::Memo),
            FieldDef(QStringLiteral("Pic"), FieldType::Blob),
            FieldDef(QStringLiteral("5030"), FieldType::Float),
            FieldDef(QStringLiteral("Crop Name"), FieldType::String),
            lines};
}

void fillAllFieldTypes(ClientDataSet &ds)
{
    ds.setFieldDefs(allFieldTypes());
    ds.createDataSet();
    // One value per field up to "Crop Name"; "Lines" gets its rows separately. 2147483647 and
    // -32768 are the ends of the 32-bit and 16-bit ranges, and 0.1 + 0.2 is a double that differs
    // slightly from 0.3.
    ds.appendRecord({"{00000000-0000-0000-0000-000000000001}", "A & <B> \"q\" 'é€'", 2147483647, -32768, true,
                     0.1 + 0.2, 12.34, QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58, 7), Qt::UTC),
                     QDate(1899, 12, 30), QTime(1, 2, 3, 4), "line1\nline2\ttab",
                     QByteArray("\x00\x01\xff", 3), -1.5e300, "Wheat"});
    // Detail rows belong to the current master row, so they must be added before the second record
    // becomes current.
    ds.nestedDataSet("Lines")->appendRecord({1, "x"});
    ds.nestedDataSet("Lines")->appendRecord({2, QVariant()});
    ds.appendRecord({"{00000000-0000-0000-0000-000000000002}"}); // all else NULL
}
