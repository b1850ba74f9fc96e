#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class QSqlDatabase;

// The structure of the master-list database TlLists.MST, as our SQLite
// files hold it. The one description the program's server module, the test
// fixtures and the demo's files are built from.
//
// Conventions of the family's files on SQLite:
//   - the key column comes first (the client modules put a new key into
//     field 0); tables without a flagged key use their <Table>_Guid column;
//   - GUIDs are upper-case braced text of 38 characters (declared GUID);
//   - text columns compare and sort without regard to case (COLLATE NOCASE),
//     as the family's database engine did;
//   - Booleans are 0/1 (declared BIT NOT NULL DEFAULT 0); readers take any
//     non-zero value as True and conditions are always written "<> 0".
namespace TlListsSchema {

// The column kinds of the family's files.
enum class Kind {
    Guid,     // GUID text of 38 characters
    Integer,  // 32-bit integer
    SmallInt, // 16-bit integer
    Word,     // unsigned 16-bit integer
    Float,    // double
    Currency, // fixed-point money
    Text,     // text of at most `size` characters
    Memo,     // long text
    Boolean,  // 0/1
    Blob,     // bytes
    DateTime  // "yyyy-MM-ddTHH:mm:ss.zzz"
};

struct Column
{
    QString name;
    Kind kind = Kind::Integer;
    int size = 0; // characters of a Text column
};

struct Table
{
    QString name;
    std::vector<Column> columns;                     // columns[0] is the key
    const Column *column(const QString &name) const; // nullptr when absent (names without case)
};

// Every table of the file, in a stable order.
const std::vector<Table> &tables();
// The table of that name (without regard to case); nullptr when unknown.
const Table *table(const QString &name);

// The SQL type text of a column ("VARCHAR(25) COLLATE NOCASE", "BIT NOT NULL DEFAULT 0", ...).
QString columnType(const Column &column, bool key);
// CREATE TABLE for one table.
QString createTableSql(const Table &table);
// CREATE TABLE for every table, plus the indexes the lookups use.
QStringList createStatements();

// Creates every table in db (an open, writable SQLite database) inside one
// transaction; false with *error when a statement fails (nothing is left).
bool createSchema(QSqlDatabase &db, QString *error);

// The version the program expects in TlMasterLists.Version.
inline constexpr int ExpectedMasterListsVersion = 1;

} // namespace TlListsSchema
